#include "OS_CpuDeadline.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

namespace OS {
namespace {

// The handler runs at the tick that brings the count past StaleTicks +
// CpuTicksPerLimit. With the timer already running, the first tick after an
// arming comes up to a tick later; with a fresh timer, one tick later
// exactly: either way the handler runs more than one limit and at most
// (CpuTicksPerLimit + 2) / CpuTicksPerLimit of it after arming, an eighth
// over at 16 ticks.
constexpr int CpuTicksPerLimit = 16;
// Ticks counted after an arming that may have fallen before it.
constexpr int StaleTicks = 1;
constexpr double ShortestCpuTickSeconds = 0.001;
constexpr double LongestCpuLimitSeconds = 1e9;

int CpuTickSignal() { return SIGRTMIN + 3; }

// A thread's deadline. The signal handler reads it on the same thread, in
// the middle of whatever the thread was doing: every field it reads or
// writes is a lock-free atomic, and the whole is zero-initialised with no
// constructor or destructor, so reaching it from the handler runs no
// thread-local initialiser.
struct ThreadCpuDeadline {
  std::atomic<int> armed;
  std::atomic<int> ticks;  // since arming
  std::atomic<int> ticking;
  std::atomic<CpuDeadlineHandler> handler;
  std::atomic<void*> data;
  std::atomic<int> made;  // 0: no timer yet, 1: made, -1: cannot be made
  timer_t timer;
  long long tickNs;  // of the running timer; only the thread's own code reads it
};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<void*>::is_always_lock_free &&
              std::atomic<CpuDeadlineHandler>::is_always_lock_free);

thread_local ThreadCpuDeadline threadCpuDeadline;

// Deletes the thread's timer when the thread ends.
struct CpuTimerRelease {
  ~CpuTimerRelease() {
    if (threadCpuDeadline.made.load() != 1) return;
    threadCpuDeadline.armed.store(0);
    threadCpuDeadline.made.store(0);
    threadCpuDeadline.ticking.store(0);
    timer_delete(threadCpuDeadline.timer);
  }
};
thread_local CpuTimerRelease cpuTimerRelease;

void StopCpuTimer(ThreadCpuDeadline& d) {
  d.ticking.store(0);
  const itimerspec stop{};
  timer_settime(d.timer, 0, &stop, nullptr);
}

void OnCpuTick(int, siginfo_t* info, void*) {
  ThreadCpuDeadline& d = threadCpuDeadline;
  // Only this thread's own timer ticks this thread's deadline.
  if (info->si_code != SI_TIMER || info->si_value.sival_ptr != &d || d.made.load() != 1) return;
  const int savedErrno = errno;
  if (!d.armed.load()) {
    StopCpuTimer(d);
  } else {
    // The first tick after an arming may be the timer's from before it, held
    // back by a late check of the thread's clock, and the ticks it missed
    // meanwhile may be older still: it counts as one tick that may be stale.
    // Later ticks, and the ticks they missed, all fell after the arming.
    const int ticks = d.ticks.load();
    const int missed = ticks == 0 ? 0 : std::clamp(info->si_overrun, 0, CpuTicksPerLimit);
    const int counted = std::min(ticks + 1 + missed, StaleTicks + CpuTicksPerLimit + 1);
    d.ticks.store(counted);
    if (counted > StaleTicks + CpuTicksPerLimit) d.handler.load()(d.data.load());
  }
  errno = savedErrno;
}

// A child of fork has no timers: the forking thread's deadline starts over.
void ForgetCpuTimerInChild() {
  threadCpuDeadline.armed.store(0);
  threadCpuDeadline.ticking.store(0);
  threadCpuDeadline.made.store(0);
}

// The handler is the process's; the signal must be free when it is put in.
bool InstallCpuTickHandler() {
  static std::once_flag once;
  static bool installed = false;
  std::call_once(once, [] {
    struct sigaction previous {};
    if (sigaction(CpuTickSignal(), nullptr, &previous) != 0) return;
    const bool free = (previous.sa_flags & SA_SIGINFO) == 0 &&
                      (previous.sa_handler == SIG_DFL || previous.sa_handler == SIG_IGN);
    if (!free) return;
    struct sigaction action {};
    action.sa_sigaction = &OnCpuTick;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    installed = sigaction(CpuTickSignal(), &action, nullptr) == 0 &&
                pthread_atfork(nullptr, nullptr, &ForgetCpuTimerInChild) == 0;
  });
  return installed;
}

// The calling thread's timer on its own CPU clock, made at its first arming.
bool PrepareCpuTimer(ThreadCpuDeadline& d) {
  const int made = d.made.load();
  if (made != 0) return made == 1;
  sigevent event{};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = CpuTickSignal();
  event.sigev_value.sival_ptr = &d;
#ifdef sigev_notify_thread_id
  event.sigev_notify_thread_id = gettid();
#else
  event._sigev_un._tid = gettid();
#endif
  if (!InstallCpuTickHandler() || timer_create(CLOCK_THREAD_CPUTIME_ID, &event, &d.timer) != 0) {
    d.made.store(-1);
    return false;
  }
  (void)&cpuTimerRelease;
  sigset_t own;
  sigemptyset(&own);
  sigaddset(&own, CpuTickSignal());
  pthread_sigmask(SIG_UNBLOCK, &own, nullptr);
  d.made.store(1);
  return true;
}

}  // namespace

// Only the thread's own signal handler reads the deadline, so the stores
// need no order among processors, only the compiler's program order, which
// the signal fences keep: arming is a few plain stores.
bool ArmCpuDeadline(double limitSeconds, CpuDeadlineHandler handler, void* data) {
  ThreadCpuDeadline& d = threadCpuDeadline;
  d.armed.store(0, std::memory_order_relaxed);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (!(limitSeconds > 0) || !handler || !PrepareCpuTimer(d)) return false;
  d.handler.store(handler, std::memory_order_relaxed);
  d.data.store(data, std::memory_order_relaxed);
  d.ticks.store(0, std::memory_order_relaxed);
  const double tickSeconds = std::max(std::min(limitSeconds, LongestCpuLimitSeconds) / CpuTicksPerLimit, ShortestCpuTickSeconds);
  const auto tickNs = static_cast<long long>(tickSeconds * 1e9);
  // From here a tick counts against this arming instead of stopping the
  // timer; one that stopped it before is seen below.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  d.armed.store(1, std::memory_order_relaxed);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (d.ticking.load(std::memory_order_relaxed) && d.tickNs == tickNs) return true;
  d.tickNs = tickNs;
  d.ticking.store(1);
  itimerspec every{};
  every.it_interval.tv_sec = static_cast<time_t>(tickNs / 1000000000);
  every.it_interval.tv_nsec = static_cast<long>(tickNs % 1000000000);
  every.it_value = every.it_interval;
  if (timer_settime(d.timer, 0, &every, nullptr) == 0) return true;
  d.armed.store(0);
  d.ticking.store(0);
  return false;
}

void DisarmCpuDeadline() {
  threadCpuDeadline.armed.store(0, std::memory_order_relaxed);
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

}  // namespace OS
