#include "OS_Events.h"

#include <semaphore.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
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
std::atomic<int> terminationSignals{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

// The watchdog's side of an end from outside. The semaphore is what a signal
// handler may post; the watchdog thread is the only one that waits on it.
struct Watchdog {
  sem_t asked;
  std::atomic<bool> ready{false};
  std::atomic<bool> armed{false};
  std::atomic<int> lateStatus{1};
  long graceMs = EndGraceMs;
  // Made before the thread starts: once the grace is out the process may be
  // anywhere, a lock of the heap's held included, so the line allocates nothing.
  char line[512] = {};
  std::size_t lineLength = 0;
};

Watchdog watchdog;

long ReadGraceMs() {
  const char* text = std::getenv("ZEPT_END_GRACE_MS");
  if (!text || !*text) return EndGraceMs;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  return errno == 0 && *end == '\0' && value > 0 ? value : EndGraceMs;
}

void WriteAll(const char* text, std::size_t length) {
  while (length > 0) {
    const ssize_t written = write(STDERR_FILENO, text, length);
    if (written <= 0) return;
    text += written;
    length -= static_cast<std::size_t>(written);
  }
}

// Waits for the first end from outside, then for the grace by the monotonic
// clock, which a suspended machine does not advance. A process that ends in
// order takes this thread with it before the grace is out.
void WatchTheEnd() {
  while (!watchdog.armed.load()) {
    if (sem_wait(&watchdog.asked) != 0 && errno != EINTR) return;
  }
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += watchdog.graceMs / 1000;
  deadline.tv_nsec += (watchdog.graceMs % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_nsec -= 1000000000L;
    ++deadline.tv_sec;
  }
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
  WriteAll(watchdog.line, watchdog.lineLength);
  _exit(watchdog.lateStatus.load());
}

void StartWatchdog() {
  watchdog.graceMs = ReadGraceMs();
  const int length = std::snprintf(watchdog.line, sizeof watchdog.line,
                                   "%s: the game did not end within %ld ms of being asked to; ending at once\n",
                                   ExecutableName().c_str(), watchdog.graceMs);
  watchdog.lineLength = length < 0 ? 0 : std::min(static_cast<std::size_t>(length), sizeof watchdog.line - 1);
  if (sem_init(&watchdog.asked, 0, 0) != 0) return;
  try {
    std::thread(&WatchTheEnd).detach();
  } catch (const std::system_error&) {
    return;
  }
  watchdog.ready.store(true);
}

// Runs as a signal handler: lock-free atomics, sem_post, write and _exit alone.
void OnTerminationSignal(int signal) {
  if (terminationSignals.fetch_add(1) == 0) {
    PostEndFromOutside(128 + signal);
    return;
  }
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

// The first ask decides the late status and starts the grace; a later one
// only posts the quit again.
void PostEndFromOutside(int lateStatus) {
  PostQuit();
  if (watchdog.armed.exchange(true)) return;
  watchdog.lateStatus.store(lateStatus);
  if (watchdog.ready.load()) sem_post(&watchdog.asked);
}

bool IsEndingFromOutside() { return watchdog.armed.load(); }

void EndProcessIfDisplayLost(int status) {
  if (!GetWindowSystem().IsDisplayLost()) return;
  std::fflush(nullptr);
  _exit(status);
}

void HandleTerminationSignals() {
  static const bool handled = [] {
    StartWatchdog();
    HandleUnlessIgnored(SIGTERM);
    HandleUnlessIgnored(SIGINT);
    HandleUnlessIgnored(SIGHUP);
    signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  static_cast<void>(handled);
}

}  // namespace OS
