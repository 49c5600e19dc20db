#include "Vantrel_StepClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Vantrel::StepClock;

constexpr double Step = StepClock::StepMs;

// One thing that happens to the clock: a pass begins at `atMs` (and should
// answer `steps`, having measured `measuredMs`), or a restart. Every pass
// that answers steps runs them all.
struct Event {
  bool restart;
  double atMs;
  int steps;
  double measuredMs;
};

Event PassAt(double atMs, int steps, double measuredMs) { return {false, atMs, steps, measuredMs}; }
Event Restart() { return {true, 0.0, 0, 0.0}; }

struct Case {
  const char* what;
  std::vector<Event> events;
};

// A pass is measured from the last pass's start, a restart drops the time
// kept and makes the next pass measure nothing, and the steps a pass answers
// are whole steps of what is kept.
TEST(StepClock, PassesAreMeasuredStartToStartAndARestartDropsTheTimeKept) {
  const Case cases[] = {
      {"the first pass measures from the start",
       {PassAt(1000.0 + Step, 1, Step), PassAt(1000.0 + 3 * Step, 2, 2 * Step)}},
      {"a pass within a millisecond of a step is one step",
       {PassAt(1000.0 + 16.0, 1, 16.0), PassAt(1000.0 + 16.0 + 17.5, 1, 17.5)}},
      {"what a pass leaves over goes to the next",
       {PassAt(1000.0 + 1.5 * Step, 1, 1.5 * Step), PassAt(1000.0 + 3 * Step, 2, 1.5 * Step)}},
      {"a stall runs four steps and owes nothing",
       {PassAt(6000.0, 4, 5000.0), PassAt(6000.0 + Step, 1, Step)}},
      {"after a restart the next pass measures nothing and the kept time is gone",
       {PassAt(1000.0 + 2.7 * Step, 2, 2.7 * Step), Restart(), PassAt(1100.0, 0, 0.0),
        PassAt(1100.0 + 0.5 * Step, 0, 0.5 * Step), PassAt(1100.0 + Step, 1, 0.5 * Step)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StepClock clock;
    clock.Start(1000.0);
    std::uint64_t run = 0;
    for (const Event& event : c.events) {
      if (event.restart) {
        clock.Restart();
        EXPECT_TRUE(clock.IsRestarted());
        EXPECT_FALSE(clock.HasStepSinceRestart());
        continue;
      }
      SCOPED_TRACE(event.atMs);
      const int steps = clock.BeginPass(event.atMs);
      EXPECT_FALSE(clock.IsRestarted());
      EXPECT_EQ(steps, event.steps);
      EXPECT_NEAR(clock.GetLastPassMs(), event.measuredMs, 1e-9);
      for (int i = 0; i < steps; ++i) clock.StepRan();
      run += static_cast<std::uint64_t>(steps);
      EXPECT_EQ(clock.GetPassSteps(), steps);
      EXPECT_EQ(clock.GetStepsRun(), run);
    }
  }
}

// The game restarts the clock from inside a step (a level change, a load):
// the step counts, so the new level has something to draw, and the pass ends.
TEST(StepClock, AStepThatRestartsStillCountsAndTheNextPassRunsNone) {
  StepClock clock;
  clock.Start(0.0);
  ASSERT_EQ(clock.BeginPass(3 * Step), 3);
  clock.StepRan();
  clock.Restart();
  clock.StepRan();
  EXPECT_TRUE(clock.IsRestarted());
  EXPECT_TRUE(clock.HasStepSinceRestart());
  EXPECT_EQ(clock.GetPassSteps(), 2);
  EXPECT_EQ(clock.BeginPass(10 * Step), 0);
  EXPECT_EQ(clock.GetPassSteps(), 0);
  EXPECT_EQ(clock.GetStepsRun(), 2u);
  EXPECT_TRUE(clock.HasStepSinceRestart());
}

TEST(StepClock, StartForgetsEverything) {
  StepClock clock;
  clock.Start(0.0);
  clock.BeginPass(2.5 * Step);
  clock.StepRan();
  clock.Restart();
  clock.Start(500.0);
  EXPECT_FALSE(clock.IsRestarted());
  EXPECT_FALSE(clock.HasStepSinceRestart());
  EXPECT_EQ(clock.GetKeptMs(), 0.0);
  EXPECT_EQ(clock.GetStepsRun(), 0u);
  EXPECT_EQ(clock.BeginPass(500.0 + Step), 1);
  EXPECT_NEAR(clock.GetLastPassMs(), Step, 1e-9);
}

}  // namespace
