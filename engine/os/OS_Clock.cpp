#include "OS_Clock.h"

#include <atomic>
#include <cmath>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <time.h>

namespace OS {
namespace {

std::atomic<bool> manualEnabled{false};
std::atomic<double> manualNow{0.0};
std::atomic<double> manualIdleStep{0.0};
// The thread that switched the manual clock on drives it; every other thread
// (the sound engine's update thread, the network threads) keeps real time, so
// that neither its sleeps move the driven clock nor its timed waits depend on
// a clock that only the test moves.
std::atomic<pthread_t> manualOwner{};

bool OnManualClock() { return manualEnabled.load() && pthread_equal(manualOwner.load(), pthread_self()); }

double RealMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1.0e6;
}

// Sleeps for `ts` with the thread's timer slack at its least. With the
// default slack (50 us) the kernel may end a sleep that much late to batch
// wake-ups, and a zero-length sleep lasts about that long: the frame limiter
// sleeps to a deadline and then polls with zero-length sleeps, and both must
// end on time. The slack is the thread's own and stays set: a thread that
// sleeps this way wants its other timed waits on time as well, and setting it
// around every sleep tripled the system calls of the limiter's polling, each
// of which costs a frame a few microseconds.
void SleepOnTime(timespec ts) {
  thread_local bool slackAtLeast = false;
  if (!slackAtLeast) {
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    slackAtLeast = true;
  }
  while (nanosleep(&ts, &ts) != 0) {
  }
}

void AdvanceOnIdle(double factor) {
  if (!OnManualClock()) return;
  const double step = manualIdleStep.load() * factor;
  if (step > 0.0) AdvanceManualClock(step);
}

}  // namespace

double MonotonicMs() { return OnManualClock() ? manualNow.load() : RealMs(); }

double RealMonotonicMs() { return RealMs(); }

void UseManualClock(bool enabled) {
  if (enabled) manualOwner.store(pthread_self());
  if (enabled && !manualEnabled.load()) manualNow.store(RealMs());
  manualEnabled.store(enabled);
}

bool IsManualClock() { return manualEnabled.load(); }

void AdvanceManualClock(double ms) {
  double now = manualNow.load();
  while (!manualNow.compare_exchange_weak(now, now + ms)) {
  }
}

void SetManualClock(double ms) { manualNow.store(ms); }

void SetManualClockIdleStep(double ms) { manualIdleStep.store(ms); }

void SleepMs(int ms) {
  if (ms <= 0) {
    SleepZero();
    return;
  }
  timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0) {
  }
  AdvanceOnIdle(static_cast<double>(ms));
}

void SleepFractionalMs(double ms) {
  if (!(ms > 0.0)) {
    SleepZero();
    return;
  }
  const double seconds = std::floor(ms / 1000.0);
  SleepOnTime(timespec{static_cast<time_t>(seconds), static_cast<long>((ms - seconds * 1000.0) * 1.0e6)});
  AdvanceOnIdle(ms);
}

// A zero-length sleep gives the processor to whatever is waiting for it and
// takes it back at once. sched_yield does not: the scheduler then puts the
// caller behind every runnable thread on its processor, niced ones included,
// for up to a whole time slice (3 ms measured under a parallel build), while
// a sleeper that wakes takes its processor back from them.
void SleepZero() {
  SleepOnTime(timespec{0, 0});
  AdvanceOnIdle(1.0);
}

void YieldThread() {
  sched_yield();
  AdvanceOnIdle(1.0);
}

}  // namespace OS
