#pragma once

#include <algorithm>
#include <cstdio>
#include <functional>
#include <lua.hpp>
#include <optional>

#include <gtest/gtest.h>

#include "GameHarness.h"
#include "Lua_ScopeBudget.h"
#include "Lua_ScriptEngine.h"
#include "OS_CpuDeadline.h"
#include "SavedGameFile.h"
#include "ScriptLimits.h"
#include "ScriptLinesTest.h"
#include "Vantrel_Game.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_StepClock.h"

// A storm of work that level scripts ask of the engine (saves and loads,
// level builds, copies made and removed), played in passes of several steps'
// time as a slow machine plays them, each pass held to a budget. The budgets
// are set from work measured on this machine, so that what a pass may spend
// is the same share of it on any machine, build or heap.
class PassStormTest : public ScriptLinesTest {
 protected:
  // The steps' budgets to a pass's, and the steps a pass runs: as many as
  // the game's pass runs at most.
  static constexpr int StepsInAPass = Vantrel::StepClock::MaxStepsPerPass;
  // The share of the step's budget a spinning step spends by the budget's
  // own count: most of it, three ticks of the count short of the whole, so
  // that none of those steps is stopped by its budget.
  static constexpr double SpinInSteps = 0.8;

  void TearDown() override {
    harness.Shutdown();
    file.reset();
    ScriptLinesTest::TearDown();
  }

  // Opens the script state again with a pass budget of `pass` seconds and a
  // step's budget of a `stepShares`th of it, and every other limit out of
  // reach, so that only these two budgets end a script. A pass's steps
  // share it by default; a test whose request must be given more than a
  // step's share makes the steps' budgets smaller.
  void OpenWithBudgets(double pass, int stepShares = StepsInAPass) {
    passBudget = pass;
    stepBudget = pass / stepShares;
    Lua::Limits limits = ScriptTest::Checking(&Lua::Limits::passCpuBudget, &Lua::Limits::stepCpuBudget);
    limits.passCpuBudget = passBudget;
    limits.stepCpuBudget = stepBudget;
    Lua::CloseState();
    ASSERT_TRUE(Lua::OpenState(limits));
  }

  // The budgets measured: `measure` runs, with every limit out of reach, a
  // game of its own in `harness` and answers the seconds of a unit of work
  // in it; the budgets then open at `passInUnits` units a pass, as
  // OpenWithBudgets does. The next game's objects are counted from nothing,
  // as in a process of their own, so that the measured game's objects do
  // not grow the guessed costs of the next game's requests.
  void OpenWithMeasuredBudgets(double passInUnits, const std::function<double()>& measure,
                               int stepShares = StepsInAPass) {
    Lua::CloseState();
    ASSERT_TRUE(Lua::OpenState(ScriptTest::LimitsOutOfReach()));
    const double unit = measure();
    ASSERT_FALSE(HasFailure()) << "the work the budgets are measured in did not run whole";
    ASSERT_GT(unit, 0.0) << "none of the work the budgets are measured in ran";
    harness.Shutdown();
    Vantrel::GameObject::ResetIdCounter();
    OpenWithBudgets(passInUnits * unit, stepShares);
  }

  // Sets the scripts' global `name` to a function that spins until the
  // step's budget has counted SpinInSteps of itself, or to nil: steps that
  // call it spend most of their pass by the count the game decides by,
  // each within its budget. The count, not the thread's clock, says when
  // to stop: a slow machine's timer ticks late and counts less than the
  // thread spins, and a step spun by the clock would then show the pass
  // less spent than the test means it to be.
  void SetSpinningStep(const char* name, bool on) {
    spinCounted = SpinInSteps * stepBudget;
    lua_State* L = Lua::GetState();
    if (on) {
      lua_pushcfunction(L, &SpinStep);
    } else {
      lua_pushnil(L);
    }
    lua_setglobal(L, name);
  }

  // Work of `seconds` of the thread's CPU time.
  static void Spin(double seconds) {
    const double until = OS::GetThreadCpuSeconds() + seconds;
    while (OS::GetThreadCpuSeconds() < until) {
    }
  }

  // Runs up to `passes` passes of a pass's steps' time, while `more` holds,
  // and hands each to `ran` once it has run; prints the longest, by the pass
  // budget's count and by the thread's clock, a figure rather than an
  // assertion.
  void RunPasses(int passes, const std::function<bool()>& more, const std::function<void(int)>& ran = nullptr) {
    harness.SetPassLength([] { return StepsInAPass * Harness::GameHarness::PassMs; });
    double longestCounted = 0.0;
    double longest = 0.0;
    for (int pass = 0; pass < passes && more(); ++pass) {
      const double before = OS::GetThreadCpuSeconds();
      ASSERT_TRUE(harness.RunPass());
      longest = std::max(longest, OS::GetThreadCpuSeconds() - before);
      longestCounted = std::max(longestCounted, Lua::GetPassSpent());
      if (ran) ran(pass);
    }
    if (passBudget > 0.0) {
      std::printf("longest pass: %.2f of the pass's budget (%.3f s) by its count, %.2f by the thread's clock\n",
                  longestCounted / passBudget, passBudget, longest / passBudget);
    } else {
      std::printf("longest pass: %.3f s by the thread's clock\n", longest);
    }
  }

  // RunPasses, each pass within the budget and a step by the budget's count;
  // the first pass past them is the one failure said, and the last pass run.
  void ExpectEveryPassWithinTheBudgetAndAStep(int passes, const std::function<bool()>& more) {
    RunPasses(
        passes, [&more] { return !HasFailure() && more(); },
        [this](int pass) { EXPECT_LE(Lua::GetPassSpent(), passBudget + stepBudget) << "pass " << pass; });
  }

  std::optional<SavedGameFile> file;
  Harness::GameHarness harness;
  Vantrel::Game* game = nullptr;
  double passBudget = 0.0;
  double stepBudget = 0.0;

 private:
  // A count that lags the thread's clock a hundredfold is a timer that does
  // not tick (the budgets' own tests name that fault): the spin then ends
  // rather than holding the test for ever.
  static constexpr double MostClockPerCount = 100.0;

  // Spins inside the step's script entry, where the step's allowance counts.
  static int SpinStep(lua_State*) {
    const double giveUp = OS::GetThreadCpuSeconds() + MostClockPerCount * spinCounted;
    while (OS::GetCpuAllowanceSpent() < spinCounted && OS::GetThreadCpuSeconds() < giveUp) {
    }
    return 0;
  }
  static inline double spinCounted = 0.0;
};
