// A level of 2,000 sprites and a particle system of 20,000 particles whose
// script, once a save of the level as it was built has taught the saves a
// small cost, makes 38 copies of the system: each one object more, and some
// 8.7 million bytes more of what the object limit counts (436 a particle).
// Then it asks for a save on every eighth step, and for a load of the first
// save on every third such step, which starts it again to make its copies
// anew. Every save of the grown game is refused (its record is a dozen times
// what a load reads), and every load ends the grown game. The step that asks,
// and the two before it, spend most of their budgets, so that a request comes
// with its pass partly spent. A request starts only in a pass that has its
// cost left, its cost guessed from what its work handles, and no record is
// made past what a load reads: by the pass budget's own count, no pass runs
// past the budget by more than a step's, whatever the machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <lua.hpp>
#include <string>

#include "GameHarness.h"
#include "Lua_ScopeBudget.h"
#include "Lua_ScriptEngine.h"
#include "OneLayerGame.h"
#include "PassStormTest.h"
#include "PAL_FileSystem.h"
#include "SavedGameFile.h"
#include "ScriptTally.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_Sprite.h"

namespace {

constexpr const char* ParticleStormScript = R"lua(
tally.starts = tally.starts + 1
local made, phase = 0, 0
local layer = self:GetLayer(0)
function Update()
  if not tally.taught then
    tally.taught = true
    game:Save(saveName)
  elseif made < copies then
    local seed = self:GetGameObjectsByName("seed")[1]
    for i = 1, math.min(copiesPerStep, copies - made) do
      layer:AddGameObject(seed:Clone())
      made = made + 1
    end
  else
    phase = phase + 1
    local due = phase % requestEvery
    if due == 0 then
      tally.requests = tally.requests + 1
      if tally.requests % 3 == 0 then game:Load(saveName) else game:Save(saveName) end
    end
    if due == 0 or due >= requestEvery - 2 then spin() end
  end
end
)lua";

constexpr int Sprites = 2000;
constexpr int Particles = 20000;
constexpr int SystemCopies = 38;
constexpr int SystemCopiesPerStep = 2;
constexpr int RequestEvery = 8;

// The pass's budget, in saves of a game whose record comes near the largest
// a load reads, as this machine makes them. A save or a load of the grown game records no more than
// such a save does, and ends or reads a few such records' worth besides:
// with its scripts' least share, a step's budget, it fits in a pass of its
// own, and the guess of its cost keeps it from a pass too spent for it. A
// record of the whole grown game is a dozen such saves, past the budget and
// a step wherever it starts.
constexpr double PassBudgetInSaves = 4.0;

// The storm's level: the sprites, then the system its script copies and
// `systems` - 1 copies of it made with the level, and its script, if any.
Vantrel::Level* BuildStormLevel(int systems, const Core::String& script) {
  auto* level = ENGINE_NEW Vantrel::Level();
  auto* layer = ENGINE_NEW Vantrel::Layer(1.0f);
  level->AddLayer(layer);
  for (int i = 0; i < Sprites; ++i) layer->AddGameObject(ENGINE_NEW Vantrel::Sprite());
  for (int i = 0; i < systems; ++i) {
    auto* system = Vantrel::ParticleSystem::ParticleSystemFromTexture(
        Core::String(PAL::GetExecutableDirectory()) + Vantrel::ParticleSystem::TextureFolder + "Particle_Texture.png",
        Particles, 64.0f, Math::Vector2D());
    system->SetName(i == 0 ? "seed" : "copy");
    layer->AddGameObject(system);
  }
  if (!script.empty()) {
    level->SetScriptName(script);
    level->RunScript();
  }
  return level;
}

class ParticleStormTest : public PassStormTest {
 protected:
  void SetUp() override {
    PassStormTest::SetUp();
    file.emplace("zept_particle_storm");
    OpenWithMeasuredBudgets(PassBudgetInSaves, [this] { return MeasureNearTheLimit(); });
    ASSERT_FALSE(HasFatalFailure());
    StartStorm();
  }
  // The longest of three saves of the level with three systems (some 8 MB
  // of record, within what a load reads), by the pass budget's count: the
  // first saves, into memory the heap has not held yet, take the longest, as
  // the storm's first saves do.
  double MeasureNearTheLimit() {
    Vantrel::Game& game = ScriptTest::StartOneLevelGame(
        harness, "NearTheLimit", [](std::uint32_t) { return BuildStormLevel(3, Core::String()); });
    double longest = 0.0;
    for (int save = 0; save < 3; ++save) {
      game.RequestSave(Core::String(file->name));
      EXPECT_TRUE(harness.RunPass());
      EXPECT_TRUE(game.GetPendingStep().save.empty()) << "the save did not run";
      longest = std::max(longest, Lua::GetPassSpent());
    }
    EXPECT_TRUE(harness.GetReports().empty()) << "the record passed the bound: " << harness.GetReports().front();
    return longest;
  }

  // Shared globals every script sees: the save's name, the copies to make,
  // how often to ask, its spin, and the table in which the level's
  // script counts its starts and its requests.
  void StartStorm() {
    lua_State* L = Lua::GetState();
    lua_pushstring(L, file->name.c_str());
    lua_setglobal(L, "saveName");
    lua_pushnumber(L, SystemCopies);
    lua_setglobal(L, "copies");
    lua_pushnumber(L, SystemCopiesPerStep);
    lua_setglobal(L, "copiesPerStep");
    lua_pushnumber(L, RequestEvery);
    lua_setglobal(L, "requestEvery");
    ScriptTest::StartTally({"starts", "requests"});
    SetSpinningStep("spin", true);
    const Core::String storm(Write("storm.lua", ParticleStormScript).c_str());
    game = &ScriptTest::StartOneLevelGame(harness, "Storm",
                                          [storm](std::uint32_t) { return BuildStormLevel(1, storm); });
    game->VovoToLua(L);
    lua_setglobal(L, "game");
  }
};

// Passes of four steps' time, as a slow machine runs them, until the script
// has been started by two loads. Each save of the grown game is refused in
// its line, and nothing else is said.
TEST_F(ParticleStormTest, NoPassRunsPastTheBudgetAndAStep) {
  ExpectEveryPassWithinTheBudgetAndAStep(60, [] { return ScriptTest::ReadTally("starts") < 3; });

  EXPECT_EQ(ScriptTest::ReadTally("starts"), 3);
  EXPECT_GE(ScriptTest::ReadTally("requests"), 6);
  ASSERT_FALSE(harness.GetReports().empty());
  const std::string refused = "Save failed, the saved game is larger than a load reads: " + file->path.string();
  for (const std::string& report : harness.GetReports()) EXPECT_EQ(report, refused);
}

}  // namespace
