// What scripts can make of engine objects: copies that a layer or an owner
// holds live outside the script heap, so the heap's limit never sees them.
// The objects scripts made, alive, get the object limit together: a copy
// that would pass it is refused before anything is made, in one line the
// first time, and the scripts after it run whole.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <lua.hpp>
#include <string>
#include <vector>

#include "Core_Bounds.h"
#include "GameHarness.h"
#include "JoinedClient.h"
#include "Lua_MadeObjects.h"
#include "Lua_ScriptEngine.h"
#include "NextScripts.h"
#include "OneLayerGame.h"
#include "ScriptLinesTest.h"
#include "ScriptLimits.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_NetObjectID.h"
#include "Vantrel_NetworkFile.h"
#include "PAL_FileSystem.h"
#include "Vantrel_Camera.h"
#include "Vantrel_ParticleEmitter.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_Sound.h"
#include "Vantrel_Sprite.h"
#include "Vantrel_Text.h"

namespace {

using Vantrel::QelNet;

// The limit the tests set: room for this many copies of a plain sprite,
// whatever each is counted for.
constexpr std::size_t CopiesInReach = 150;

class ScriptObjectsTest : public ScriptLinesTest {
 protected:
  void SetUp() override {
    ScriptLinesTest::SetUp();
    // The bytes a plain sprite's copy is counted for, from one copy made.
    Lua::CloseState();
    ASSERT_TRUE(Lua::OpenState(ScriptTest::LimitsOutOfReach()));
    {
      const Core::SmartPtr<Vantrel::Sprite> plain(ENGINE_NEW Vantrel::Sprite());
      const std::string path = Writer()("probe.lua", "kept = p:Clone()");
      LuaScript* probe = CreateScript();
      ASSERT_NE(probe, nullptr);
      probe->SetGlobal("p", plain.Get());
      probe->Run(path.c_str());
      ASSERT_EQ(Lua::GetMadeObjectCount(), 1u);
      copyBytes = Lua::GetMadeObjectBytes();
    }
    ASSERT_GT(copyBytes, 0u);
    Lua::CloseState();
    ASSERT_EQ(Lua::GetMadeObjectCount(), 0u);
    Lua::Limits limits = ScriptTest::Checking(&Lua::Limits::objectMemoryLimit);
    limits.objectMemoryLimit = CopiesInReach * copyBytes;
    ASSERT_TRUE(Lua::OpenState(limits));
  }

  // A new object's id is the next of the engine's count of game objects:
  // two probes made with nothing between them are one id apart.
  static std::int64_t NextObjectId() {
    const Core::SmartPtr<Vantrel::Sprite> probe(ENGINE_NEW Vantrel::Sprite());
    return probe->GetID();
  }

  // The state the test asks for, in place of the fixture's.
  static void Reopen(std::size_t objectMemoryLimit) {
    Lua::CloseState();
    Lua::Limits limits = ScriptTest::Checking(&Lua::Limits::objectMemoryLimit);
    limits.objectMemoryLimit = objectMemoryLimit;
    ASSERT_TRUE(Lua::OpenState(limits));
  }

  std::size_t copyBytes = 0;
};

// Every step, a thousand copies of the unscripted sprite join its layer:
// without a bound the layer grows by thousands of objects a pass, which no
// script holds. The copies stop at the limit, in one line however many
// steps meet it, and each copy in the layer is in the register.
constexpr const char* PlainFlood = R"lua(
function Update()
  local layer = self:GetLayer()
  if not p then
    for _, o in ipairs(layer:GetGameObjects()) do
      if o:GetName() == 'plain' then p = o end
    end
  end
  for i = 1, 1000 do layer:AddGameObject(p:Clone()) end
end
)lua";

