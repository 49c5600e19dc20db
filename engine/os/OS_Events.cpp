#include "OS_Events.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "OS_Backend.h"
#include "OS_WindowSystem.h"

namespace OS {
namespace {

std::atomic<bool> quitPosted{false};
std::atomic<int> terminationSignals{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

// Runs as a signal handler: lock-free atomics, write and _exit alone.
void OnTerminationSignal(int signal) {
  if (terminationSignals.fetch_add(1) == 0) {
    PostQuit();
    return;
  }
  static constexpr char Line[] = "a second termination signal: ending at once\n";
  const ssize_t written = write(STDERR_FILENO, Line, sizeof Line - 1);
  static_cast<void>(written);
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

void HandleTerminationSignals() {
  static const bool handled = [] {
    HandleUnlessIgnored(SIGTERM);
    HandleUnlessIgnored(SIGINT);
    return true;
  }();
  static_cast<void>(handled);
}

}  // namespace OS
