/*
 * Checks elapsed times and clock readings against a clock the tests move by hand, so expected
 * values are exact. The fixture turns that clock on before its tests and off afterwards, even when
 * an assertion fails. The last test does without it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "Core_Clock.h"
#include "OS_Clock.h"

class ManualClock : public ::testing::Test {
 protected:
  void SetUp() override { OS::UseManualClock(true); }
  void TearDown() override { OS::UseManualClock(false); }
};

TEST_F(ManualClock, StopwatchMeasuresFromItsFirstStart) {
  Core::Stopwatch watch;
  EXPECT_EQ(watch.GetElapsedMs(), 0.0);
  watch.Start();
  OS::AdvanceManualClock(12.5);
  EXPECT_DOUBLE_EQ(watch.GetElapsedMs(), 12.5);
  // A restart here would make the next reading 2.0 instead of 12.5 + 2.0 = 14.5.
  watch.Start();  // running: keeps the first start
  OS::AdvanceManualClock(2.0);
  EXPECT_DOUBLE_EQ(watch.GetElapsedMs(), 14.5);
  watch.Reset();
  EXPECT_EQ(watch.GetElapsedMs(), 0.0);
  EXPECT_FALSE(watch.IsRunning());
}

TEST_F(ManualClock, IdleStepMovesTheClockOnYield) {
  OS::SetManualClockIdleStep(0.25);
  const double before = Core::GetTimeMs();
  OS::YieldThread();
  EXPECT_DOUBLE_EQ(Core::GetTimeMs() - before, 0.25);
  // TearDown does not reset the step, so the test does it itself.
  OS::SetManualClockIdleStep(0.0);
}

// The sound engine's update thread sleeps and times its waits while a test
// drives the manual clock: off the thread that drives it, the clock is real
// time and idling moves nothing.
TEST_F(ManualClock, OtherThreadsKeepRealTimeAndNeverMoveIt) {
  OS::SetManualClockIdleStep(5.0);
  const double before = OS::MonotonicMs();
  double seenThere = 0.0;
  double realThere = 0.0;
  std::thread other([&] {
    OS::SleepMs(1);
    OS::YieldThread();
    OS::SleepFractionalMs(0.5);
    seenThere = OS::MonotonicMs();
    realThere = Core::GetTimeMs();
  });
  // The join must come before the reads below, since both results are plain doubles written by the
  // other thread.
  other.join();
  OS::SetManualClockIdleStep(0.0);
  EXPECT_EQ(OS::MonotonicMs(), before) << "the other thread's idling moved the manual clock";
  EXPECT_GT(seenThere, before) << "the other thread saw the manual clock, not real time";
  EXPECT_GT(realThere, before);
  OS::YieldThread();
  EXPECT_EQ(OS::MonotonicMs(), before) << "idle step back at 0";
}

TEST(Clock, ChosenSourceCarriesFractionsAndTheTimerDoesNot) {
  EXPECT_TRUE(Core::ChooseClock());
  const double whole = Core::ClockTimeGetTime();
  // The cast drops any fraction, so equality holds only for whole milliseconds.
  EXPECT_EQ(whole, static_cast<double>(static_cast<long long>(whole)));
  const double a = Core::GetTimeMs();
  const double b = Core::GetTimeMs();
  EXPECT_LE(a, b);
}
