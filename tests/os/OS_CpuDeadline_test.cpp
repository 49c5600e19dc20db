#include "OS_CpuDeadline.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// What the handler saw: how often it ran, on which thread, with which data,
// and the least CPU time of the thread between an arming made by Arm and a
// call.
struct DeadlineCalls {
  std::atomic<int> count{0};
  std::atomic<pid_t> thread{0};
  std::atomic<void*> data{nullptr};
  std::atomic<double> armedAt{0.0};
  std::atomic<double> soonest{1e9};
};
DeadlineCalls deadlineCalls;

void RecordDeadlineCall(void* data) {
  deadlineCalls.thread.store(static_cast<pid_t>(gettid()));
  deadlineCalls.data.store(data);
  const double since = ThreadCpuSeconds() - deadlineCalls.armedAt.load();
  if (since < deadlineCalls.soonest.load()) deadlineCalls.soonest.store(since);
  deadlineCalls.count.fetch_add(1);
}

// Burns the calling thread's CPU until `seconds` of it have gone or the
// handler has run `until` times; answers the CPU time spent.
double SpinCpu(double seconds, int until = 1 << 30) {
  const double start = ThreadCpuSeconds();
  volatile unsigned sink = 0;
  while (ThreadCpuSeconds() - start < seconds && deadlineCalls.count.load() < until) {
    for (int i = 0; i < 10000; ++i) sink = sink + static_cast<unsigned>(i);
  }
  return ThreadCpuSeconds() - start;
}

class CpuDeadlineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    deadlineCalls.count.store(0);
    deadlineCalls.thread.store(0);
    deadlineCalls.data.store(nullptr);
    deadlineCalls.soonest.store(1e9);
  }
  void TearDown() override { OS::DisarmCpuDeadline(); }
};

constexpr double DeadlineLimit = 0.1;

bool Arm() {
  deadlineCalls.armedAt.store(ThreadCpuSeconds());
  return OS::ArmCpuDeadline(DeadlineLimit, &RecordDeadlineCall, nullptr);
}

}  // namespace

TEST_F(CpuDeadlineTest, TheHandlerRunsOnTheArmedThreadOnceItsCpuTimeIsSpentAndAgainWhileArmed) {
  int data = 0;
  ASSERT_TRUE(OS::ArmCpuDeadline(DeadlineLimit, &RecordDeadlineCall, &data));
  const double spent = SpinCpu(40 * DeadlineLimit, 1);
  ASSERT_EQ(deadlineCalls.count.load(), 1);
  EXPECT_GE(spent, DeadlineLimit);  // never before the limit
  EXPECT_EQ(deadlineCalls.thread.load(), gettid());
  EXPECT_EQ(deadlineCalls.data.load(), &data);
  SpinCpu(40 * DeadlineLimit, 3);
  EXPECT_EQ(deadlineCalls.count.load(), 3);
}

// Each arming gets 0.6 of a limit. On a loaded host the thread's CPU clock
// can advance by a large step at once, and a step past the limit rightly
// calls the handler: what must hold is that no call comes before a whole
// limit of the thread's CPU time since its arming, and none once disarmed.
TEST_F(CpuDeadlineTest, NothingRunsWhenDisarmedOrArmedAfreshBeforeTheLimit) {
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(Arm());
    SpinCpu(0.6 * DeadlineLimit);
  }
  EXPECT_GE(deadlineCalls.soonest.load(), DeadlineLimit);
  OS::DisarmCpuDeadline();
  const int calls = deadlineCalls.count.load();
  SpinCpu(3 * DeadlineLimit);
  EXPECT_EQ(deadlineCalls.count.load(), calls);
  // The timer stopped meanwhile; a new arming starts it again.
  ASSERT_TRUE(Arm());
  SpinCpu(40 * DeadlineLimit, calls + 1);
  EXPECT_EQ(deadlineCalls.count.load(), calls + 1);
  EXPECT_GE(deadlineCalls.soonest.load(), DeadlineLimit);
}

// A tick whose signal waits (blocked here, late to be checked on a host
// whose clock ticks rarely) carries the ticks it missed; when it arrives
// after a fresh arming, none of them belong to that arming.
TEST_F(CpuDeadlineTest, TicksHeldBackPastAFreshArmingDoNotCountAgainstIt) {
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  ASSERT_TRUE(Arm());
  pthread_sigmask(SIG_BLOCK, &all, &before);
  SpinCpu(3 * DeadlineLimit);
  ASSERT_TRUE(Arm());
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  SpinCpu(40 * DeadlineLimit, 1);
  EXPECT_EQ(deadlineCalls.count.load(), 1);
  EXPECT_GE(deadlineCalls.soonest.load(), DeadlineLimit);
}

TEST_F(CpuDeadlineTest, OnlyTheArmedThreadsOwnCpuTimeCounts) {
  ASSERT_TRUE(OS::ArmCpuDeadline(DeadlineLimit, &RecordDeadlineCall, nullptr));
  // Waiting takes no CPU time; another thread's work is its own.
  usleep(static_cast<useconds_t>(3 * DeadlineLimit * 1e6));
  std::thread other([] { SpinCpu(3 * DeadlineLimit); });
  other.join();
  EXPECT_EQ(deadlineCalls.count.load(), 0);
  // A deadline armed on another thread interrupts that thread alone.
  pid_t armedOn = 0;
  std::thread armed([&armedOn] {
    armedOn = static_cast<pid_t>(gettid());
    if (OS::ArmCpuDeadline(DeadlineLimit, &RecordDeadlineCall, nullptr)) SpinCpu(40 * DeadlineLimit, 1);
    OS::DisarmCpuDeadline();
  });
  armed.join();
  EXPECT_EQ(deadlineCalls.count.load(), 1);
  EXPECT_EQ(deadlineCalls.thread.load(), armedOn);
}

TEST_F(CpuDeadlineTest, NoLimitArmsNothing) {
  EXPECT_FALSE(OS::ArmCpuDeadline(0, &RecordDeadlineCall, nullptr));
  EXPECT_FALSE(OS::ArmCpuDeadline(-1, &RecordDeadlineCall, nullptr));
  EXPECT_FALSE(OS::ArmCpuDeadline(DeadlineLimit, nullptr, nullptr));
  SpinCpu(3 * DeadlineLimit);
  EXPECT_EQ(deadlineCalls.count.load(), 0);
}
