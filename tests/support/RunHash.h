#pragma once

#include <cstddef>
#include <cstdint>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace TestSupport {

// 64-bit FNV-1a, fed in pieces: a run's records hashed one after another
// give one value that depends on every byte of every record, in order.
class Fnv1a {
 public:
  static constexpr std::uint64_t OffsetBasis = 14695981039346656037ull;
  static constexpr std::uint64_t Prime = 1099511628211ull;

  void Add(const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      value ^= bytes[i];
      value *= Prime;
    }
  }
  void Add(const std::vector<std::uint8_t>& bytes) { Add(bytes.data(), bytes.size()); }
  std::uint64_t Value() const { return value; }

 private:
  std::uint64_t value = OffsetBasis;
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
