// An owner may come by a managed object at any time, not only from its
// script's constructor: in "Update", in "OnStart", by another script's
// call. A saved game says what each owner manages, so the load takes each
// such object whatever the owner's script makes again as it starts, and the
// game comes back as it was; so does a replay started after it.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <memory>
#include <string>
#include <vector>

#include "GameGraph.h"
#include "Lua_ScriptEngine.h"
#include "OneLayerGame.h"
#include "ScriptLimits.h"
#include "ScriptLinesTest.h"

namespace {

// The owner's script finds the plain sprite by name; the copy it manages
// stands at x 40.
constexpr const char* Find = R"lua(
local function find(name)
  for _, o in ipairs(self:GetLayer():GetGameObjects()) do
    if o:GetName() == name then return o end
  end
end
local function Copy()
  local copy = find('plain'):Clone()
  copy:SetPositionX(40)
  return copy
end
)lua";

struct Case {
  const char* what;
  const char* script;
};

const Case Cases[] = {
    {"in Update", "function Update() if done then return end done = true self:AddManagedObject(Copy(), 'x') end"},
    {"in OnStart", "function OnStart() self:AddManagedObject(Copy(), 'x') end"},
    {"by another script's call on a scripted copy",
     "function OnClone() copied = true end "
     "function Update() if done or copied then return end done = true "
     "twin = self:Clone() twin:SetName('twin') self:GetLayer():AddGameObject(twin) "
     "twin:AddManagedObject(Copy(), 'x') end"},
    {"by another script's call on an unscripted sprite",
     "function Update() if done then return end done = true find('plain'):AddManagedObject(Copy(), 'x') end"},
    {"by another script's call on the level",
     "function Update() if done then return end done = true "
     "game:GetCurrentLevel():AddManagedObject(Copy(), 'x') end"},
    {"by another script's call on the game",
     "function Update() if done then return end done = true game:AddManagedObject(Copy(), 'x') end"},
};

class ManagedAfterStartTest : public ScriptLinesTest {
 protected:
  void SetUp() override {
    ScriptLinesTest::SetUp();
    Lua::CloseState();
    ASSERT_TRUE(Lua::OpenState(ScriptTest::LimitsOutOfReach()));
  }

  // The game with the case's owner, some steps in, its scripts given the game.
  std::unique_ptr<ScriptTest::OneLayerGame> Start(const Case& c) {
    const std::string name = Write("owner.lua", std::string(Find) + c.script);
    auto world = std::make_unique<ScriptTest::OneLayerGame>("Owners", std::vector<std::string>{"plain"}, "owner",
                                                            Core::String(name));
    lua_State* L = Lua::GetState();
    world->game->VovoToLua(L);
    lua_setglobal(L, "game");
    world->harness.RunPasses(3);
    world->harness.ClearReports();
    return world;
  }
};

TEST_F(ManagedAfterStartTest, TheManagedCopySavesAndLoadsBackWhole) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.what);
    const auto world = Start(c);
    const std::string saved = Testing::GameGraph::Of(*world->game);
    ASSERT_NE(saved.find(" x="), std::string::npos) << saved;
    ASSERT_TRUE(world->game->SaveNow("owners"));
    world->harness.RunPasses(2);
    EXPECT_TRUE(world->game->LoadNow("owners"));
    EXPECT_TRUE(world->harness.GetReports().empty()) << world->harness.GetReports()[0];
    EXPECT_EQ(Testing::GameGraph::Of(*world->game), saved);
    EXPECT_TRUE(lines.empty()) << Lines();
  }
}

// A replay starts from a snapshot of the game, and its end goes back to
// another: both are saved games.
TEST_F(ManagedAfterStartTest, AReplayStartedAfterTheCopyPlaysAndComesBack) {
  const auto world = Start(Cases[0]);
  const std::string before = Testing::GameGraph::Of(*world->game);
  world->game->ReplayRecordingStart("owners");
  world->harness.RunPasses(4);
  world->game->ReplayRecordingStop();
  world->harness.RunPass();
  world->game->ReplayStart("owners");
  world->harness.RunPasses(8);
  EXPECT_FALSE(world->game->IsPlayingBack());
  EXPECT_TRUE(world->harness.GetReports().empty()) << world->harness.GetReports()[0];
  const std::string after = Testing::GameGraph::Of(*world->game);
  EXPECT_NE(after.find(" x="), std::string::npos) << after;
  EXPECT_TRUE(lines.empty()) << Lines();
}

}  // namespace
