#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace Testing {

// Waits in real time, as the mixer and the sound thread run; the bound only
// stops a test that would otherwise wait for ever.
inline bool WaitUntil(const std::function<bool()>& done) {
  const auto start = std::chrono::steady_clock::now();
  while (!done()) {
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace Testing
