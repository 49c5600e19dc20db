#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Core_File.h"
#include "Math_Matrix3x3.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"
#include "Physics_Settings.h"

namespace PhysicsTest {

// Every test sees the process-wide physics values as a fresh program has them
// and leaves them that way.
class SettingsGuard {
 public:
  SettingsGuard() { Defaults(); }
  ~SettingsGuard() { Defaults(); }

 private:
  static void Defaults() {
    using Physics2D::Settings;
    Settings::SimulationStep = 0.0f;
    Settings::SimulationInverseStep = 0.0f;
    Settings::MaximumSimulationStep = 0.02f;
    Settings::Scale = 1.0f;
    Settings::Epsilon = 1e-10f;
    Settings::StaticBody = nullptr;
    Settings::PositionPass = false;
    Settings::TwoPi = 6.2831855f;
  }
};

class Fixture : public ::testing::Test {
 private:
  SettingsGuard settings;
};

// An expected record, written field by field in little-endian order.
class Bytes {
 public:
  Bytes& F32(float value) { return Raw(&value, sizeof value); }
  Bytes& I32(std::int32_t value) { return Raw(&value, sizeof value); }
  Bytes& U8(std::uint8_t value) { return Raw(&value, sizeof value); }
  Bytes& Point(const Math::Point2D& p) { return F32(p.x).F32(p.y); }
  Bytes& Vector(const Math::Vector2D& v) { return F32(v.x).F32(v.y); }
  Bytes& Matrix(const Math::Matrix3x3& m) {
    for (const float value : {m.m0, m.m1, m.m2, m.m3, m.m4, m.m5, m.m6, m.m7, m.m8}) F32(value);
    return *this;
  }
  Bytes& Floats(std::initializer_list<float> values) {
    I32(static_cast<std::int32_t>(values.size()));
    for (const float value : values) F32(value);
    return *this;
  }
  // First occurrence of an object in a file: flag 1, class name, id.
  Bytes& Reference(const char* className, std::int32_t id) {
    const auto length = static_cast<std::int32_t>(std::strlen(className));
    U8(1).I32(length);
    return Raw(className, static_cast<std::size_t>(length)).I32(id);
  }
  Bytes& Null() { return U8(0); }
  Bytes& Append(const std::vector<std::uint8_t>& more) {
    data.insert(data.end(), more.begin(), more.end());
    return *this;
  }

  std::vector<std::uint8_t> data;

 private:
  Bytes& Raw(const void* bytes, std::size_t count) {
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    data.insert(data.end(), first, first + count);
    return *this;
  }
};

inline std::vector<std::uint8_t> BytesOf(const Core::MemoryFile& file) { return file.GetBuffer().bytes; }

inline Core::MemoryFile ReaderOf(const std::vector<std::uint8_t>& bytes) {
  return Core::MemoryFile(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace PhysicsTest
