#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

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

// An expected file image written by hand, field by field, little-endian.
class Image {
 public:
  template <typename T>
  Image& Add(T value) {
    std::uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
    return *this;
  }
  Image& I32(std::int32_t v) { return Add(v); }
  Image& U32(std::uint32_t v) { return Add(v); }
  Image& F32(float v) { return Add(v); }
  Image& U8(std::uint8_t v) { return Add(v); }
  Image& F32s(std::initializer_list<float> values) {
    for (float v : values) F32(v);
    return *this;
  }
  Image& Append(const Bytes& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }

  Bytes bytes;
};

// Overwrites the int32 at `offset` of a file image, for malformed records.
inline Bytes Patched(Bytes bytes, std::size_t offset, std::int32_t value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
  return bytes;
}

}  // namespace CollisionTest
