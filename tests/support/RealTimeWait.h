#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace Testing {

// How long a test waits in real time for another thread, a process, a peer
// or a device to do what it must before the wait counts as failed. The bound
// only stops a broken build from waiting for ever: it lies far past what the
// slowest or busiest machine takes, so that no machine's pace decides a
// result. A wait for something that must not come is short, and says so.
constexpr std::chrono::milliseconds WaitBound{60000};
constexpr int WaitBoundMs = static_cast<int>(WaitBound.count());

// Waits in real time, as the mixer and the sound thread run; false when
// `done` still does not hold after the bound.
inline bool WaitUntil(const std::function<bool()>& done) {
  const auto start = std::chrono::steady_clock::now();
  while (!done()) {
    if (std::chrono::steady_clock::now() - start > WaitBound) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Runs `pass` while `done` does not hold: passes of a game or a GUI that
// wait for what the display server delivers in its own time, or for game
// time to pass. It gives up only after both `passes` passes and the shared
// bound, so that neither a slow pass nor a slow server ends the wait. False
// when `done` never held.
inline bool PassUntil(const std::function<void()>& pass, const std::function<bool()>& done, int passes = 120) {
  const auto start = std::chrono::steady_clock::now();
  for (int made = 0; !done(); ++made) {
    if (made >= passes && std::chrono::steady_clock::now() - start > WaitBound) return false;
    pass();
  }
  return true;
}

}  // namespace Testing
