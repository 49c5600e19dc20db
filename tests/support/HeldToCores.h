#pragma once

#include <sched.h>

// The calling thread held to the first `count` cores of those it may run on,
// as `taskset` holds a process, and given back its own mask when the scope
// ends. The threads it starts meanwhile inherit the hold.
class HeldToCores {
 public:
  explicit HeldToCores(int count) {
    if (sched_getaffinity(0, sizeof(own), &own) != 0) return;
    cpu_set_t fewer;
    CPU_ZERO(&fewer);
    for (int cpu = 0; cpu < CPU_SETSIZE && cores < count; ++cpu) {
      if (!CPU_ISSET(cpu, &own)) continue;
      CPU_SET(cpu, &fewer);
      ++cores;
    }
    held = sched_setaffinity(0, sizeof(fewer), &fewer) == 0;
  }
  ~HeldToCores() {
    if (held) sched_setaffinity(0, sizeof(own), &own);
  }
  HeldToCores(const HeldToCores&) = delete;
  HeldToCores& operator=(const HeldToCores&) = delete;

  bool IsHeld() const { return held; }
  // How many cores the thread is held to: fewer than asked on a machine
  // that lets it run on fewer.
  int Cores() const { return cores; }

 private:
  cpu_set_t own;
  bool held = false;
  int cores = 0;
};
