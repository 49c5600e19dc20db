#pragma once

namespace Core {

// Brackets an engine run: the first Initialize makes the allocator mutex and
// chooses the clock; the Shutdown that brings the nesting back to 0 undoes it.
class CoreScope {
 public:
  CoreScope() { Initialize(); }
  ~CoreScope() { Shutdown(); }
  CoreScope(const CoreScope&) = delete;
  CoreScope& operator=(const CoreScope&) = delete;

  void Initialize();
  void Shutdown();
  bool UsesPerformanceCounter() const { return usesPerformanceCounter; }

  static int GetNestingCount();

 private:
  bool usesPerformanceCounter = false;
};

}  // namespace Core
