/*
 * Supplies engine time in milliseconds through one process-wide atomic source, which GetTimeMs and
 * the stopwatch share; until ChooseClock stores a source, reads fall back to ClockQPC.
 */
#include "Core_Clock.h"

#include <atomic>
#include <cmath>
#include <cstdint>

#include "OS_Clock.h"

namespace Core {
namespace {

std::atomic<ClockSource> clockSource{nullptr};

}  // namespace

double ClockQPC() { return OS::MonotonicMs(); }

double ClockTimeGetTime() {
  // The 64-bit step makes a count past 4294967295 wrap to 0; converting such a double straight to
  // 32 bits is undefined.
  return static_cast<double>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::floor(OS::MonotonicMs()))));
}

bool ChooseClock() {
  ClockSource chosen = clockSource.load();
  if (!chosen) {
    // The monotonic clock always exists here; the whole-millisecond timer stays
    // for platforms without one.
    chosen = OS::MonotonicMs() >= 0.0 ? &ClockQPC : &ClockTimeGetTime;
    clockSource.store(chosen);
  }
  return chosen == &ClockQPC;
}

double GetTimeMs() {
  const ClockSource source = clockSource.load();
  return source ? source() : ClockQPC();
}

void Stopwatch::Start() {
  // A repeated Start keeps the first start time; Reset must come before a new timing.
  if (running) return;
  running = true;
  startMs = GetTimeMs();
}

void Stopwatch::Reset() {
  startMs = 0.0;
  running = false;
}

double Stopwatch::GetElapsedMs() const { return running ? GetTimeMs() - startMs : 0.0; }

}  // namespace Core
