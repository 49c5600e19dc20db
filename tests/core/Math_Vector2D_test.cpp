/*
 * Checks the arithmetic, normalizing, angle and file form of a two-component vector, along with
 * the tolerance helper for single floats. Most tests compare against values worked out by hand,
 * and the tables favour the edges: zero vectors, lengths around a guard, and differences equal to
 * a tolerance. The file test also goes the whole way round, from vectors to bytes, back to vectors
 * and to bytes again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Math_Test2D.h"
#include "Math_Vector2D.h"

using Math::Vector2D;

TEST(Vector2D, ArithmeticIsComponentWise) {
  const Vector2D a(1.5f, -2.0f);
  const Vector2D b(0.5f, 4.0f);
  EXPECT_EQ(a + b, Vector2D(2.0f, 2.0f));
  EXPECT_EQ(a - b, Vector2D(1.0f, -6.0f));
  EXPECT_EQ(-a, Vector2D(-1.5f, 2.0f));
  EXPECT_EQ(a * 2.0f, Vector2D(3.0f, -4.0f));
  EXPECT_EQ(2.0f * a, Vector2D(3.0f, -4.0f));
  EXPECT_EQ(a / 0.5f, Vector2D(3.0f, -4.0f));
  // 1.5 * 0.5 + (-2) * 4 = 0.75 - 8 = -7.25, the same from the member and the free function.
  EXPECT_FLOAT_EQ(a.Dot(b), -7.25f);
  EXPECT_FLOAT_EQ(Math::Dot(a, b), -7.25f);
  // Positive when the second vector lies counter-clockwise from the first; swapping the two flips
  // the sign.
  EXPECT_FLOAT_EQ(Math::Cross(Vector2D(1, 0), Vector2D(0, 1)), 1.0f);

  Vector2D c = a;
  c += b;
  EXPECT_EQ(c, Vector2D(2.0f, 2.0f));
  c -= b;
  // These values are short binary fractions, so adding b and taking it away again loses nothing to
  // rounding.
  EXPECT_EQ(c, a);
  c.SetZero();
  EXPECT_EQ(c, Vector2D());
}

// Float division by zero gives an infinity with the sign of the component, so a caller who may
// hold a zero divisor has to test for it first.
TEST(Vector2D, DivisionByZeroIsNotChecked) {
  const Vector2D v = Vector2D(1.0f, -1.0f) / 0.0f;
  EXPECT_TRUE(std::isinf(v.x) && v.x > 0);
  EXPECT_TRUE(std::isinf(v.y) && v.y < 0);
}

TEST(Vector2D, LengthAndNormalize) {
  Vector2D v(3.0f, 4.0f);
  EXPECT_FLOAT_EQ(v.Length(), 5.0f);
  v.Normalize();
  EXPECT_FLOAT_EQ(v.x, 0.6f);
  EXPECT_FLOAT_EQ(v.y, 0.8f);
}

TEST(Vector2D, NormalizeLeavesShortVectorsButNormalizedOnlyZero) {
  struct Case {
    Vector2D input;
    Vector2D normalize;   // in place, with the 0.0005 guard
    Vector2D normalized;  // free function, exact-zero guard
  };
  // The second and third rows show the difference: a length of 0.0004 or 0.0003 is under the guard
  // of Normalize and stays, while Normalized still stretches it to length 1.
  const Case cases[] = {
      {{0.001f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}},
      {{0.0004f, 0.0f}, {0.0004f, 0.0f}, {1.0f, 0.0f}},
      {{0.0f, -0.0003f}, {0.0f, -0.0003f}, {0.0f, -1.0f}},
      {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}},
      {{0.0f, 2.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.input));
    Vector2D v = c.input;
    v.Normalize();
    EXPECT_EQ(v, c.normalize);
    EXPECT_EQ(Math::Normalized(c.input), c.normalized);
  }
}

// An arc cosine covers just 0 to 180 degrees, so the sign of y has to pick the half: (h, -h) has
// an arc cosine of 45 but must read as 360 - 45 = 315.
TEST(Vector2D, GetAngleDegreesRunsCounterClockwiseFromPlusX) {
  const float h = std::sqrt(0.5f);
  struct Case {
    Vector2D unit;
    float degrees;
  };
  const Case cases[] = {
      {{1, 0}, 0.0f},   {{0, 1}, 90.0f},  {{-1, 0}, 180.0f}, {{0, -1}, 270.0f},
      {{h, h}, 45.0f},  {{h, -h}, 315.0f}, {{-h, -h}, 225.0f},
      {{0, 0}, 90.0f},  // a zero vector reads as acos(0)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.unit));
    EXPECT_NEAR(Math::GetAngleDegrees(c.unit), c.degrees, 1e-4f);
  }
}

// A difference equal to the tolerance still passes: 1.5 and 0.5 both lie 0.5 from 1.0. With a
// tolerance of 0 the target itself is accepted.
TEST(Vector2D, IsWithinToleranceIncludesBothEnds) {
  struct Case {
    float value, target, tolerance;
    bool within;
  };
  const Case cases[] = {
      {1.5f, 1.0f, 0.5f, true},   {0.5f, 1.0f, 0.5f, true}, {1.75f, 1.0f, 0.5f, false},
      {0.25f, 1.0f, 0.5f, false}, {1.0f, 1.0f, 0.0f, true}, {-3.0f, -2.0f, 1.0f, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Math::IsWithinTolerance(c.value, c.target, c.tolerance), c.within)
        << c.value << " vs " << c.target << " +- " << c.tolerance;
  }
}

TEST(Vector2D, FileFormIsTwoLittleEndianFloats) {
  Core::MemoryFile file;
  Vector2D(1.5f, -2.0f).Save(file);
  file << Vector2D(-0.0f, 1.0e-40f);  // a signed zero and a denormal travel unchanged
  // 1.5 is 0x3FC00000 and -2.0 is 0xC0000000, here with the lowest byte first.
  const std::vector<std::uint8_t> expected = {0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0xC0};
  const auto bytes = MathTest::Bytes(file);
  // Must stop the test on failure, since the next line takes a range of 8 bytes.
  ASSERT_EQ(bytes.size(), 16u);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8), expected);

  Vector2D first;
  Vector2D second;
  // Reading starts at the first vector with no rewind after the writes.
  first.Load(file);
  file >> second;
  EXPECT_FALSE(file.HasFailed());
  EXPECT_EQ(first, Vector2D(1.5f, -2.0f));
  // -0.0 compares equal to 0.0, so the sign bit has to be looked at itself.
  EXPECT_TRUE(std::signbit(second.x));
  EXPECT_EQ(second.y, 1.0e-40f);

  Core::MemoryFile again;
  again << first << second;
  EXPECT_EQ(MathTest::Bytes(again), bytes);
}
