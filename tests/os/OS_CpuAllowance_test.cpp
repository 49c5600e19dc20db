#include "OS_CpuDeadline.h"

#include <gtest/gtest.h>
#include <time.h>

#include <atomic>

// Named apart from the deadline's tests, which share the test binary's
// unity sources.
namespace CpuAllowanceCases {
namespace {

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// How often each handler ran, and the CPU time the test had spent inside
// stretches when the allowance's first ran.
std::atomic<int> allowanceCalls{0};
std::atomic<int> deadlineCalls{0};
std::atomic<double> insideAtFirstCall{-1.0};
std::atomic<double> insideSoFar{0.0};
std::atomic<double> armedAt{0.0};
std::atomic<double> deadlineSoonest{1e9};

void RecordAllowanceCall(void*) {
  if (allowanceCalls.fetch_add(1) == 0) insideAtFirstCall.store(insideSoFar.load());
}

void RecordDeadlineCall(void*) {
  const double since = ThreadCpuSeconds() - armedAt.load();
  if (since < deadlineSoonest.load()) deadlineSoonest.store(since);
  deadlineCalls.fetch_add(1);
}

// Burns the thread's CPU for `seconds` of it, or until the allowance's
// handler has run; inside a stretch, the time is added to what the test
// counts as spent there.
void Spin(double seconds, bool inside) {
  if (inside) OS::EnterCpuStretch();
  const double start = ThreadCpuSeconds();
  const double before = insideSoFar.load();
  volatile unsigned sink = 0;
  while (ThreadCpuSeconds() - start < seconds && allowanceCalls.load() == 0) {
    for (int i = 0; i < 10000; ++i) sink = sink + static_cast<unsigned>(i);
    if (inside) insideSoFar.store(before + ThreadCpuSeconds() - start);
  }
  if (inside) OS::LeaveCpuStretch();
}

class CpuAllowanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    allowanceCalls.store(0);
    deadlineCalls.store(0);
    insideAtFirstCall.store(-1.0);
    insideSoFar.store(0.0);
    deadlineSoonest.store(1e9);
  }
  void TearDown() override {
    OS::CloseCpuAllowance();
    OS::DisarmCpuDeadline();
  }
};

constexpr double AllowanceLimit = 0.1;

// Stretches of a few ticks each, with as long between them: the time
// between never counts, and the time inside adds up over the stretches until
// the handler runs, once the count has passed the limit. The count is a
// sample: it is held to within some ticks of the time inside.
TEST_F(CpuAllowanceTest, OnlyTheTimeInsideStretchesCountsAndItAddsUp) {
  ASSERT_TRUE(OS::OpenCpuAllowance(AllowanceLimit, &RecordAllowanceCall, nullptr));
  Spin(3 * AllowanceLimit, false);
  EXPECT_EQ(allowanceCalls.load(), 0);
  EXPECT_EQ(OS::GetCpuAllowanceSpent(), 0.0);
  for (int stretch = 0; stretch < 100 && allowanceCalls.load() == 0; ++stretch) {
    Spin(AllowanceLimit / 4, true);
    Spin(AllowanceLimit / 4, false);
  }
  ASSERT_EQ(allowanceCalls.load(), 1);
  EXPECT_GT(OS::GetCpuAllowanceSpent(), AllowanceLimit);
  EXPECT_GE(insideAtFirstCall.load(), AllowanceLimit / 2);
  // Once closed, nothing counts and the handler does not run again.
  OS::CloseCpuAllowance();
  allowanceCalls.store(0);
  Spin(3 * AllowanceLimit, true);
  EXPECT_EQ(allowanceCalls.load(), 0);
}

// A deadline armed inside a stretch ticks at the allowance's shorter pace,
// and still runs its handler no sooner than its own limit after arming.
TEST_F(CpuAllowanceTest, ADeadlineArmedBesideAShorterAllowanceKeepsItsOwnLimit) {
  constexpr double DeadlineLimit = 5 * AllowanceLimit;
  ASSERT_TRUE(OS::OpenCpuAllowance(AllowanceLimit, &RecordAllowanceCall, nullptr));
  armedAt.store(ThreadCpuSeconds());
  ASSERT_TRUE(OS::ArmCpuDeadline(DeadlineLimit, &RecordDeadlineCall, nullptr));
  Spin(40 * AllowanceLimit, true);
  EXPECT_EQ(allowanceCalls.load(), 1);
  const double start = ThreadCpuSeconds();
  volatile unsigned sink = 0;
  while (deadlineCalls.load() == 0 && ThreadCpuSeconds() - start < 40 * DeadlineLimit) {
    for (int i = 0; i < 10000; ++i) sink = sink + static_cast<unsigned>(i);
  }
  EXPECT_GE(deadlineCalls.load(), 1);
  EXPECT_GE(deadlineSoonest.load(), DeadlineLimit);
}

TEST_F(CpuAllowanceTest, NoLimitOpensNothing) {
  EXPECT_FALSE(OS::OpenCpuAllowance(0, &RecordAllowanceCall, nullptr));
  EXPECT_FALSE(OS::OpenCpuAllowance(AllowanceLimit, nullptr, nullptr));
  Spin(3 * AllowanceLimit, true);
  EXPECT_EQ(allowanceCalls.load(), 0);
}

}  // namespace
}  // namespace CpuAllowanceCases
