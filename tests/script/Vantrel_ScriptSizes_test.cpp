// Every call of the script tables that takes a length, a count or a
// duration the engine keeps or works by has a bound no game of its own
// meets: past it the call is refused, in one line, and what the engine
// keeps stays within the bound. A string is refused before it is copied,
// whatever its length.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <lua.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core_Bounds.h"
#include "Gui_Form.h"
#include "Lua_MadeObjects.h"
#include "Lua_ScriptEngine.h"
#include "OneLayerGame.h"
#include "PAL_FileSystem.h"
#include "ScriptLinesTest.h"
#include "ScriptLimits.h"
#include "Vantrel_ParticleEmitter.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_SpriteAnimation.h"
#include "Vantrel_Text.h"
#include "Vantrel_Viewport.h"

namespace {

// The object limit the table runs under, with room for a layer full of
// circles and one full of segments: the game's would want 32,768 copies
// before a copy is refused.
constexpr std::size_t TableObjectLimit = std::size_t{32} << 20;

// One call: what it is named by in its refusal, its bound, the call past the
// bound (B stands for the bound) and, where a script can read it, what the
// engine keeps of it, as a number that the bound holds.
struct Row {
  const char* method;
  double bound;
  const char* over;
  const char* kept;
};

constexpr std::size_t Name = Core::MaxNameLength;
constexpr std::size_t Text = Core::MaxTextLength;
constexpr std::size_t Path = Core::MaxPathLength;

const Row Rows[] = {
    // Names.
    {"SetName", Name, "plain:SetName(string.rep('n', B + 1))", "#plain:GetName()"},
    {"SetName", Name, "level:SetName(string.rep('n', B + 1))", "#level:GetName()"},
    {"SetName", Name, "layer:SetName(string.rep('n', B + 1))", "#layer:GetName()"},
    {"SetName", Name, "viewport:SetName(string.rep('n', B + 1))", "#viewport:GetName()"},
    {"SetName", Name, "animation:SetName(string.rep('n', B + 1))", "#animation:GetName()"},
    {"SetName", Name, "form:SetName(string.rep('n', B + 1))", "#form:GetName()"},
    {"AddManagedObject", Name, "scripted:AddManagedObject(text, string.rep('n', B + 1))", nullptr},
    {"AddManagedObject", Name, "level:AddManagedObject(text, string.rep('n', B + 1))", nullptr},
    {"AddManagedObject", Name, "game:AddManagedObject(text, string.rep('n', B + 1))", nullptr},
    {"AddManagedObject", Name, "emitter:AddManagedObject(text, string.rep('n', B + 1))", nullptr},
    {"SetTitle", Name, "game:SetTitle(string.rep('n', B + 1))", "#game:GetTitle()"},
    {"NetworkStart", Name, "game:NetworkStart(string.rep('n', B + 1))", nullptr},
    {"HostNetworkGame", Name, "game:HostNetworkGame(string.rep('n', B + 1), 'player', '', 4)", nullptr},
    {"HostNetworkGame", Name, "game:HostNetworkGame('session', 'player', string.rep('n', B + 1), 4)", nullptr},
    {"JoinNetworkGame", Name, "game:JoinNetworkGame(string.rep('n', B + 1), nil, '')", nullptr},
    {"AddBaseNetObject", Name, "game:GetNetworkEngine():AddBaseNetObject(plain, string.rep('n', B + 1))", nullptr},
    // Texts.
    {"SetText", Text, "text:SetText(string.rep('t', B + 1))", "#text:GetText()"},
    {"SetText", Text, "form:SetText(string.rep('t', B + 1))", "#form:GetText()"},
    {"SendTextMessage", Text, "game:GetNetworkEngine():SendTextMessage(true, string.rep('t', B + 1))", nullptr},
    {"SendTextMessageToPlayer", Text,
     "game:GetNetworkEngine():SendTextMessageToPlayer(true, string.rep('t', B + 1), nil)", nullptr},
    // File names.
    {"SetScript", Path, "plain:SetScript(string.rep('f', B + 1))", nullptr},
    {"SetScript", Path, "level:SetScript(string.rep('f', B + 1))", nullptr},
    {"SetScript", Path, "emitter:SetScript(string.rep('f', B + 1))", nullptr},
    {"SetBackground", Path, "viewport:SetBackground(string.rep('f', B + 1))", "#viewport:GetBackground()"},
    {"SetIcon", Path, "game:SetIcon(string.rep('f', B + 1))", "#game:GetIcon()"},
    {"SetPicture", Path, "form:SetPicture(string.rep('f', B + 1))", "#form:GetPicture()"},
    {"SetSkin", Path, "form:SetSkin(string.rep('f', B + 1))", "#form:GetSkin()"},
    {"SetFont", Path, "form:SetFont(string.rep('f', B + 1))", "#form:GetFont()"},
    {"Save", Path, "game:Save(string.rep('f', B + 1))", nullptr},
    {"Load", Path, "game:Load(string.rep('f', B + 1))", nullptr},
    {"ReplayRecordingStart", Path, "game:ReplayRecordingStart(string.rep('f', B + 1))", nullptr},
    {"ReplayStart", Path, "game:ReplayStart(string.rep('f', B + 1))", nullptr},
    // Counts.
    {"Clone", TableObjectLimit, "kept = {} for i = 1, B do kept[i] = plain:Clone() end", nullptr},
    {"AddCollisionData", Core::LastStaticCircleSlot,
     "for i = 1, B + 1 do layer:AddCollisionData(CreatePoint(i, 0), 1, 0) end",
     "#layer:GetLayerCollision():GetCircles()"},
    {"AddCollisionData", Core::LastStaticLineSegmentSlot,
     "for i = 1, B + 1 do layer:AddCollisionData(CreatePoint(i, 0), CreatePoint(i, 9), 0) end",
     "#layer:GetLayerCollision():GetLineSegments()"},
    {"SetCollisionProperties", Core::LongestScriptGridSide,
     "layer:SetCollisionProperties(CreatePoint(0, 0), B + 1, 100)", nullptr},
    {"ObjectFunction", Core::MostObjectFunctionResults, "scripted:ObjectFunction('Answer', B + 1)", nullptr},
    {"SetAccuracy", Core::MaximumAccuracy, "game:GetPhysicsEngine():SetAccuracy(B + 1)",
     "game:GetPhysicsEngine():GetAccuracy()"},
    {"SetMaximumInterpolationValue", Core::MaximumInterpolationValue,
     "game:GetCollisionEngine():SetMaximumInterpolationValue(B + 1)",
     "game:GetCollisionEngine():GetMaximumInterpolationValue()"},
    {"HostNetworkGame", Core::MostScriptPlayers, "game:HostNetworkGame('session', 'player', '', B + 1)", nullptr},
    // Durations: a warm-up's seconds, a locked frame's seconds.
    {"WarmUp", Core::LongestScriptWarmUp, "system:WarmUp(B + 1)", nullptr},
    {"SetDesiredFrameRate", 1 / Core::SlowestScriptFrameRate, "game:SetDesiredFrameRate(1 / (B + 1))",
     "1 / game:GetDesiredFrameRate()"},
};

class ScriptSizesTest : public ScriptLinesTest {
 protected:
  void SetUp() override {
    ScriptLinesTest::SetUp();
    Lua::CloseState();
    Lua::Limits limits = ScriptTest::Checking(&Lua::Limits::objectMemoryLimit);
    limits.objectMemoryLimit = TableObjectLimit;
    ASSERT_TRUE(Lua::OpenState(limits));
  }
  // The game the test plays: an unscripted sprite "plain", and "scripted",
  // whose script is `script`.
  void Play(const std::string& script) {
    game = std::make_unique<ScriptTest::OneLayerGame>("Sizes", std::vector<std::string>{"plain"}, "scripted",
                                                      Core::String(Write("scripted.lua", script)));
  }
  void TearDown() override {
    game.reset();
    ScriptLinesTest::TearDown();
  }

