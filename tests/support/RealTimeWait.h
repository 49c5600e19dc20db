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

// How long a wait for something that must not come (an event, a byte, a
// report) lets pass before the test looks. It is short: on a slow machine it
// can only let a fault go unseen, never fail a sound build.
constexpr std::chrono::milliseconds NothingComesWait{100};

// The real pause after each try of a wait on a peer: time for another thread
// or process to run and for what it sends to come in.
constexpr std::chrono::milliseconds PeerPause{2};

// Runs `step` while `done` does not hold, `pause` of real time after each
// run: passes of a game or updates of a network manager that wait for a peer,
// a poll of sessions. False when `done` still does not hold after `bound`:
// the shared one, or a multiple of it for a wait that outlasts other waits.
inline bool StepUntil(const std::function<void()>& step, const std::function<bool()>& done,
                      std::chrono::milliseconds bound = WaitBound, std::chrono::milliseconds pause = PeerPause) {
  const auto start = std::chrono::steady_clock::now();
  while (!done()) {
    if (std::chrono::steady_clock::now() - start > bound) return false;
    step();
    if (pause.count() > 0) std::this_thread::sleep_for(pause);
  }
  return true;
}

// Runs `step` for NothingComesWait, `pause` after each run, for a test that
// then checks that nothing came.
inline void StepWhileNothingComes(const std::function<void()>& step, std::chrono::milliseconds pause = PeerPause) {
  StepUntil(step, [] { return false; }, NothingComesWait, pause);
}

// Waits in real time, as the mixer, the sound thread or another process
// runs; false when `done` still does not hold after the shared bound.
inline bool WaitUntil(const std::function<bool()>& done) {
  return StepUntil([] {}, done, WaitBound, std::chrono::milliseconds(1));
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
