#include "OS_Events.h"

#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <thread>

#include "OS_Backend.h"
#include "OS_Path.h"
#include "OS_WindowSystem.h"

namespace OS {
namespace {

std::atomic<bool> quitPosted{false};
// The first termination signal taken, 0 before one.
std::atomic<int> firstTerminationSignal{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

constexpr std::int64_t NsPerMs = 1000000;
constexpr std::int64_t NsPerSecond = 1000000000;

std::int64_t ToNs(const timespec& time) { return std::int64_t{time.tv_sec} * NsPerSecond + time.tv_nsec; }

timespec ToTimespec(std::int64_t ns) {
  timespec time{};
  time.tv_sec = static_cast<time_t>(ns / NsPerSecond);
  time.tv_nsec = static_cast<long>(ns % NsPerSecond);
  return time;
}

// Nanoseconds of a bound in seconds: none for what is no number or below
// zero, a century (never met) at most.
std::int64_t SecondsToNs(double seconds) {
  constexpr double Century = 100.0 * 365 * 24 * 3600;
  if (!(seconds >= 0.0)) return 0;
  return static_cast<std::int64_t>(std::min(seconds, Century) * NsPerSecond);
}

std::int64_t NowNs(clockid_t clock) {
  timespec now{};
  return clock_gettime(clock, &now) == 0 ? ToNs(now) : -1;
}

// One line the watchdog may end the process with. Made before the watchdog
// can need it: once a bound is out the process may be anywhere, a lock of
// the heap's held included, so the line allocates nothing.
struct EndLine {
  char text[256] = {};
  std::size_t length = 0;

  void Format(const char* format, double seconds) {
    const int made = std::snprintf(text, sizeof text, format, ExecutableName().c_str(), seconds);
    length = made < 0 ? 0 : std::min(static_cast<std::size_t>(made), sizeof text - 1);
  }
};

// What the main thread may spend of one stretch of the end before the
// watchdog ends the process: of its CPU time, counted on `clock` from
// `startCpuNs`, and of the wall clock from `startNs`, with the line each
// bound ends it with. Written whole before the flag that says it is under
// way (`armed` for the pass, `exitBegun` for the exit).
struct Stretch {
  std::atomic<clockid_t> clock{CLOCK_MONOTONIC};
  std::atomic<bool> counted{false};
  std::atomic<std::int64_t> startCpuNs{0};
  std::atomic<std::int64_t> cpuNs{0};
  std::atomic<std::int64_t> startNs{0};
  EndLine pastCpu;
  EndLine pastWall;
};

// The watchdog's side of an end from outside. The semaphore is what a signal
// handler may post; the watchdog thread is the only one that waits on it.
struct Watchdog {
  sem_t asked;
  std::atomic<bool> ready{false};
  std::atomic<int> asks{0};
  // The first ask's status, set before `armed` says so.
  std::atomic<int> lateStatus{1};
  std::atomic<bool> armed{false};
  std::int64_t graceNs = EndGraceMs * NsPerMs;
  // The main loop's thread, where one is watched, and its bound on the pass
  // under way.
  std::atomic<bool> loopWatched{false};
  std::atomic<clockid_t> loopClock{CLOCK_MONOTONIC};
  std::atomic<std::int64_t> loopCpuNs{0};
  // From the first ask until the exit begins, and from the exit's start.
  Stretch pass;
  Stretch exit;
  std::atomic<bool> exitBegun{false};
};

Watchdog watchdog;

static_assert(std::atomic<std::int64_t>::is_always_lock_free && std::atomic<clockid_t>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

// Milliseconds from the environment variable `name`, or `otherwise` where it
// is unset or not a positive number.
long ReadMs(const char* name, long otherwise) {
  const char* text = std::getenv(name);
  if (!text || !*text) return otherwise;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  return errno == 0 && *end == '\0' && value > 0 ? value : otherwise;
}

long ReadGraceMs() { return ReadMs("ZEPT_END_GRACE_MS", EndGraceMs); }

// The CPU bound the main thread gives a stretch, or the one
// ZEPT_END_CPU_MS sets for both, read once.
std::int64_t CpuBoundNs(double cpuSeconds) {
  static const long setMs = ReadMs("ZEPT_END_CPU_MS", 0);
  return setMs > 0 ? setMs * NsPerMs : SecondsToNs(cpuSeconds);
}

void WriteAll(const char* text, std::size_t length) {
  while (length > 0) {
    const ssize_t written = write(STDERR_FILENO, text, length);
    if (written <= 0) return;
    text += written;
    length -= static_cast<std::size_t>(written);
  }
}

[[noreturn]] void EndWith(const EndLine& line) {
  WriteAll(line.text, line.length);
  _exit(watchdog.lateStatus.load());
}

// By the monotonic clock, which a suspended machine does not advance.
void SleepUntil(std::int64_t ns) {
  const timespec until = ToTimespec(ns);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

// Ends the process where `stretch` is past a bound; else answers how long
// the watchdog may sleep before one can be. A thread's CPU clock runs no
// faster than the wall clock, so a sleep of what is left of the CPU bound
// never sleeps past it: each wake-up finds at least the time slept gone
// from either bound, and a busy machine costs a few more of them. A CPU
// clock that cannot be read (the thread gone in the process's last
// moments) leaves the wall bound alone to end it.
std::int64_t CheckStretch(const Stretch& stretch, std::int64_t now) {
  std::int64_t left = stretch.startNs.load() + watchdog.graceNs - now;
  if (left <= 0) EndWith(stretch.pastWall);
  if (!stretch.counted.load()) return left;
  const std::int64_t cpuNow = NowNs(stretch.clock.load());
  if (cpuNow < 0) return left;
  const std::int64_t cpuLeft = stretch.cpuNs.load() - (cpuNow - stretch.startCpuNs.load());
  if (cpuLeft <= 0) EndWith(stretch.pastCpu);
  return std::min(left, cpuLeft);
}

// Sleeps until the first end from outside, then watches the pass under way
// until the exit begins, and the exit from then on. A process that ends in
// order takes this thread with it.
void WatchTheEnd() {
  while (!watchdog.armed.load()) {
    if (sem_wait(&watchdog.asked) != 0 && errno != EINTR) return;
  }
  constexpr std::int64_t ShortestSleepNs = NsPerMs;
  for (;;) {
    const std::int64_t now = NowNs(CLOCK_MONOTONIC);
    const Stretch& watched = watchdog.exitBegun.load() ? watchdog.exit : watchdog.pass;
    SleepUntil(now + std::max(CheckStretch(watched, now), ShortestSleepNs));
  }
}

// Starts a stretch now on the watched thread's clock, where it can be read.
// Safe from a signal handler.
void StartStretch(Stretch& stretch, bool counted, clockid_t clock, std::int64_t cpuNs) {
  const std::int64_t startCpu = counted ? NowNs(clock) : -1;
  stretch.clock.store(clock);
  stretch.startCpuNs.store(startCpu);
  stretch.cpuNs.store(cpuNs);
  stretch.startNs.store(NowNs(CLOCK_MONOTONIC));
  stretch.counted.store(startCpu >= 0);
}

// The calling thread's CPU clock, as another thread reads it.
bool OwnCpuClock(clockid_t& clock) { return pthread_getcpuclockid(pthread_self(), &clock) == 0; }

// Runs as a signal handler: lock-free atomics, sem_post, write and _exit alone.
void OnTerminationSignal(int signal) {
  int first = 0;
  if (firstTerminationSignal.compare_exchange_strong(first, signal)) {
    PostEndFromOutside(128 + signal);
    return;
  }
  if (signal != first) return;
  static constexpr char Line[] = "a second termination signal: ending at once\n";
  WriteAll(Line, sizeof Line - 1);
  _exit(128 + signal);
}

void HandleUnlessIgnored(int signal) {
  struct sigaction current {};
  if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = &OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

}  // namespace

bool PumpEvents() {
  WindowSystem& windows = GetWindowSystem();
  windows.BeginEventPump();
  for (;;) {
    // Checked before every event: a close handler that posts the quit ends
    // this same pump, as the message loop it stands in for would.
    if (quitPosted.exchange(false)) return false;
    if (!windows.DispatchNextEvent()) return true;
  }
}

void PostQuit() { quitPosted.store(true); }

bool IsQuitPending() { return quitPosted.load(); }

// The first ask decides the late status and starts the watch of the pass
// under way; a later one only posts the quit again.
void PostEndFromOutside(int lateStatus) {
  PostQuit();
  if (watchdog.asks.fetch_add(1) != 0) return;
  watchdog.lateStatus.store(lateStatus);
  StartStretch(watchdog.pass, watchdog.loopWatched.load(), watchdog.loopClock.load(), watchdog.loopCpuNs.load());
  watchdog.armed.store(true);
  if (watchdog.ready.load()) sem_post(&watchdog.asked);
}

bool IsEndingFromOutside() { return watchdog.asks.load() > 0; }

void EndProcessIfDisplayLost(int status) {
  if (!GetWindowSystem().IsDisplayLost()) return;
  std::fflush(nullptr);
  _exit(status);
}

void WatchMainLoop(double cpuSeconds) {
  clockid_t clock = CLOCK_MONOTONIC;
  if (!OwnCpuClock(clock)) return;
  const std::int64_t cpuNs = CpuBoundNs(cpuSeconds);
  watchdog.pass.pastCpu.Format(
      "%s: the game's pass under way ran past %.1f s of CPU time after it was asked to end; ending at once\n",
      static_cast<double>(cpuNs) / NsPerSecond);
  watchdog.loopClock.store(clock);
  watchdog.loopCpuNs.store(cpuNs);
  watchdog.loopWatched.store(true);
}

void BeginExit(double cpuSeconds) {
  clockid_t clock = CLOCK_MONOTONIC;
  const bool counted = OwnCpuClock(clock);
  const std::int64_t cpuNs = CpuBoundNs(cpuSeconds);
  watchdog.exit.pastCpu.Format("%s: the game's exit ran past %.1f s of CPU time; ending at once\n",
                               static_cast<double>(cpuNs) / NsPerSecond);
  StartStretch(watchdog.exit, counted, clock, cpuNs);
  watchdog.exitBegun.store(true);
}

// The lines of the CPU bounds are made as the main thread gives them.
void StartWatchdog() {
  static const bool started = [] {
    watchdog.graceNs = ReadGraceMs() * NsPerMs;
    const double grace = static_cast<double>(watchdog.graceNs) / NsPerSecond;
    watchdog.pass.pastWall.Format(
        "%s: the game did not begin its exit within %.1f s of being asked to end; ending at once\n", grace);
    watchdog.exit.pastWall.Format("%s: the game's exit did not end within %.1f s; ending at once\n", grace);
    if (sem_init(&watchdog.asked, 0, 0) != 0) return false;
    // Ready before the thread looks: an ask that comes between its look and
    // its wait then posts what the wait takes.
    watchdog.ready.store(true);
    try {
      std::thread(&WatchTheEnd).detach();
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }();
  static_cast<void>(started);
}

void HandleTerminationSignals() {
  static const bool handled = [] {
    HandleUnlessIgnored(SIGTERM);
    HandleUnlessIgnored(SIGINT);
    HandleUnlessIgnored(SIGHUP);
    return true;
  }();
  static_cast<void>(handled);
}

void IgnoreBrokenPipes() { signal(SIGPIPE, SIG_IGN); }

}  // namespace OS
