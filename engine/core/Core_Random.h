#pragma once

#include <cstdint>

namespace Core {

// The engine's random numbers: the classic C runtime sequence, 15 bits wide.
// Particle ranges divide by MaxValue, so the range must be exactly 0..32767
// on every platform (the C library's own generator is 31 bits wide here and never used).
class Random {
 public:
  static constexpr int MaxValue = 32767;

  explicit Random(std::uint32_t seed = 1) : state(seed) {}
  void Seed(std::uint32_t seed) { state = seed; }
  int Next() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFFu);
  }
  std::uint32_t GetState() const { return state; }

  // The process-wide generator every engine system draws from (main thread).
  static Random& Engine();

 private:
  std::uint32_t state;
};

inline int Rand() { return Random::Engine().Next(); }
inline void SeedRand(std::uint32_t seed) { Random::Engine().Seed(seed); }

}  // namespace Core
