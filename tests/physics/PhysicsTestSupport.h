#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "ByteImage.h"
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
  static void Defaults() { Physics2D::Settings::RestoreDefaults(); }
};

class Fixture : public ::testing::Test {
 private:
  SettingsGuard settings;
};

// An expected record, written field by field.
using Bytes = Testing::ByteImage;

inline std::vector<std::uint8_t> BytesOf(const Core::MemoryFile& file) { return file.GetBuffer().bytes; }

inline Core::MemoryFile ReaderOf(const std::vector<std::uint8_t>& bytes) {
  return Core::MemoryFile(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace PhysicsTest
