/*
 * Settles a thread count from a setting or the cores, then spreads indexed work over that many
 * threads. They share one atomic counter that deals out indices and one flag that ends the dealing
 * after a failure. Both are locals of the call, so the helpers must be joined before it returns.
 */
#include "AssetGen_Workers.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

#include "OS_Thread.h"

namespace AssetGen {
namespace {

constexpr unsigned MostNamedWorkers = 64;

}  // namespace

bool ChooseWorkerCount(const char* setting, unsigned cores, unsigned& count) {
  if (!setting || !*setting) {
    count = std::clamp(cores, 1u, MostWorkers);
    return true;
  }
  // Digits alone: strtoul would take a sign or leading spaces.
  for (const char* c = setting; *c; ++c) {
    if (*c < '0' || *c > '9') return false;
  }
  // strtoul reports overflow through errno and never clears it, so a stale error would reject a
  // good number.
  errno = 0;
  char* end = nullptr;
  const unsigned long named = std::strtoul(setting, &end, 10);
  if (errno != 0 || *end != '\0' || named < 1 || named > MostNamedWorkers) return false;
  count = static_cast<unsigned>(named);
  return true;
}

bool ChooseWorkerCount(const char* setting, unsigned& count) {
  return ChooseWorkerCount(setting, OS::CountUsableCores(), count);
}

bool RunSideBySide(std::size_t count, unsigned workers, const std::function<bool(std::size_t)>& work) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  const auto take = [&] {
    // A thread back early takes the next index, which evens out long and short items.
    for (std::size_t i = next++; i < count && !failed; i = next++) {
      if (!work(i)) failed = true;
    }
  };
  // Three items on eight workers start min(7, 2) = 2 helpers; the guards keep both subtractions
  // from wrapping at zero.
  const std::size_t helpers = std::min<std::size_t>(std::max(workers, 1u) - 1, count > 0 ? count - 1 : 0);
  std::vector<std::thread> threads;
  threads.reserve(helpers);
  for (std::size_t i = 0; i < helpers; ++i) {
    // A machine out of threads leaves the work to those already running.
    try {
      threads.emplace_back(take);
    } catch (const std::system_error&) {
      break;
    }
  }
  take();
  for (std::thread& thread : threads) thread.join();
  return !failed;
}

}  // namespace AssetGen
