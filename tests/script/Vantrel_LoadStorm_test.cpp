// A level script that saves on one step and loads on the next, each load
// starting it again, in a game it has grown by copies: the saves' and the
// loads' own work, tenths of a second, shares the pass's budget with the
// steps' scripts. A save or a load starts only in a pass that has its cost
// left, else in the next one, so that no pass runs past the budget by more
// than a step's: by the pass budget's own count, whatever the machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <lua.hpp>
#include <optional>
#include <string>

#include "GameHarness.h"
#include "Lua_ScopeBudget.h"
#include "Lua_ScriptEngine.h"
#include "OS_CpuDeadline.h"
#include "OneLayerGame.h"
#include "SavedGameFile.h"
#include "ScriptLinesTest.h"
#include "ScriptLimits.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_Sprite.h"

namespace {

// The level's script grows the game in one step, copying its seed until
// the step's budget stops it, so that the game's size is a step's worth of
// CPU time on any machine, and its load's own work one to three steps'
// worth: each copy comes with a few microseconds of the script's own work,
// which holds the copies a step makes steady however fast the heap gives
// the copies their memory. Then, a step after each start, it asks for a save on one step and
// a load on the next, its load starting it again; every step it spins to
// the step's budget, so that a pass of four steps has spent its budget but
// the load's part by the time the load would start.
constexpr const char* StormScript = R"lua(
tally.starts = tally.starts + 1
phase = 0
local layer = self:GetLayer(0)
local function Grow()
  local seed = self:GetGameObjectsByName("seed")[1]
  local grown = seed:Clone()
  grown:SetName("grown")
  layer:AddGameObject(grown)
  phase = 0
  while true do
    layer:AddGameObject(seed:Clone())
    for i = 1, 600 do end
  end
end
function Update()
  phase = phase + 1
  if not self:GetGameObjectsByName("grown")[1] then Grow()
  elseif phase == 2 then game:Save(saveName)
  elseif phase == 3 then game:Load(saveName) end
  while spin do end
end
)lua";

// The budgets in reach, every other limit out of it: four steps' budgets
// make the pass's, as in the game.
constexpr double PassBudget = 0.4;
constexpr double StepBudget = 0.1;

class LoadStormTest : public ScriptLinesTest {
 protected:
  void SetUp() override {
    ScriptLinesTest::SetUp();
    Lua::Limits limits = ScriptTest::Checking(&Lua::Limits::passCpuBudget, &Lua::Limits::stepCpuBudget);
    limits.passCpuBudget = PassBudget;
    limits.stepCpuBudget = StepBudget;
    Lua::CloseState();
    ASSERT_TRUE(Lua::OpenState(limits));
    file.emplace("zept_load_storm");
    // Shared globals every script sees: the save's name, whether it spins,
    // and the table in which the level's script counts its starts.
    lua_State* L = Lua::GetState();
    lua_pushstring(L, file->name.c_str());
    lua_setglobal(L, "saveName");
    lua_newtable(L);
    lua_pushnumber(L, 0);
    lua_setfield(L, -2, "starts");
    lua_setglobal(L, "tally");
    SetSpin(true);
    const Core::String storm(Write("storm.lua", StormScript).c_str());
    game = &ScriptTest::StartOneLevelGame(harness, "Storm", [storm](std::uint32_t) {
      auto* level = ENGINE_NEW Vantrel::Level();
      auto* layer = ENGINE_NEW Vantrel::Layer(1.0f);
      level->AddLayer(layer);
      auto* seed = ENGINE_NEW Vantrel::Sprite();
      seed->SetName("seed");
      layer->AddGameObject(seed);
      level->SetScriptName(storm);
      level->RunScript();
      return level;
    });
    game->VovoToLua(L);
    lua_setglobal(L, "game");
  }
  void TearDown() override {
    SetSpin(false);
    harness.Shutdown();
    file.reset();
    ScriptLinesTest::TearDown();
  }

  // The level script's starts: its level's build's and each load's.
  static int Starts() {
    lua_State* L = Lua::GetState();
    lua_getglobal(L, "tally");
    lua_getfield(L, -1, "starts");
    const int starts = static_cast<int>(lua_tonumber(L, -1));
    lua_pop(L, 2);
    return starts;
  }

  static void SetSpin(bool on) {
    lua_pushboolean(Lua::GetState(), on);
    lua_setglobal(Lua::GetState(), "spin");
  }

  std::optional<SavedGameFile> file;
  Harness::GameHarness harness;
  Vantrel::Game* game = nullptr;
};

// Passes of four steps' time, as a slow machine runs them. Each load brings
// its level's script again: the loads are counted by its starts.
TEST_F(LoadStormTest, NoPassRunsPastTheBudgetAndAStep) {
  harness.SetPassLength([] { return 4 * Harness::GameHarness::PassMs; });
  double longest = 0.0;
  double longestCpu = 0.0;
  for (int pass = 0; pass < 24; ++pass) {
    const double before = OS::GetThreadCpuSeconds();
    ASSERT_TRUE(harness.RunPass());
    longestCpu = std::max(longestCpu, OS::GetThreadCpuSeconds() - before);
    longest = std::max(longest, Lua::GetPassSpent());
    EXPECT_LE(Lua::GetPassSpent(), PassBudget + StepBudget) << "pass " << pass;
  }
  // Figures, not assertions: the longest pass by the budget's count and by
  // the thread's clock.
  std::printf("longest pass: %.3f s by the pass budget's count, %.3f s of the thread's CPU time\n", longest,
              longestCpu);
  EXPECT_GE(Starts() - 1, 4);
  // Every save and load ran whole: none failed.
  EXPECT_TRUE(harness.GetReports().empty()) << harness.GetReports().front();
}

}  // namespace
