#include "OS_Clock.h"

#include <atomic>
#include <cmath>
#include <pthread.h>
#include <sched.h>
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

void AdvanceOnIdle(double factor) {
  if (!OnManualClock()) return;
  const double step = manualIdleStep.load() * factor;
  if (step > 0.0) AdvanceManualClock(step);
}

}  // namespace

double MonotonicMs() { return OnManualClock() ? manualNow.load() : RealMs(); }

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
    YieldThread();
    return;
  }
  timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0) {
  }
  AdvanceOnIdle(static_cast<double>(ms));
}

void SleepFractionalMs(double ms) {
  if (!(ms > 0.0)) {
    YieldThread();
    return;
  }
  const double seconds = std::floor(ms / 1000.0);
  timespec ts{static_cast<time_t>(seconds), static_cast<long>((ms - seconds * 1000.0) * 1.0e6)};
  while (nanosleep(&ts, &ts) != 0) {
  }
  AdvanceOnIdle(ms);
}

void YieldThread() {
  sched_yield();
  AdvanceOnIdle(1.0);
}

}  // namespace OS