TEST_F(ScriptObjectsTest, AFloodOfCopiesIntoALayerStopsAtTheObjectLimit) {
  {
    ScriptTest::OneLayerGame flood("Flood", {"plain"}, "flood", Core::String(Write("flood.lua", PlainFlood)));
    std::size_t atLimit = 0;
    for (int pass = 0; pass < 5; ++pass) {
      SCOPED_TRACE("pass " + std::to_string(pass));
      ASSERT_TRUE(flood.harness.RunPass());
      const std::size_t copies = flood.Count("plain") - 1;
      ASSERT_GT(copies, 0u);
      ASSERT_LE(copies, CopiesInReach);
      if (pass > 0) {
        EXPECT_EQ(copies, atLimit);
      }
      atLimit = copies;
    }
    EXPECT_EQ(Lua::GetMadeObjectCount(), atLimit);
    EXPECT_LE(Lua::GetMadeObjectBytes(), CopiesInReach * copyBytes);
    // Room for one more copy would have taken one.
    EXPECT_GT(Lua::GetMadeObjectBytes() + copyBytes, CopiesInReach * copyBytes);
    ASSERT_EQ(lines.size(), 1u) << Lines();
    EXPECT_NE(lines[0].find("Clone refused"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("flood.lua"), std::string::npos) << lines[0];
  }
  // The level went with the game, and its copies with it once their
  // userdata are collected.
  lua_gc(Lua::GetState(), LUA_GCCOLLECT, 0);
  EXPECT_EQ(Lua::GetMadeObjectCount(), 0u);
  EXPECT_EQ(Lua::GetMadeObjectBytes(), 0u);
  ScriptTest::ExpectThreeNextScriptsRunWhole(Writer());
  EXPECT_EQ(shownBoxes, 0);
}

// The flood saved at the limit and loaded back: the copies the load makes
// again are the scripts' as the saved ones were, each counted as a copy of
// it is, so the flood that goes on after the load stops where it stood, in
// one line, instead of filling the limit a second time.
TEST_F(ScriptObjectsTest, AFloodSavedAndLoadedBackStopsWhereItStood) {
  ScriptTest::OneLayerGame flood("Flood", {"plain"}, "flood", Core::String(Write("flood.lua", PlainFlood)));
  flood.harness.RunPasses(2);
  const std::size_t atLimit = flood.Count("plain") - 1;
  ASSERT_EQ(lines.size(), 1u) << Lines();
  ASSERT_TRUE(flood.game->SaveNow("flood"));
  ASSERT_TRUE(flood.game->LoadNow("flood"));
  EXPECT_TRUE(flood.harness.GetReports().empty()) << flood.harness.GetReports()[0];
  // The copies of the level the load tore down go with their userdata.
  lua_gc(Lua::GetState(), LUA_GCCOLLECT, 0);
  EXPECT_EQ(Lua::GetMadeObjectCount(), atLimit);
  EXPECT_EQ(Lua::GetMadeObjectBytes(), atLimit * copyBytes);
  lines.clear();
  flood.harness.RunPasses(3);
  EXPECT_EQ(flood.Count("plain") - 1, atLimit);
  ASSERT_EQ(lines.size(), 1u) << Lines();
  EXPECT_NE(lines[0].find("Clone refused"), std::string::npos) << lines[0];
}

// An owner manages copies of an unscripted sprite, as many as `tries` asks
// or as the limit lets it make, each call protected; then it copies itself,
// which would copy every managed object with it.
constexpr const char* ManagedFlood = R"lua(
function Fill()
  made = 0
  for i = 1, tries do
    local ok, copy = pcall(p.Clone, p)
    if not ok then return end
    self:AddManagedObject(copy, 'm' .. i)
    made = i
  end
end
function CopySelf() copy = self:Clone() end
function CopyPlain() plainCopy = p:Clone() end
)lua";

