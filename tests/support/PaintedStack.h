#pragma once

// A call run over stack memory that an earlier call filled with a pattern:
// for checks that a result does not hang on bytes no one wrote, which no
// sanitizer reports while those bytes are only copied. Two runs under two
// patterns that give different results show such a dependence.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace PaintedStack {

// Far deeper than the image decoder's frames reach, and quick enough to
// paint before every input a fuzz target decodes.
constexpr std::size_t PaintedBytes = 64 * 1024;

// Fills the stack below the caller's frame with `pattern`. The frames of
// whatever the caller calls next lie over it.
[[gnu::noinline]] inline void Paint(std::uint8_t pattern) {
  std::uint8_t area[PaintedBytes];
  std::memset(area, pattern, sizeof area);
  // The bytes are for the calls that follow: nothing here may drop them.
  asm volatile("" : : "r"(area) : "memory");
}

// What `call()` returns when its frames lie over a stack painted `pattern`.
template <typename Call>
[[gnu::noinline]] auto Run(std::uint8_t pattern, const Call& call) {
  Paint(pattern);
  return call();
}

// Two patterns with no byte in common, neither of them zero.
constexpr std::uint8_t Patterns[2] = {0xA5, 0x5A};

}  // namespace PaintedStack
