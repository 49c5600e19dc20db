#include "OS_CpuDeadline.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <ctime>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

namespace OS {
namespace {

// The timer ticks every sixteenth of the shorter limit of the deadline and
// the allowance; the deadline's handler runs at the tick that brings what it
// counted past its limit. With the timer already running, the first tick
// after an arming comes up to a tick later; with a fresh timer, one tick
// later exactly. That first tick counts nothing (it may belong to the time
// before the arming): either way the handler runs more than one limit and at
// most two ticks more after arming, an eighth over at 16 ticks a limit.
constexpr int CpuTicksPerLimit = 16;
constexpr double ShortestCpuTickSeconds = 0.001;
constexpr double LongestCpuLimitSeconds = 1e9;

int CpuTickSignal() { return SIGRTMIN + 3; }

// A thread's deadline and allowance. The signal handler reads them on the
// same thread, in the middle of whatever the thread was doing: every field
// it reads or writes is a lock-free atomic, and the whole is
// zero-initialised with no constructor or destructor, so reaching it from
// the handler runs no thread-local initialiser. Times are in nanoseconds.
struct ThreadCpuDeadline {
  std::atomic<int> armed;
  std::atomic<int> ticked;  // since arming
  std::atomic<long long> limitNs;
  std::atomic<long long> spentNs;  // since arming
  std::atomic<long long> chargedNs;  // waits charged since arming
  std::atomic<CpuDeadlineHandler> handler;
  std::atomic<void*> data;
  std::atomic<int> allowanceOpen;
  std::atomic<int> inStretch;
  std::atomic<long long> allowanceLimitNs;
  std::atomic<long long> allowanceSpentNs;
  std::atomic<CpuDeadlineHandler> allowanceHandler;
  std::atomic<void*> allowanceData;
  std::atomic<int> ticking;
  std::atomic<long long> tickNs;  // of the running timer
  std::atomic<int> made;  // 0: no timer yet, 1: made, -1: cannot be made
  timer_t timer;
  // The thread's own code alone reads these: the last arming's limit, and the
  // ticks an armed deadline and an open allowance want, each worked out when
  // a limit changes rather than at every arming.
  double armedSeconds;
  long long armedTickNs;  // with the deadline armed
  long long allowanceTickNs;  // with the deadline disarmed
};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<void*>::is_always_lock_free &&
              std::atomic<long long>::is_always_lock_free && std::atomic<CpuDeadlineHandler>::is_always_lock_free);

thread_local ThreadCpuDeadline threadCpuDeadline;

// Deletes the thread's timer when the thread ends.
struct CpuTimerRelease {
  ~CpuTimerRelease() {
    if (threadCpuDeadline.made.load() != 1) return;
    threadCpuDeadline.armed.store(0);
    threadCpuDeadline.allowanceOpen.store(0);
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

// Adds `ns` to `spent`, held a tick past `limit` so that it cannot wrap
// however long the thread runs on; answers whether it is past the limit.
bool CountPast(std::atomic<long long>& spent, long long ns, long long limit, long long tick) {
  const long long counted = std::min(spent.load() + ns, limit + tick);
  spent.store(counted);
  return counted > limit;
}

void OnCpuTick(int, siginfo_t* info, void*) {
  ThreadCpuDeadline& d = threadCpuDeadline;
  // Only this thread's own timer ticks this thread's deadline.
  if (info->si_code != SI_TIMER || info->si_value.sival_ptr != &d || d.made.load() != 1) return;
  const int savedErrno = errno;
  const bool armed = d.armed.load() != 0;
  const bool open = d.allowanceOpen.load() != 0;
  if (!armed && !open) {
    StopCpuTimer(d);
  } else {
    // A tick carries the ticks it missed while its signal waited.
    const long long tick = d.tickNs.load();
    const long long ns = tick * (1 + std::clamp<long long>(info->si_overrun, 0, CpuTicksPerLimit));
    // The first tick after an arming may be the timer's from before it, held
    // back by a late check of the thread's clock, and the ticks it missed
    // meanwhile may be older still: it counts nothing. Later ticks, and the
    // ticks they missed, all fell after the arming.
    if (armed) {
      if (d.ticked.exchange(1) == 0) {
        d.spentNs.store(0);
      } else if (CountPast(d.spentNs, ns, d.limitNs.load() - d.chargedNs.load(), tick)) {
        d.handler.load()(d.data.load());
      }
    }
    // The allowance counts on past its limit: what it counted is what its
    // owner reports. Nanoseconds in 64 bits last centuries.
    if (open && d.inStretch.load()) {
      const long long counted = d.allowanceSpentNs.load() + ns;
      d.allowanceSpentNs.store(counted);
      if (counted > d.allowanceLimitNs.load()) d.allowanceHandler.load()(d.allowanceData.load());
    }
  }
  errno = savedErrno;
}

// A child of fork has no timers: the forking thread's deadline starts over.
void ForgetCpuTimerInChild() {
  threadCpuDeadline.armed.store(0);
  threadCpuDeadline.allowanceOpen.store(0);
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

long long LimitNs(double limitSeconds) {
  return static_cast<long long>(std::min(limitSeconds, LongestCpuLimitSeconds) * 1e9);
}

// A sixteenth of the shorter of two limits (0 for none), and no shorter than
// the shortest tick.
long long TickNs(long long deadlineNs, long long allowanceNs) {
  const long long shortest = deadlineNs == 0 || (allowanceNs != 0 && allowanceNs < deadlineNs) ? allowanceNs : deadlineNs;
  return std::max(shortest / CpuTicksPerLimit, static_cast<long long>(ShortestCpuTickSeconds * 1e9));
}

// The ticks wanted with the deadline armed and without, after a limit
// changed or the allowance opened or closed.
void UpdateWantedTicks(ThreadCpuDeadline& d) {
  const long long allowanceNs =
      d.allowanceOpen.load(std::memory_order_relaxed) ? d.allowanceLimitNs.load(std::memory_order_relaxed) : 0;
  d.armedTickNs = TickNs(d.limitNs.load(std::memory_order_relaxed), allowanceNs);
  d.allowanceTickNs = TickNs(0, allowanceNs);
}

// The timer running at `tickNs`: two loads while it does, one system call
// when it must start or change.
bool KeepTicking(ThreadCpuDeadline& d, long long tickNs) {
  if (d.ticking.load(std::memory_order_relaxed) && d.tickNs.load(std::memory_order_relaxed) == tickNs) return true;
  d.tickNs.store(tickNs);
  d.ticking.store(1);
  itimerspec every{};
  every.it_interval.tv_sec = static_cast<time_t>(tickNs / 1000000000);
  every.it_interval.tv_nsec = static_cast<long>(tickNs % 1000000000);
  every.it_value = every.it_interval;
  if (timer_settime(d.timer, 0, &every, nullptr) == 0) return true;
  d.ticking.store(0);
  return false;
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
  // The first tick after the arming starts the count afresh.
  d.ticked.store(0, std::memory_order_relaxed);
  d.chargedNs.store(0, std::memory_order_relaxed);
  if (limitSeconds != d.armedSeconds) {
    d.armedSeconds = limitSeconds;
    d.limitNs.store(LimitNs(limitSeconds), std::memory_order_relaxed);
    UpdateWantedTicks(d);
  }
  // From here a tick counts against this arming instead of stopping the
  // timer; one that stopped it before is seen below.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  d.armed.store(1, std::memory_order_relaxed);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (KeepTicking(d, d.armedTickNs)) return true;
  d.armed.store(0);
  return false;
}

void DisarmCpuDeadline() {
  threadCpuDeadline.armed.store(0, std::memory_order_relaxed);
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

bool OpenCpuAllowance(double limitSeconds, CpuDeadlineHandler handler, void* data) {
  ThreadCpuDeadline& d = threadCpuDeadline;
  d.allowanceOpen.store(0, std::memory_order_relaxed);
  d.inStretch.store(0, std::memory_order_relaxed);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (!(limitSeconds > 0) || !handler || !PrepareCpuTimer(d)) return false;
  d.allowanceHandler.store(handler, std::memory_order_relaxed);
  d.allowanceData.store(data, std::memory_order_relaxed);
  d.allowanceSpentNs.store(0, std::memory_order_relaxed);
  d.allowanceLimitNs.store(LimitNs(limitSeconds), std::memory_order_relaxed);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  d.allowanceOpen.store(1, std::memory_order_relaxed);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  UpdateWantedTicks(d);
  return true;
}

void CloseCpuAllowance() {
  ThreadCpuDeadline& d = threadCpuDeadline;
  d.allowanceOpen.store(0, std::memory_order_relaxed);
  d.inStretch.store(0, std::memory_order_relaxed);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  UpdateWantedTicks(d);
}

// A stretch of an allowance that could not be opened counts nothing, and
// starts no timer.
void EnterCpuStretch() {
  ThreadCpuDeadline& d = threadCpuDeadline;
  if (!d.allowanceOpen.load(std::memory_order_relaxed)) return;
  d.inStretch.store(1, std::memory_order_relaxed);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  KeepTicking(d, d.armed.load(std::memory_order_relaxed) ? d.armedTickNs : d.allowanceTickNs);
}

void LeaveCpuStretch() {
  threadCpuDeadline.inStretch.store(0, std::memory_order_relaxed);
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

double GetCpuAllowanceSpent() { return static_cast<double>(threadCpuDeadline.allowanceSpentNs.load()) * 1e-9; }

double GetThreadCpuSeconds() {
  timespec now{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return 0.0;
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

namespace {

// The armed deadline's CPU time counted so far: nothing before its first
// tick, which starts the count.
long long DeadlineSpentNs(const ThreadCpuDeadline& d) { return d.ticked.load() ? d.spentNs.load() : 0; }

bool CountsAllowance(const ThreadCpuDeadline& d) { return d.allowanceOpen.load() && d.inStretch.load(); }

}  // namespace

// A tick may land between an addition and its look at the limit: either
// way a handler runs, and running it twice does no harm.
void ChargeCpuTime(double seconds) {
  ThreadCpuDeadline& d = threadCpuDeadline;
  if (!(seconds > 0)) return;
  // Rounded up: a wait of all that was left reaches the limit.
  const long long ns = static_cast<long long>(std::ceil(std::min(seconds, LongestCpuLimitSeconds) * 1e9));
  if (d.armed.load()) {
    const long long charged = d.chargedNs.fetch_add(ns) + ns;
    if (DeadlineSpentNs(d) + charged >= d.limitNs.load()) d.handler.load()(d.data.load());
  }
  if (CountsAllowance(d)) {
    const long long counted = d.allowanceSpentNs.fetch_add(ns) + ns;
    if (counted >= d.allowanceLimitNs.load()) d.allowanceHandler.load()(d.allowanceData.load());
  }
}

double GetCpuTimeLeft() {
  const ThreadCpuDeadline& d = threadCpuDeadline;
  long long left = -1;
  if (d.armed.load()) left = std::max(d.limitNs.load() - DeadlineSpentNs(d) - d.chargedNs.load(), 0LL);
  if (CountsAllowance(d)) {
    const long long allowance = std::max(d.allowanceLimitNs.load() - d.allowanceSpentNs.load(), 0LL);
    left = left < 0 ? allowance : std::min(left, allowance);
  }
  return left < 0 ? -1.0 : static_cast<double>(left) * 1e-9;
}

}  // namespace OS