// Whichever way the owner came by its managed objects, its copy does not
// fit beside them, and is refused whole: no object is made, not even the
// owner's own copy, and the next call that fits makes its copy.
TEST_F(ScriptObjectsTest, ACopyThatWouldPassTheLimitIsRefusedWhole) {
  struct Case {
    const char* what;
    int tries;
    bool fillMeetsLimit;
  };
  const Case cases[] = {
      {"two thirds of the limit managed", static_cast<int>(CopiesInReach * 2 / 3), false},
      {"a flood of managed copies to the limit", 4000, true},
  };
  const Core::SmartPtr<Vantrel::Sprite> plain(ENGINE_NEW Vantrel::Sprite());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lines.clear();
    {
      const std::string text = "tries = " + std::to_string(c.tries) + "\n" + ManagedFlood;
      const ScriptTest::OwnerHandle owner =
          ScriptTest::WithScript(ENGINE_NEW Vantrel::Sprite(), Core::String(Write("owner.lua", text)));
      LuaScript* script = owner->GetScript();
      ASSERT_NE(script, nullptr);
      script->SetGlobal("p", plain.Get());
      ASSERT_TRUE(script->CallHook("Fill"));
      const std::string made = Global(script, "made");
      const auto& sprite = static_cast<const Vantrel::GameObject&>(*owner);
      EXPECT_EQ(std::to_string(sprite.GetManagedObjectsCount()), made);
      EXPECT_EQ(c.fillMeetsLimit, sprite.GetManagedObjectsCount() < c.tries);
      EXPECT_EQ(lines.size(), c.fillMeetsLimit ? 1u : 0u) << Lines();

      const std::size_t bytes = Lua::GetMadeObjectBytes();
      const std::int64_t next = NextObjectId();
      lines.clear();
      EXPECT_FALSE(script->CallHook("CopySelf"));
      EXPECT_EQ(Global(script, "copy"), "nil");
      EXPECT_EQ(NextObjectId(), next + 1) << "objects were made by a refused copy";
      EXPECT_EQ(Lua::GetMadeObjectBytes(), bytes);
      EXPECT_EQ(std::to_string(sprite.GetManagedObjectsCount()), made);
      // At the limit already, the owner's first refusal had the line.
      ASSERT_EQ(lines.size(), c.fillMeetsLimit ? 0u : 1u) << Lines();
      if (!lines.empty()) {
        EXPECT_NE(lines[0].find("Clone refused"), std::string::npos) << lines[0];
      }

      if (!c.fillMeetsLimit) {
        EXPECT_TRUE(script->CallHook("CopyPlain"));
        EXPECT_NE(UserdataObject(script, "plainCopy"), nullptr);
      }
    }
    lua_gc(Lua::GetState(), LUA_GCCOLLECT, 0);
    EXPECT_EQ(Lua::GetMadeObjectCount(), 0u);
  }
  ScriptTest::ExpectThreeNextScriptsRunWhole(Writer());
  EXPECT_EQ(shownBoxes, 0);
}

// A copy is counted for what it makes. A level an owner manages is copied as
// one plain object, without the objects the level manages: the owner's copy
// and the level's fit in room for two objects, however many the level has.
TEST_F(ScriptObjectsTest, AManagedLevelIsCountedAsTheOneObjectItsCopyIs) {
  Reopen(2 * copyBytes);
  const Core::SmartPtr<Vantrel::Level> level(ENGINE_NEW Vantrel::Level());
  for (const char* name : {"a", "b"}) ASSERT_TRUE(level->AddManagedObject(ENGINE_NEW Vantrel::Sprite(), name));
  {
    const ScriptTest::OwnerHandle owner = ScriptTest::WithScript(
        ENGINE_NEW Vantrel::Sprite(), Core::String(Write("owner.lua", "function CopySelf() copy = self:Clone() end")));
    auto& sprite = static_cast<Vantrel::GameObject&>(*owner);
    ASSERT_TRUE(sprite.AddManagedObject(level.Get(), "level"));
    LuaScript* script = sprite.GetScript();
    ASSERT_NE(script, nullptr);
    EXPECT_TRUE(script->CallHook("CopySelf"));
    EXPECT_NE(UserdataObject(script, "copy"), nullptr);
    EXPECT_EQ(Lua::GetMadeObjectCount(), 2u);
    EXPECT_TRUE(lines.empty()) << Lines();
  }
  lua_gc(Lua::GetState(), LUA_GCCOLLECT, 0);
  EXPECT_EQ(Lua::GetMadeObjectCount(), 0u);
}

