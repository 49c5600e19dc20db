/*
 * Checks the stream form of Color: four singles written and read through a memory file, compared
 * as raw bytes so that no bit may change on the way.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "Core_File.h"
#include "Math_Color.h"

namespace {

using Math::Color;

std::vector<std::uint8_t> Bytes(const Color& color) {
  Core::MemoryFile file;
  file << color;
  return file.GetBuffer().bytes;
}

TEST(Color, DefaultsToOpaqueBlack) {
  const Color color;
  EXPECT_EQ(color, Color(0, 0, 0, 1));
}

TEST(Color, FileFormIsFourLittleEndianSinglesInRgbaOrder) {
  struct Case {
    Color color;
    std::vector<std::uint8_t> bytes;
  };
  // The -2 shows that components are stored as they are, without clamping to the range 0 to 1.
  const Case cases[] = {
      {{1, 0.5f, 0, 1},
       {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F}},
      {{-2, 0, 0.25f, 0},
       {0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3E, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const Case& c : cases) EXPECT_EQ(Bytes(c.color), c.bytes);
}

TEST(Color, RoundTripsBitForBitAndChains) {
  const Color first(0.1f, -0.0f, 3.5e-39f, std::numeric_limits<float>::infinity());  // denormal and -0 kept
  const Color second(0.2f, 0.4f, 0.6f, 0.8f);
  Core::MemoryFile out;
  out << first << second;
  // Two colours of 16 bytes each, with nothing between them.
  ASSERT_EQ(out.GetBuffer().GetSize(), 32);

  Core::MemoryFile in(out.GetBuffer().GetData(), out.GetBuffer().GetSize());
  Color readFirst(9, 9, 9, 9);
  Color readSecond;
  in >> readFirst >> readSecond;
  EXPECT_FALSE(in.HasFailed());
  // Compares memory because -0.0f == 0.0f holds for floats, so an ordinary comparison would miss a
  // lost sign.
  EXPECT_EQ(std::memcmp(&readFirst, &first, sizeof(Color)), 0);
  EXPECT_EQ(readSecond, second);
  EXPECT_EQ(Bytes(readFirst), Bytes(first));
}

// Eight bytes hold only two of the four components. Red and green are still stored, and the stream
// reports the failure afterwards, so callers must check HasFailed before using the colour.
TEST(Color, ShortFileFailsTheStream) {
  const std::uint8_t bytes[8] = {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x3F};
  Core::MemoryFile in(bytes, sizeof(bytes));
  Color color;
  in >> color;
  EXPECT_TRUE(in.HasFailed());
  EXPECT_EQ(color.r, 1.0f);
  EXPECT_EQ(color.g, 0.5f);
}

}  // namespace
