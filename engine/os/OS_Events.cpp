#include "OS_Events.h"

#include <atomic>

#include "OS_Backend.h"
#include "OS_WindowSystem.h"

namespace OS {
namespace {

std::atomic<bool> quitPosted{false};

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

}  // namespace OS