// Every table's copy counts, and the limit refuses each: a copy of every
// kind of object a script can copy, made once where the limit leaves room
// (the copies and what they copy along entered in the register), and refused
// where it leaves none, with nothing made.
TEST_F(ScriptObjectsTest, EveryKindOfCopyIsCountedAndRefusedAtTheLimit) {
  struct Kind {
    const char* what;
    Core::Object* (*make)();
    std::size_t objects;  // the copy, and what it copies along
  };
  const Kind kinds[] = {
      {"a sprite", []() -> Core::Object* { return ENGINE_NEW Vantrel::Sprite(); }, 1},
      {"a text", []() -> Core::Object* { return ENGINE_NEW Vantrel::Text(); }, 1},
      {"a camera", []() -> Core::Object* { return ENGINE_NEW Vantrel::Camera(45.0f); }, 1},
      {"a sound", []() -> Core::Object* { return ENGINE_NEW Vantrel::Sound(); }, 1},
      {"an emitter", []() -> Core::Object* { return ENGINE_NEW Vantrel::PointEmitter(); }, 1},
      // A system's copy copies its emitter.
      {"a particle system",
       []() -> Core::Object* {
         return ENGINE_NEW Vantrel::ParticleSystem(
             Core::String(PAL::GetExecutableDirectory()) + Vantrel::ParticleSystemBase::TextureFolder +
                 "Particle_Texture.png",
             400, 64.0f, Math::Vector2D());
       },
       2},
  };
  const std::string path = Writer()("copy.lua", "ok, refusal = pcall(function() c = x:Clone() end)");
  for (const bool room : {true, false}) {
    Reopen(room ? std::size_t{64} << 20 : 0);
    lines.clear();
    for (const Kind& kind : kinds) {
      SCOPED_TRACE(std::string(kind.what) + (room ? " with room" : " at the limit"));
      const Core::SmartPtr<Core::Object> source(kind.make());
      LuaScript* script = CreateScript();
      ASSERT_NE(script, nullptr);
      script->SetGlobal("x", source.Get());
      const std::int64_t next = NextObjectId();
      script->Run(path.c_str());
      if (room) {
        EXPECT_NE(UserdataObject(script, "c"), nullptr);
        EXPECT_EQ(Lua::GetMadeObjectCount(), kind.objects);
      } else {
        EXPECT_EQ(UserdataObject(script, "c"), nullptr);
        EXPECT_EQ(NextObjectId(), next + 1) << "objects were made by a refused copy";
        EXPECT_EQ(Lua::GetMadeObjectCount(), 0u);
        EXPECT_NE(Global(script, "refusal").find("Clone refused"), std::string::npos) << Global(script, "refusal");
      }
      DestroyScript(script);
      lua_gc(Lua::GetState(), LUA_GCCOLLECT, 0);
      EXPECT_EQ(Lua::GetMadeObjectCount(), 0u);
    }
    // The limit met by the first refused copy has its line; the refusals
    // after it, with nothing let go between, have none.
    EXPECT_EQ(lines.size(), room ? 0u : 1u) << Lines();
  }
}

// The one number a hook is called with.
int PushCount(lua_State* thread, void* count) {
  lua_pushinteger(thread, static_cast<lua_Integer>(*static_cast<const std::size_t*>(count)));
  return 1;
}

// A copy the script drops counts until the collector finalises its
// userdata: copies dropped to the limit leave room for the next copy, which
// collects them first, with no line. The collector is stopped, so that it
// cannot have collected them on its own before.
TEST_F(ScriptObjectsTest, CopiesTheScriptDroppedDoNotMakeTheNextCopyBeRefused) {
  const Core::SmartPtr<Vantrel::Sprite> plain(ENGINE_NEW Vantrel::Sprite());
  const std::string path = Writer()("drop.lua", R"lua(
function Drop(count) for i = 1, count do local copy = p:Clone() end end
function CopyOnce() kept = p:Clone() end
)lua");
  LuaScript* script = CreateScript();
  ASSERT_NE(script, nullptr);
  script->SetGlobal("p", plain.Get());
  script->Run(path.c_str());
  lua_gc(Lua::GetState(), LUA_GCSTOP, 0);
  std::size_t count = CopiesInReach;
  ASSERT_TRUE(script->CallHook("Drop", &PushCount, &count));
  ASSERT_EQ(Lua::GetMadeObjectCount(), CopiesInReach) << "the dropped copies count until collected";
  EXPECT_TRUE(script->CallHook("CopyOnce"));
  lua_gc(Lua::GetState(), LUA_GCRESTART, 0);
  EXPECT_NE(UserdataObject(script, "kept"), nullptr);
  EXPECT_EQ(Lua::GetMadeObjectCount(), 1u);
  EXPECT_TRUE(lines.empty()) << Lines();
}

