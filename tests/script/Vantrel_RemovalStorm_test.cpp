// A level script that, every step, destroys all the copies of a sprite it
// made the step before and makes as many again: as many as the object limit
// lets both steps' copies live at once, some sixteen thousand a step. The
// engine's work for the copies that leave (their nodes out of the scene
// group, their entries out of the layer's update order and name lookup)
// runs outside the script's count, and grows with what it handles. The
// budgets are set from the same storm at an eighth of the copies, measured
// on this machine: a step of the whole storm is some eight of those steps'
// work, and by the thread's CPU time and by the budget's own count, every
// pass stays within the pass's budget and a step, whatever the machine.
// Removals that searched and shifted the layer's lists once for each copy
// would make it some sixty-four of them, and more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <lua.hpp>
#include <string>

#include "Core_Bounds.h"
#include "GameHarness.h"
#include "Lua_ScopeBudget.h"
#include "Lua_ScriptEngine.h"
#include "OS_CpuDeadline.h"
#include "OneLayerGame.h"
#include "ScriptLimits.h"
#include "ScriptLinesTest.h"
#include "ScriptTally.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_MadeCopies.h"
#include "Vantrel_Sprite.h"

namespace {

// Every step: the copies the step before made destroyed, `copiesPerStep`
// new ones made and added, and the step counted.
constexpr const char* RemovalStormScript = R"lua(
local layer = self:GetLayer(0)
local seed = self:GetGameObjectsByName("seed")[1]
local made = {}
function Update()
  for i = 1, #made do made[i]:Destroy() end
  local fresh = {}
  for i = 1, copiesPerStep do
    local copy = seed:Clone()
    layer:AddGameObject(copy)
    fresh[i] = copy
  end
  made = fresh
  tally.steps = tally.steps + 1
end
)lua";

// The budgets are measured in steps of the storm at this fraction of its
// copies.
constexpr std::size_t MeasuredFraction = 8;
// A step's budget, in measured steps: six times the work of a step of the
// whole storm, were that work linear in the copies, for the first steps of
// a heap twice the measured one, each of its copies slower to make and to
// free, and for a machine whose other work makes this thread's CPU time
// dearer during the storm than during its measure (three times dearer has
// been seen beside a parallel test run). Removals quadratic in the copies
// run some two hundred measured steps a step, past the pass's whole budget.
// Four steps' budgets to a pass, as in the game; passes of four steps, as a
// slow machine plays them.
constexpr double StepBudgetInMeasuredSteps = 6.0 * MeasuredFraction;
constexpr int RemovalPassSteps = 4;
constexpr int RemovalPasses = 3;

class RemovalStormTest : public ScriptLinesTest {
 protected:
  void SetUp() override {
    ScriptLinesTest::SetUp();
    copiesPerStep = CopiesTheObjectLimitAllows();
    const double measured = MeasureStep(copiesPerStep / MeasuredFraction);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(measured, 0.0);
    stepBudget = StepBudgetInMeasuredSteps * measured;
    passBudget = RemovalPassSteps * stepBudget;
    Lua::Limits limits = ScriptTest::Checking(&Lua::Limits::passCpuBudget, &Lua::Limits::stepCpuBudget);
    limits.passCpuBudget = passBudget;
    limits.stepCpuBudget = stepBudget;
    Lua::CloseState();
    ASSERT_TRUE(Lua::OpenState(limits));
    Start(copiesPerStep);
    // A pass's length is the time the clock moves after it: the pass after
    // the next is the first of four steps.
    harness.SetPassLength([] { return RemovalPassSteps * Harness::GameHarness::PassMs; });
    ASSERT_TRUE(harness.RunPass());
  }
  void TearDown() override {
    harness.Shutdown();
    ScriptLinesTest::TearDown();
  }

  // Both steps' copies live at once, those leaving and those made: as many
  // a step as leaves room for both within the game's object limit.
  static std::size_t CopiesTheObjectLimitAllows() {
    const Core::SmartPtr<Vantrel::Sprite> sprite(ENGINE_NEW Vantrel::Sprite());
    return Core::ObjectMemoryLimit / Vantrel::MadeObjectBytes(*sprite) / 2;
  }

  // The longest step of the storm at `copies` a step, by the thread's CPU
  // time, with every limit out of reach: three passes of one step, each
  // destroying the copies of the one before, after the first two.
  double MeasureStep(std::size_t copies) {
    Lua::CloseState();
    EXPECT_TRUE(Lua::OpenState(ScriptTest::LimitsOutOfReach()));
    Start(copies);
    double longest = 0.0;
    for (int pass = 0; pass < 3; ++pass) {
      const double before = OS::GetThreadCpuSeconds();
      EXPECT_TRUE(harness.RunPass());
      longest = std::max(longest, OS::GetThreadCpuSeconds() - before);
    }
    harness.Shutdown();
    return longest;
  }

  // The storm's game, booted: a level of the seed sprite, whose script
  // makes `copies` copies a step.
  void Start(std::size_t copies) {
    lua_State* L = Lua::GetState();
    lua_pushnumber(L, static_cast<double>(copies));
    lua_setglobal(L, "copiesPerStep");
    ScriptTest::StartTally({"steps"});
    const Core::String storm(Write("storm.lua", RemovalStormScript).c_str());
    game = &ScriptTest::StartOneLevelGame(harness, "RemovalStorm", [storm](std::uint32_t) { return ScriptTest::SeedLevel(storm); });
  }

  Harness::GameHarness harness;
  Vantrel::Game* game = nullptr;
  std::size_t copiesPerStep = 0;
  double stepBudget = 0.0;
  double passBudget = 0.0;
};

// Each pass, all the engine did in it by the thread's CPU time, and what
// its scripts spent by the budget's count, within the pass's budget and a
// step; the script ran every step whole, and the layer holds the seed, the
// copies leaving and those just made, no more. Prints the longest pass, a
// figure rather than an assertion.
TEST_F(RemovalStormTest, EveryPassStaysWithinThePassBudgetAndAStep) {
  const int stepsBefore = ScriptTest::ReadTally("steps");
  double longest = 0.0;
  double longestCounted = 0.0;
  for (int pass = 0; pass < RemovalPasses; ++pass) {
    const double before = OS::GetThreadCpuSeconds();
    ASSERT_TRUE(harness.RunPass());
    const double spent = OS::GetThreadCpuSeconds() - before;
    longest = std::max(longest, spent);
    longestCounted = std::max(longestCounted, Lua::GetPassSpent());
    EXPECT_LE(spent, passBudget + stepBudget) << "pass " << pass;
    EXPECT_LE(Lua::GetPassSpent(), passBudget + stepBudget) << "pass " << pass;
    const Vantrel::Layer& layer = *game->GetCurrentLevel()->GetLayer(0);
    EXPECT_LE(static_cast<std::size_t>(layer.GetGameObjectsCount()), 1 + 2 * copiesPerStep) << "pass " << pass;
  }
  std::printf("%zu copies a step; longest pass: %.2f of the pass's budget (%.3f s) by the thread's CPU time",
              copiesPerStep, longest / passBudget, passBudget);
  std::printf(", %.2f by its count\n", longestCounted / passBudget);
  EXPECT_EQ(ScriptTest::ReadTally("steps") - stepsBefore, RemovalPasses * RemovalPassSteps);
  EXPECT_TRUE(lines.empty()) << Lines();
  EXPECT_TRUE(harness.GetReports().empty()) << harness.GetReports().front();
}

}  // namespace
