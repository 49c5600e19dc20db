#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "Math_Matrix3x3.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"

namespace Testing {

// An expected file image written by hand, value by value in the engine's byte
// order (little-endian), for the byte-image test of every record format. Both
// spellings chain: ByteImage().I32(2).F32(0.25f) and image << std::int32_t{2} << 0.25f.
class ByteImage {
 public:
  // Any number in its own width.
  template <typename T, typename = std::enable_if_t<std::is_arithmetic_v<T>>>
  ByteImage& operator<<(T value) {
    return Raw(&value, sizeof value);
  }
  // A string as the streams write one: its int32 length, then its bytes.
  ByteImage& operator<<(const std::string& text) {
    *this << static_cast<std::int32_t>(text.size());
    return Raw(text.data(), text.size());
  }
  ByteImage& operator<<(const char* text) { return *this << std::string(text); }

  ByteImage& I32(std::int32_t value) { return *this << value; }
  ByteImage& U32(std::uint32_t value) { return *this << value; }
  ByteImage& U16(std::uint16_t value) { return *this << value; }
  ByteImage& U8(std::uint8_t value) { return *this << value; }
  ByteImage& F32(float value) { return *this << value; }
  // The floats one after another.
  ByteImage& F32s(std::initializer_list<float> values) {
    for (const float value : values) F32(value);
    return *this;
  }
  // A float array as the records write one: its int32 count, then the floats.
  ByteImage& CountedF32s(std::initializer_list<float> values) {
    I32(static_cast<std::int32_t>(values.size()));
    return F32s(values);
  }
  ByteImage& Point(const Math::Point2D& p) { return F32(p.x).F32(p.y); }
  ByteImage& Vector(const Math::Vector2D& v) { return F32(v.x).F32(v.y); }
  ByteImage& Matrix(const Math::Matrix3x3& m) {
    return F32s({m.m0, m.m1, m.m2, m.m3, m.m4, m.m5, m.m6, m.m7, m.m8});
  }
  // First occurrence of an object in a file: flag 1, class name, id.
  ByteImage& Reference(const char* className, std::int32_t id) { return U8(1) << className << id; }
  // A null object reference.
  ByteImage& Null() { return U8(0); }
  ByteImage& Append(const std::vector<std::uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
  ByteImage& Raw(const void* first, std::size_t count) {
    // Byte by byte: GCC 12 warns falsely (-Wstringop-overflow, -Warray-bounds)
    // on a vector insert or resize of a few bytes once inlined.
    const auto* raw = static_cast<const std::uint8_t*>(first);
    for (std::size_t i = 0; i < count; ++i) bytes.push_back(raw[i]);
    return *this;
  }

  std::vector<std::uint8_t> bytes;
};

}  // namespace Testing