// A copy of a text counts its string and its layout besides the object: the
// count follows the string a script gives it, and a string that would pass
// the limit is refused as a copy is, the text left as it was.
TEST_F(ScriptObjectsTest, ACopysTextCountsItsStringAndLayout) {
  const Core::SmartPtr<Vantrel::Text> source(ENGINE_NEW Vantrel::Text("score"));
  const std::string path = Writer()("text.lua", R"lua(
copy = t:Clone()
function Set(length) copy:SetText(string.rep('x', length)) end
)lua");
  LuaScript* script = CreateScript();
  ASSERT_NE(script, nullptr);
  script->SetGlobal("t", source.Get());
  script->Run(path.c_str());
  const auto* copy = static_cast<const Vantrel::Text*>(UserdataObject(script, "copy"));
  ASSERT_NE(copy, nullptr);
  const std::size_t plainBytes = Lua::GetMadeObjectBytes() - Vantrel::Text::HeldBytes(5);
  for (std::size_t length : {std::size_t{4000}, std::size_t{0}, std::size_t{100}}) {
    SCOPED_TRACE(length);
    ASSERT_TRUE(script->CallHook("Set", &PushCount, &length));
    EXPECT_EQ(copy->GetText().size(), length);
    EXPECT_EQ(Lua::GetMadeObjectBytes(), plainBytes + Vantrel::Text::HeldBytes(length));
  }
  // The limit leaves room for 150 plain copies: a text of a few pages, well
  // within its own bound, does not fit beside them.
  std::size_t tooLong = (CopiesInReach * copyBytes) / Vantrel::Text::HeldBytes(1);
  ASSERT_LE(tooLong, Core::MaxTextLength);
  EXPECT_FALSE(script->CallHook("Set", &PushCount, &tooLong));
  EXPECT_EQ(copy->GetText().size(), 100u);
  EXPECT_EQ(Lua::GetMadeObjectBytes(), plainBytes + Vantrel::Text::HeldBytes(100));
  ASSERT_EQ(lines.size(), 1u) << Lines();
  EXPECT_NE(lines[0].find("SetText refused: the engine objects scripts and peers made would pass their limit"),
            std::string::npos)
      << lines[0];
}

// The host's `object`, numbered `number`, as a record of a copy of its base
// `name` in the first layer carries it: a created object's message holds
// one, a full state a count of them.
void WriteCreated(Vantrel::NetworkFile& file, const char* name, Vantrel::GameObject& object, std::int32_t number) {
  object.SetNetworkObjectID(ENGINE_NEW Vantrel::NetObjectID(1, number, true));
  file.WriteValue(std::int32_t{0});
  Vantrel::NetworkFile::WriteString(file, name);
  object.NetworkSave(file);
}