  // The objects the rows name, as globals of `script`.
  void Hand(LuaScript& script) {
    Vantrel::Level* level = game->game->GetCurrentLevel();
    script.SetGlobal("game", game->game);
    script.SetGlobal("level", level);
    script.SetGlobal("layer", level->GetLayer(0));
    script.SetGlobal("plain", game->Named("plain")[0]);
    script.SetGlobal("scripted", game->Named("scripted")[0]);
    for (const auto& [name, object] : objects) script.SetGlobal(name.c_str(), object.Get());
  }

  std::unique_ptr<ScriptTest::OneLayerGame> game;
  const std::vector<std::pair<std::string, Core::SmartPtr<Core::Object>>> objects = {
      {"text", Core::SmartPtr<Core::Object>(ENGINE_NEW Vantrel::Text("score"))},
      {"viewport", Core::SmartPtr<Core::Object>(ENGINE_NEW Vantrel::Viewport())},
      {"animation", Core::SmartPtr<Core::Object>(ENGINE_NEW Vantrel::SpriteAnimation(Core::String(), 1, 1, {0.1f}))},
      {"form", Core::SmartPtr<Core::Object>(ENGINE_NEW GUI::Form())},
      {"emitter", Core::SmartPtr<Core::Object>(ENGINE_NEW Vantrel::PointEmitter())},
      {"system", Core::SmartPtr<Core::Object>(ENGINE_NEW Vantrel::ParticleSystem(
                     Core::String(PAL::GetExecutableDirectory()) + Vantrel::ParticleSystemBase::TextureFolder +
                         "Particle_Texture.png",
                     400, 64.0f, Math::Vector2D()))},
  };
};

TEST_F(ScriptSizesTest, EveryCallPastItsBoundIsRefusedInOneLineAndKeepsNoMore) {
  Play("function Answer() end");
  for (const Row& row : Rows) {
    SCOPED_TRACE(std::string(row.method) + ": " + row.over);
    lines.clear();
    char bound[32];
    std::snprintf(bound, sizeof bound, "%.17g", row.bound);
    const std::string text = std::string("B = ") + bound + "\nok, refusal = pcall(function() " + row.over +
                             " end)\n" + (row.kept ? std::string("kept = ") + row.kept : std::string());
    LuaScript* script = CreateScript();
    ASSERT_NE(script, nullptr);
    Hand(*script);
    script->Run(Writer()("row.lua", text).c_str());
    EXPECT_EQ(Global(script, "ok"), "false");
    const std::string refused = std::string(row.method) + " refused: ";
    EXPECT_NE(Global(script, "refusal").find(refused), std::string::npos) << Global(script, "refusal");
    ASSERT_EQ(lines.size(), 1u) << Lines();
    EXPECT_NE(lines[0].find(refused), std::string::npos) << lines[0];
    if (row.kept) {
      EXPECT_LE(std::stod(Global(script, "kept")), row.bound);
    }
    EXPECT_LE(Lua::GetMadeObjectBytes(), TableObjectLimit);
    DestroyScript(script);
    lua_gc(Lua::GetState(), LUA_GCCOLLECT, 0);
  }
}

// The shapes a script adds to the level's layer count among the objects
// scripts made, with the layer, and go with it.
TEST_F(ScriptSizesTest, CollisionShapesAScriptAddsCountWithTheirLayer) {
  Play("function Answer() end");
  const std::size_t before = Lua::GetMadeObjectBytes();
  LuaScript* script = CreateScript();
  ASSERT_NE(script, nullptr);
  Hand(*script);
  script->Run(Writer()("shapes.lua", R"lua(
for i = 1, 10 do layer:AddCollisionData(CreatePoint(i, 0), 1, 0) end
for i = 1, 5 do layer:AddCollisionData(CreatePoint(i, 0), CreatePoint(i, 9), 0) end
)lua").c_str());
  const std::size_t perShape = (Lua::GetMadeObjectBytes() - before) / 15;
  EXPECT_GT(perShape, 0u);
  EXPECT_EQ(Lua::GetMadeObjectBytes(), before + 15 * perShape);
  EXPECT_TRUE(lines.empty()) << Lines();
  DestroyScript(script);
  game.reset();
  EXPECT_EQ(Lua::GetMadeObjectBytes(), before);
}

// The level's own text given four megabytes, once, in a step: refused in
// one line, the text as it was, and the passes after it run on.
TEST_F(ScriptSizesTest, AFourMegabyteTextFromAScriptIsRefusedInOneLine) {
  Play(R"lua(
function Update()
  if tried then return end
  tried = true
  title:SetText(string.rep('x', 4 * 1024 * 1024))
end
)lua");
  Vantrel::Layer* layer = game->game->GetCurrentLevel()->GetLayer(0);
  const Core::SmartPtr<Vantrel::Text> title(ENGINE_NEW Vantrel::Text("LEVEL 1"));
  layer->AddGameObject(title.Get());
  game->Named("scripted")[0]->GetScript()->SetGlobal("title", title.Get());
  for (int pass = 0; pass < 3; ++pass) ASSERT_TRUE(game->harness.RunPass());
  EXPECT_EQ(title->GetText(), "LEVEL 1");
  ASSERT_EQ(lines.size(), 1u) << Lines();
  EXPECT_NE(lines[0].find("SetText refused: a text of 4194304 bytes is longer than its bound of " +
                          std::to_string(Core::MaxTextLength)),
            std::string::npos)
      << lines[0];
}

// Copies of a sprite, each given a twenty-megabyte name, in one step: one
// line for them all, and every copy keeps its name.
TEST_F(ScriptSizesTest, TwentyMegabyteNamesOnCopiesAreRefusedInOneLine) {
  Play(R"lua(
function Update()
  if tried then return end
  tried = true
  local name = string.rep('n', 20 * 1024 * 1024)
  for i = 1, 6 do
    local copy = plain:Clone()
    self:GetLayer():AddGameObject(copy)
    pcall(copy.SetName, copy, name)
  end
end
)lua");
  game->Named("scripted")[0]->GetScript()->SetGlobal("plain", game->Named("plain")[0]);
  for (int pass = 0; pass < 3; ++pass) ASSERT_TRUE(game->harness.RunPass());
  const Vantrel::Layer::GameObjectList copies = game->Named("plain");
  EXPECT_EQ(copies.size(), 7u);
  ASSERT_EQ(lines.size(), 1u) << Lines();
  EXPECT_NE(lines[0].find("SetName refused: a name of 20971520 bytes is longer than its bound of " +
                          std::to_string(Core::MaxNameLength)),
            std::string::npos)
      << lines[0];
}

}  // namespace
