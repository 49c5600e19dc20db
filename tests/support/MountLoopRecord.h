#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// A saved game in which two plain game objects of one layer support each
// other, made from a save in which the first carries the second. The layer
// files the first by its name before the second, so the second's record lies
// inside the first's: the second's mount list is given the first, and the
// first's support the second. Each end of each link then names the other,
// and only the chain, which comes back round, shows the damage. Empty when
// the save is not laid out so.
namespace Records {

inline std::vector<std::uint8_t> MountLoopOf(const std::vector<std::uint8_t>& saved, const std::string& first,
                                             const std::string& second) {
  using Bytes = std::vector<std::uint8_t>;
  const auto offset = [](std::size_t at) { return static_cast<std::ptrdiff_t>(at); };
  // Where a string's record (its length, then its bytes) starts, from `from`.
  const auto find = [&](const std::string& text, std::size_t from) {
    Bytes pattern(4);
    const auto length = static_cast<std::uint32_t>(text.size());
    std::memcpy(pattern.data(), &length, 4);
    pattern.insert(pattern.end(), text.begin(), text.end());
    const std::size_t start = std::min(from, saved.size());
    return static_cast<std::size_t>(std::search(saved.begin() + offset(start), saved.end(), pattern.begin(),
                                                pattern.end()) -
                                    saved.begin());
  };
  // A reference: a flag byte, the class name and the id in the file.
  const std::size_t reference = 1 + 4 + std::strlen("Vantrel::GameObject") + 4;
  // Position, centre and angle come before the mount count.
  constexpr std::size_t countAt = 20;
  // After its name, a plain object's record holds 64 bytes of fields.
  constexpr std::size_t afterName = 64;
  // The layer's name map: the first name, a count of 1, its reference.
  const std::size_t key = find(first, 0);
  if (key >= saved.size()) return {};
  const std::size_t firstReference = key + 4 + first.size() + 4;
  const std::size_t firstBody = firstReference + reference;
  const std::size_t secondReference = firstBody + countAt + 4;
  const std::size_t secondBody = secondReference + reference;
  const std::size_t secondSupport = secondBody + countAt + 4;
  const std::size_t secondName = find(second, secondBody);
  const std::size_t secondEnd = secondName + 4 + second.size() + afterName;
  if (secondSupport + reference > saved.size() || secondEnd >= saved.size() || saved[secondEnd] != 0) return {};
  const Bytes firstRef(saved.begin() + offset(firstReference), saved.begin() + offset(firstBody));
  const Bytes secondRef(saved.begin() + offset(secondReference), saved.begin() + offset(secondBody));
  // The second's mount count is 0 and its support is the first.
  const auto countBytes = saved.begin() + offset(secondBody + countAt);
  if (std::any_of(countBytes, countBytes + 4, [](std::uint8_t byte) { return byte != 0; }) ||
      !std::equal(firstRef.begin(), firstRef.end(), saved.begin() + offset(secondSupport))) {
    return {};
  }

  Bytes loop(saved.begin(), saved.begin() + offset(secondBody + countAt));
  const std::uint32_t one = 1;
  const auto* count = reinterpret_cast<const std::uint8_t*>(&one);
  loop.insert(loop.end(), count, count + 4);
  loop.insert(loop.end(), firstRef.begin(), firstRef.end());
  loop.insert(loop.end(), saved.begin() + offset(secondSupport), saved.begin() + offset(secondEnd));
  loop.insert(loop.end(), secondRef.begin(), secondRef.end());
  loop.insert(loop.end(), saved.begin() + offset(secondEnd + 1), saved.end());
  return loop;
}

}  // namespace Records