// A host that sends objects without end: the client mirrors each as a copy
// of its base, counted against the object limit as a script's copy is, and
// past the limit makes no more, in one line the first time. A text the host
// syncs counts its string as a script's does: one that would pass the limit
// leaves the text as it was.
TEST_F(ScriptObjectsTest, AHostsObjectsAndTextsStopAtTheObjectLimit) {
  Harness::GameHarness harness;
  Vantrel::Sprite* ball = nullptr;
  Vantrel::Text* board = nullptr;
  ScriptTest::StartOneLevelGame(harness, "Mirrors", [&](std::uint32_t) {
    auto* level = ENGINE_NEW Vantrel::Level();
    auto* layer = ENGINE_NEW Vantrel::Layer(1.0f);
    level->AddLayer(layer);
    ball = ENGINE_NEW Vantrel::Sprite();
    board = ENGINE_NEW Vantrel::Text("score");
    layer->AddGameObject(ball);
    layer->AddGameObject(board);
    return level;
  });
  const Core::SmartPtr<Testing::JoinedClient> client(ENGINE_NEW Testing::JoinedClient());
  ASSERT_TRUE(client->AddBaseNetObject(ball, "ball"));
  ASSERT_TRUE(client->AddBaseNetObject(board, "board"));
  const auto reports = [&harness] { return harness.GetReports(); };

  // The text, then the host's syncs of it: one too long for the limit, then
  // one that fits.
  const Core::SmartPtr<Vantrel::Text> hostBoard(ENGINE_NEW Vantrel::Text("score"));
  Vantrel::NetworkFile created;
  WriteCreated(created, "board", *hostBoard, 1);
  client->FromHost(QelNet::NETMSG_OBJECT_CREATED, created);
  ASSERT_EQ(client->GetNetObjectsCount(), 1u);
  const auto* mirrored = dynamic_cast<const Vantrel::Text*>(client->FindNetObject(1, 1));
  ASSERT_NE(mirrored, nullptr);
  EXPECT_EQ(Lua::GetMadeObjectBytes(), copyBytes + Vantrel::Text::HeldBytes(5));
  const auto sync = [&](std::size_t length) {
    hostBoard->SetText(Core::String(length, 'x'));
    Vantrel::NetworkFile file;
    file.WriteValue(std::int32_t{1});
    file.WriteValue(std::int32_t{1});
    file.WriteValue(std::int32_t{1});
    hostBoard->NetworkSyncSend(file);
    client->FromHost(QelNet::NETMSG_OBJECT_SYNC, file);
  };
  const std::size_t tooLong = (CopiesInReach * copyBytes) / Vantrel::Text::HeldBytes(1);
  ASSERT_LE(tooLong, Core::MaxTextLength);
  sync(tooLong);
  EXPECT_EQ(mirrored->GetText(), "score");
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_NE(reports()[0].find("a peer's text of " + std::to_string(tooLong) + " bytes is refused: the engine objects "
                              "scripts and peers made would pass their limit"),
            std::string::npos)
      << reports()[0];
  sync(100);
  EXPECT_EQ(mirrored->GetText().size(), 100u);
  EXPECT_EQ(Lua::GetMadeObjectBytes(), copyBytes + Vantrel::Text::HeldBytes(100));

  // The text goes with the host's word, at the layer's next update, and its
  // count with it.
  Vantrel::NetworkFile destroyed;
  destroyed.WriteValue(std::int32_t{1});
  destroyed.WriteValue(std::int32_t{1});
  client->FromHost(QelNet::NETMSG_OBJECT_DESTROYED, destroyed);
  ASSERT_TRUE(harness.RunPass());
  EXPECT_EQ(client->GetNetObjectsCount(), 0u);
  EXPECT_EQ(Lua::GetMadeObjectCount(), 0u);

  // Twice as many objects as the limit holds, one message each, then a full
  // state of more: the client stops at the limit, in one more line.
  const Core::SmartPtr<Vantrel::Sprite> hostBall(ENGINE_NEW Vantrel::Sprite());
  std::int32_t number = 2;
  for (std::size_t i = 0; i < 2 * CopiesInReach; ++i) {
    Vantrel::NetworkFile file;
    WriteCreated(file, "ball", *hostBall, number++);
    client->FromHost(QelNet::NETMSG_OBJECT_CREATED, file);
  }
  EXPECT_EQ(client->GetNetObjectsCount(), CopiesInReach);
  EXPECT_EQ(Lua::GetMadeObjectCount(), CopiesInReach);
  EXPECT_EQ(Lua::GetMadeObjectBytes(), CopiesInReach * copyBytes);
  ASSERT_EQ(reports().size(), 2u);
  EXPECT_NE(reports()[1].find("the host's object \"ball\" is not made: the engine objects scripts and peers made "
                              "would pass their limit of " +
                              std::to_string(CopiesInReach * copyBytes) + " bytes"),
            std::string::npos)
      << reports()[1];
  Vantrel::NetworkFile fullState;
  fullState.WriteValue(std::int32_t{3});
  for (int i = 0; i < 3; ++i) WriteCreated(fullState, "ball", *hostBall, number++);
  client->FromHost(QelNet::NETMSG_FULL_STATE, fullState);
  EXPECT_EQ(Lua::GetMadeObjectCount(), CopiesInReach);
  EXPECT_EQ(reports().size(), 2u);
  EXPECT_TRUE(lines.empty()) << Lines();
}

}  // namespace
