#pragma once

#include <cstddef>
#include <cstdint>
#include <iomanip>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace TestSupport {

// 64-bit FNV-1a, fed in pieces: a run's records hashed one after another
// give one value that depends on every byte of every record, in order.
class Fnv1a {
 public:
  static constexpr std::uint64_t OffsetBasis = 14695981039346656037ull;
  static constexpr std::uint64_t Prime = 1099511628211ull;

  Fnv1a() = default;
  // A table of expected hashes taken from another start stays valid only
  // with that start.
  explicit Fnv1a(std::uint64_t basis) : value(basis) {}

  void Add(const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      value ^= bytes[i];
      value *= Prime;
    }
  }
  void Add(const std::vector<std::uint8_t>& bytes) { Add(bytes.data(), bytes.size()); }
  // A plain value by its bytes in memory: floats by their bits.
  template <typename T>
  void Add(const T& plain) {
    static_assert(std::is_trivially_copyable_v<T>, "hash the bytes of plain values only");
    Add(reinterpret_cast<const std::uint8_t*>(&plain), sizeof plain);
  }
  std::uint64_t Value() const { return value; }

 private:
  std::uint64_t value = OffsetBasis;
};

// The scenes' own number sequence (a 32-bit linear congruential generator,
// its top 24 bits used), the same on every platform and compiler.
class SceneSequence {
 public:
  explicit SceneSequence(std::uint32_t seed) : state(seed) {}

  std::uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  // An integer in [-range, range] as a float, times `unit`.
  float Signed(std::uint32_t range, float unit) {
    return static_cast<float>(static_cast<std::int32_t>(Next() % (2 * range + 1)) - static_cast<std::int32_t>(range)) *
           unit;
  }
  // A float in [low, high).
  float Between(float low, float high) { return low + (high - low) * (static_cast<float>(Next()) / 16777216.0f); }

 private:
  std::uint32_t state;
};

// The hash of a run so far, taken at chosen steps.
struct Checkpoint {
  int step;
  std::uint64_t hash;
};

inline std::string Hex(std::uint64_t value) {
  std::ostringstream out;
  out << "0x" << std::hex << std::setw(16) << std::setfill('0') << value << "ull";
  return out.str();
}

// Every checkpoint as a line of C++, ready to paste over the expected table.
inline std::string Listing(const std::vector<Checkpoint>& checkpoints) {
  std::string text;
  for (const Checkpoint& c : checkpoints) text += "    {" + std::to_string(c.step) + ", " + Hex(c.hash) + "},\n";
  return text;
}

// Empty when `actual` matches `expected` step for step; else names the first
// checkpoint that differs (the run went apart at or before that step, after
// the checkpoint before it) and lists what the run gave.
inline std::string FirstDifference(const std::vector<Checkpoint>& expected, const std::vector<Checkpoint>& actual) {
  for (std::size_t k = 0; k < expected.size(); ++k) {
    if (k < actual.size() && actual[k].step == expected[k].step && actual[k].hash == expected[k].hash) continue;
    const int previous = k == 0 ? 0 : expected[k - 1].step;
    std::string text = "first difference at the checkpoint of step " + std::to_string(expected[k].step) +
                       " (the run went apart after step " + std::to_string(previous) + ")";
    if (k < actual.size()) text += ": expected " + Hex(expected[k].hash) + ", got " + Hex(actual[k].hash);
    return text + "\nthis run gave:\n" + Listing(actual);
  }
  if (actual.size() != expected.size()) return "the run gave more checkpoints than expected:\n" + Listing(actual);
  return std::string();
}

}  // namespace TestSupport
