#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "ByteImage.h"
#include "Core_File.h"

namespace CollisionTest {

using Bytes = std::vector<std::uint8_t>;

// The bytes a saveable value writes.
template <typename T>
Bytes SaveBytes(const T& value) {
  Core::MemoryFile file;
  value.Save(file);
  return file.GetBuffer().bytes;
}

// Reads `bytes` into `value` with its Load; the stream's state tells the rest.
template <typename T>
bool LoadBytes(T& value, const Bytes& bytes) {
  Core::MemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
  return value.Load(file);
}

// An expected file image written by hand.
using Image = Testing::ByteImage;

// Overwrites the int32 at `offset` of a file image, for malformed records.
inline Bytes Patched(Bytes bytes, std::size_t offset, std::int32_t value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
  return bytes;
}

}  // namespace CollisionTest
