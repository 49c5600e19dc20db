#pragma once

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "GameHarness.h"
#include "Lua_ScopeBudget.h"
#include "Lua_ScriptEngine.h"
#include "SavedGameFile.h"
#include "ScriptLimits.h"
#include "ScriptLinesTest.h"
#include "Vantrel_Game.h"
#include "Vantrel_StepClock.h"

// A storm of saves and loads a level script asks for, played in passes of
// several steps' time as a slow machine plays them: by the pass budget's own
// count, no pass may run past its budget by more than a step's. The budgets
// are set from work measured on this machine, so that each request's share
// of a pass is the same on any machine, build or heap.
class PassStormTest : public ScriptLinesTest {
 protected:
  // The steps' budgets to a pass's, and the steps a pass runs: as many as
  // the game's pass runs at most.
  static constexpr int StepsInAPass = Vantrel::StepClock::MaxStepsPerPass;

  void TearDown() override {
    harness.Shutdown();
    file.reset();
    ScriptLinesTest::TearDown();
  }

  // Opens the script state again with a pass budget of `pass` seconds and a
  // step's budget of a `stepShares`th of it, every other limit as the game
  // has it. A pass's steps share it by default; a test whose request must be
  // given more than a step's share makes the steps' budgets smaller.
  void OpenWithBudgets(double pass, int stepShares = StepsInAPass) {
    passBudget = pass;
    stepBudget = pass / stepShares;
    Lua::Limits limits = ScriptTest::Checking(&Lua::Limits::passCpuBudget, &Lua::Limits::stepCpuBudget);
    limits.passCpuBudget = passBudget;
    limits.stepCpuBudget = stepBudget;
    Lua::CloseState();
    ASSERT_TRUE(Lua::OpenState(limits));
  }

  // Runs up to `passes` passes of a pass's steps' time, while `more` holds,
  // and hands each to `ran` once it has run; prints the longest by the pass
  // budget's count, a figure rather than an assertion.
  void RunPasses(int passes, const std::function<bool()>& more, const std::function<void(int)>& ran = nullptr) {
    harness.SetPassLength([] { return StepsInAPass * Harness::GameHarness::PassMs; });
    double longest = 0.0;
    for (int pass = 0; pass < passes && more(); ++pass) {
      ASSERT_TRUE(harness.RunPass());
      longest = std::max(longest, Lua::GetPassSpent());
      if (ran) ran(pass);
    }
    std::printf("longest pass: %.2f of the pass's budget (%.3f s) by its count\n", longest / passBudget, passBudget);
  }

  // RunPasses, each pass within the budget and a step.
  void ExpectEveryPassWithinTheBudgetAndAStep(int passes, const std::function<bool()>& more) {
    RunPasses(passes, more, [this](int pass) { EXPECT_LE(Lua::GetPassSpent(), passBudget + stepBudget) << "pass " << pass; });
  }

  std::optional<SavedGameFile> file;
  Harness::GameHarness harness;
  Vantrel::Game* game = nullptr;
  double passBudget = 0.0;
  double stepBudget = 0.0;
};
