#pragma once

namespace Core {

using ClockSource = double (*)();

// Performance-counter clock: milliseconds with fractions.
double ClockQPC();
// Multimedia-timer clock: whole milliseconds as an unsigned 32-bit count.
double ClockTimeGetTime();

// Picks the time source once per process; true when the high-resolution clock is used.
bool ChooseClock();
// Milliseconds from the chosen source (the high-resolution one before the core starts).
double GetTimeMs();

class Stopwatch {
 public:
  void Start();
  void Reset();
  double GetElapsedMs() const;
  bool IsRunning() const { return running; }

 private:
  double startMs = 0.0;
  bool running = false;
};

}  // namespace Core
