// A level script that saves on one step and loads on the next, each load
// starting it again, in a game it has grown by copies: the saves' and the
// loads' own work shares the pass's budget with the steps' scripts, which
// spin to their step's budget. A save or a load starts only in a pass that
// has its cost left, else in the next one, so that no pass runs past the
// budget by more than a step's when the work costs what it cost before.
// Work on thousands of objects costs more on a busy machine than on a quiet
// one, by half or more, which no budget can set aside for it: the test
// checks where each load begins, and prints the longest pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <lua.hpp>
#include <string>

#include "Lua_ScriptEngine.h"
#include "OS_CpuDeadline.h"
#include "OneLayerGame.h"
#include "PassStormTest.h"
#include "ScriptTally.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_Sprite.h"

namespace {

// The level's script grows the game by a share of its copies a step until
// it has them all, then, a step after each start, asks for a save on one
// step and a load on the next, its load starting it again. Every step it
// spins while `spin` holds, so that a pass of four steps has spent most of
// its budget by the time the load would start.
constexpr const char* StormScript = R"lua(
markStart()
tally.starts = tally.starts + 1
phase = 0
local layer = self:GetLayer(0)
local function Grow()
  local seed = self:GetGameObjectsByName("seed")[1]
  for i = 1, math.min(copiesPerStep, copies - tally.made) do
    layer:AddGameObject(seed:Clone())
    tally.made = tally.made + 1
  end
  if tally.made >= copies then
    local grown = seed:Clone()
    grown:SetName("grown")
    layer:AddGameObject(grown)
  end
  phase = 0
end
function Update()
  phase = phase + 1
  if not self:GetGameObjectsByName("grown")[1] then Grow()
  elseif phase == 2 then game:Save(saveName)
  elseif phase == 3 then game:Load(saveName) end
  while spin do end
end
)lua";

constexpr int Copies = 8000;
constexpr int CopiesPerStep = 500;

// The pass's budget, in loads of the grown game as this machine makes them:
// a load that starts after three spinning steps has less than its cost
// left, and one that waits for a pass of its own has it whole.
constexpr double PassBudgetInLoads = 1.6;

// The most the pass had spent when the level's script started, its loads'
// starts among them: a pass counts a load once it ends.
double mostSpentAtAStart = 0.0;

int MarkStart(lua_State*) {
  mostSpentAtAStart = std::max(mostSpentAtAStart, Lua::GetPassSpent());
  return 0;
}

class LoadStormTest : public PassStormTest {
 protected:
  void SetUp() override {
    PassStormTest::SetUp();
    file.emplace("zept_load_storm");
    // The grown game's load, nothing spinning: what the budgets are
    // measured in. The longest pass that ran one, by the thread's clock,
    // with its step.
    OpenWithMeasuredBudgets(PassBudgetInLoads, [this] {
      StartStorm(harness, false);
      for (int pass = 0; pass < Copies / CopiesPerStep + 8; ++pass) {
        const int starts = ScriptTest::ReadTally("starts");
        const double before = OS::GetThreadCpuSeconds();
        EXPECT_TRUE(harness.RunPass());
        if (ScriptTest::ReadTally("starts") == starts) continue;
        grownLoad = std::max(grownLoad, OS::GetThreadCpuSeconds() - before);
      }
      return grownLoad;
    });
    ASSERT_FALSE(HasFatalFailure());
    mostSpentAtAStart = 0.0;
    StartStorm(harness, true);
  }
  void TearDown() override {
    SetSpin(false);
    PassStormTest::TearDown();
  }

  // Shared globals every script sees: the save's name, the copies to make,
  // whether it spins, and the table in which the level's script counts its
  // starts and its copies.
  void StartStorm(Harness::GameHarness& on, bool spin) {
    lua_State* L = Lua::GetState();
    lua_pushstring(L, file->name.c_str());
    lua_setglobal(L, "saveName");
    lua_pushnumber(L, Copies);
    lua_setglobal(L, "copies");
    lua_pushnumber(L, CopiesPerStep);
    lua_setglobal(L, "copiesPerStep");
    lua_pushcfunction(L, &MarkStart);
    lua_setglobal(L, "markStart");
    ScriptTest::StartTally({"starts", "made"});
    SetSpin(spin);
    const Core::String storm(Write("storm.lua", StormScript).c_str());
    game = &ScriptTest::StartOneLevelGame(on, "Storm", [storm](std::uint32_t) { return ScriptTest::SeedLevel(storm); });
    game->VovoToLua(L);
    lua_setglobal(L, "game");
  }

  static void SetSpin(bool on) {
    lua_pushboolean(Lua::GetState(), on);
    lua_setglobal(Lua::GetState(), "spin");
  }

  // The grown game's load's cost, by the thread's clock, with its step.
  double grownLoad = 0.0;
};

// Passes of four steps' time, as a slow machine runs them. Each load brings
// its level's script again: the loads are counted by its starts.
TEST_F(LoadStormTest, EveryLoadBeginsInAPassWithItsCostLeft) {
  RunPasses(30, [] { return true; });
  ASSERT_FALSE(HasFatalFailure());

  EXPECT_GE(ScriptTest::ReadTally("starts") - 1, 4);
  EXPECT_LE(mostSpentAtAStart + grownLoad, passBudget) << "a load began with less than its cost left";
  // Every save and load ran whole: none failed.
  EXPECT_TRUE(harness.GetReports().empty()) << harness.GetReports().front();
}

}  // namespace
