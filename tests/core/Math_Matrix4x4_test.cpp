/*
 * Checks a 4x4 matrix stored column by column: its builders, products with points and
 * four-component vectors, transposition, determinant, two forms of inversion, projections and the
 * binary form. Expected matrices are mostly written as sixteen floats in storage order, so the
 * tests fix the memory layout as well as the arithmetic. One matrix without zeros in its last row
 * or column that could hide a mistake is avoided in favour of a fixed general one, shared by
 * several tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "Core_File.h"
#include "Math_Matrix4x4.h"

namespace {

using Math::Matrix4x4;
using Math::Vector3;
using Math::Vector4;

// Copies the numbers in storage order, so each group of four in the argument is a column, not a
// row. Taking a reference to an array of 16 makes the compiler reject any other length.
Matrix4x4 FromElements(const float (&elements)[16]) {
  Matrix4x4 result;
  std::memcpy(result.m, elements, sizeof(result.m));
  return result;
}

void ExpectNear(const Matrix4x4& actual, const Matrix4x4& expected, float tolerance) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A well-conditioned matrix with every element in use.
const float General[16] = {2, 1, 0, 0.5f, -1, 3, 1, 0, 0, 2, 4, 1, 5, -2, 1, 3};

// Element (row, column) sits at index 4 * column + row. A translation therefore occupies indices
// 12 to 14, the start of the last group of four.
TEST(Matrix4x4, ConstructorsLayOutColumnMajor) {
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(Matrix4x4(), FromElements(identity));
  EXPECT_EQ(Matrix4x4::Identity(), FromElements(identity));
  Matrix4x4 reset = Matrix4x4::Scaling(3, 3, 3);
  reset.SetIdentity();
  EXPECT_EQ(reset, FromElements(identity));

  const float translation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, -8, 9, 1};
  EXPECT_EQ(Matrix4x4::Translation(7, -8, 9), FromElements(translation));
  const float scaling[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1};
  EXPECT_EQ(Matrix4x4::Scaling(2, 3, 4), FromElements(scaling));

  const Matrix4x4 m = FromElements(General);
  EXPECT_EQ(m(0, 3), 5.0f);  // row 0, column 3 sits at 12
  EXPECT_EQ(m(3, 0), 0.5f);
}

TEST(Matrix4x4, RotationZTurnsCounterClockwise) {
  struct Case {
    float degrees;
    Vector3 point;
    Vector3 expected;
  };
  const Case cases[] = {
      {90, {1, 0, 0}, {0, 1, 0}},
      {90, {0, 1, 0}, {-1, 0, 0}},
      {180, {1, 2, 3}, {-1, -2, 3}},
      {-90, {1, 0, 0}, {0, -1, 0}},
      {45, {1, 0, 0}, {0.70710678f, 0.70710678f, 0}},
      {0, {4, 5, 6}, {4, 5, 6}},
  };
  for (const Case& c : cases) {
    const Matrix4x4 rotation = Matrix4x4::RotationZ(c.degrees);
    ExpectNear(rotation * c.point, c.expected);
    // The target starts as a scaling by 5, so elements that MakeRotationZ failed to overwrite
    // would break the exact match with RotationZ.
    Matrix4x4 filled = Matrix4x4::Scaling(5, 5, 5);
    Matrix4x4::MakeRotationZ(filled, c.degrees);
    EXPECT_EQ(filled, rotation);
    EXPECT_EQ(rotation.m[10], 1.0f);
    EXPECT_EQ(rotation.m[15], 1.0f);
    EXPECT_EQ(rotation.m[12], 0.0f);
  }
}

// On (1, 1, 1), translate * scale doubles first and then adds (1, 2, 3), giving (3, 4, 5). The
// other order adds first, giving (2, 3, 4), and doubles that to (4, 6, 8).
TEST(Matrix4x4, ProductAppliesTheRightOperandFirst) {
  const Matrix4x4 translate = Matrix4x4::Translation(1, 2, 3);
  const Matrix4x4 scale = Matrix4x4::Scaling(2, 2, 2);
  EXPECT_EQ((translate * scale) * Vector3(1, 1, 1), Vector3(3, 4, 5));
  EXPECT_EQ((scale * translate) * Vector3(1, 1, 1), Vector3(4, 6, 8));
  // (R * T) p == R (T p) for a matrix that is not affine.
  const Matrix4x4 general = FromElements(General);
  // With w = 2 the translation counts twice, so translate * v is (3, 2, 6.5, 2). A product that
  // took w as 1 would not agree.
  const Vector4 v(1, -2, 0.5f, 2);
  const Vector4 both = (general * translate) * v;
  const Vector4 inTurn = general * (translate * v);
  EXPECT_NEAR(both.x, inTurn.x, 1e-5f);
  EXPECT_NEAR(both.y, inTurn.y, 1e-5f);
  EXPECT_NEAR(both.z, inTurn.z, 1e-5f);
  EXPECT_NEAR(both.w, inTurn.w, 1e-5f);
}

// The bottom row is (0.5, 0, 1, 3). For the point (1, 2, 3) it would give a w of 6.5, which is
// neither returned nor divided by. A vector with w = 0 drops the last column, and (0, 0, 0, 2)
// yields twice that column.
TEST(Matrix4x4, PointProductIgnoresTheBottomRowAndVectorProductUsesIt) {
  const Matrix4x4 m = FromElements(General);
  // Point, w implied 1, no division: rows 0 to 2 only.
  EXPECT_EQ(m * Vector3(1, 2, 3), Vector3(2 - 2 + 0 + 5, 1 + 6 + 6 - 2, 0 + 2 + 12 + 1));
  EXPECT_EQ(m * Vector4(1, 2, 3, 0), Vector4(2 - 2 + 0, 1 + 6 + 6, 0 + 2 + 12, 0.5f + 0 + 3));
  EXPECT_EQ(m * Vector4(0, 0, 0, 2), Vector4(10, -4, 2, 6));
}

TEST(Matrix4x4, ScalarProductScalesAllSixteen) {
  const Matrix4x4 m = FromElements(General) * -2.0f;
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], General[i] * -2.0f);
}

TEST(Matrix4x4, TransposeSwapsRowsAndColumns) {
  Matrix4x4 m = FromElements(General);
  m.Transpose();
  for (int r = 0; r < 4; ++r) {
    // General[4 * r + c] was at row c, column r before the call, so the old index formula with the
    // roles exchanged gives the expected element.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m(r, c), General[4 * r + c]);
  }
}

// The mirror, a scaling by -1 on one axis, shows that the sign is kept, and the matrix with
// dependent columns must come out as 0.
TEST(Matrix4x4, Determinant) {
  struct Case {
    Matrix4x4 matrix;
    float expected;
  };
  Matrix4x4 singular = FromElements(General);
  for (int row = 0; row < 4; ++row) singular(row, 2) = 2 * singular(row, 0);  // two dependent columns
  const Case cases[] = {
      {Matrix4x4(), 1},
      {Matrix4x4::Scaling(2, 3, 4), 24},
      {Matrix4x4::Translation(5, 6, 7), 1},
      {Matrix4x4::RotationZ(30), 1},
      {Matrix4x4::Scaling(-1, 1, 1), -1},
      {singular, 0},
      {FromElements(General), 36},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.matrix.Determinant(), c.expected, 1e-5f);
}

// Both product orders are checked against the identity. Invert works in place, while Math::Inverse
// returns a matrix and hands back its argument unchanged when the determinant is too small.
TEST(Matrix4x4, InvertAndInverseUndoTheTransform) {
  struct Case {
    Matrix4x4 matrix;
    bool inverseInverts;
  };
  const Case cases[] = {
      {FromElements(General), true},
      {Matrix4x4::Translation(1, 2, 3) * Matrix4x4::RotationZ(37) * Matrix4x4::Scaling(2, 0.5f, 4), true},
      // Determinant about -8e-6: too small for Math::Inverse, not for Invert.
      {Matrix4x4::Orthographic(0, 800, 0, 600), false},
  };
  for (const Case& c : cases) {
    const Matrix4x4& m = c.matrix;
    Matrix4x4 inverted = m;
    inverted.Invert();
    ExpectNear(inverted * m, Matrix4x4(), 1e-5f);
    ExpectNear(m * inverted, Matrix4x4(), 1e-5f);
    // Compared exactly: where Math::Inverse does invert, it must give the very same floats as
    // Invert.
    EXPECT_EQ(Math::Inverse(m), c.inverseInverts ? inverted : m);
  }
}

// Invert refuses the determinant 0 but accepts 0.0004, whereas Math::Inverse needs a magnitude of
// at least 0.0005. A caller that swaps one for the other changes what happens to small scales,
// with no error reported by either.
TEST(Matrix4x4, SingularThresholdsDifferBetweenInvertAndInverse) {
  struct Case {
    float determinant;  // of Scaling(determinant, 1, 1)
    bool invertInverts;
    bool inverseInverts;
  };
  const Case cases[] = {
      {0.0f, false, false},      {0.0004f, true, false},   {-0.0004f, true, false},
      {0.0005f, true, true},     {-0.0005f, true, true},   {0.0006f, true, true},
  };
  for (const Case& c : cases) {
    const Matrix4x4 m = Matrix4x4::Scaling(c.determinant, 1, 1);
    // The rest of the row rests on this exact value, so a mismatch stops the test here.
    ASSERT_EQ(m.Determinant(), c.determinant);
    Matrix4x4 inverted = m;
    inverted.Invert();
    // Inversion is detected by the matrix having changed. That works because no determinant in the
    // table is 1 or -1, for which the scaling would be its own inverse.
    EXPECT_EQ(inverted != m, c.invertInverts) << c.determinant;
    if (c.invertInverts) {
      EXPECT_FLOAT_EQ(inverted.m[0], 1.0f / c.determinant);
    }
    EXPECT_EQ(Math::Inverse(m) != m, c.inverseInverts) << c.determinant;
  }
}

// Element 5 is 1 / tan(fov / 2) and element 0 is that divided by the aspect ratio: for 45 degrees
// 2.41421, then 2.41421 / 1.33333 = 1.81066. The -1 at index 11 puts -z into w, and the 0 at index
// 15 keeps the old w out of it.
TEST(Matrix4x4, PerspectiveIsTheOpenGlProjectionWithZeroCorner) {
  const Matrix4x4 p = Matrix4x4::Perspective(45, 800.0f / 600.0f, 0.1f, 10000);
  EXPECT_NEAR(p.m[0], 1.81066f, 1e-5f);
  EXPECT_NEAR(p.m[5], 2.41421f, 1e-5f);
  EXPECT_NEAR(p.m[10], -1.00002f, 1e-5f);
  EXPECT_NEAR(p.m[14], -0.200002f, 1e-6f);
  EXPECT_EQ(p.m[11], -1.0f);
  EXPECT_EQ(p.m[15], 0.0f);
  for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13}) EXPECT_EQ(p.m[i], 0.0f) << "element " << i;

  // Round inputs make the depth terms easy to follow: with near 1 and far 100 they are -(100 + 1)
  // / 99 and -2 * 100 * 1 / 99.
  const Matrix4x4 right = Matrix4x4::Perspective(90, 2, 1, 100);
  EXPECT_FLOAT_EQ(right.m[5], 1.0f);
  EXPECT_FLOAT_EQ(right.m[0], 0.5f);
  EXPECT_FLOAT_EQ(right.m[10], -101.0f / 99.0f);
  EXPECT_FLOAT_EQ(right.m[14], -200.0f / 99.0f);
}

// The scales are 2 / 800 and 2 / 600, and the offset of -1 sends (0, 0) to the corner (-1, -1).
// Depth is merely negated, so 0.5 becomes -0.5.
TEST(Matrix4x4, OrthographicMapsTheRectangleOntoClipSpace) {
  const Matrix4x4 o = Matrix4x4::Orthographic(0, 800, 0, 600);
  EXPECT_FLOAT_EQ(o.m[0], 0.0025f);
  EXPECT_FLOAT_EQ(o.m[5], 1.0f / 300.0f);
  EXPECT_EQ(o.m[12], -1.0f);
  EXPECT_EQ(o.m[13], -1.0f);
  EXPECT_EQ(o.m[10], -1.0f);
  EXPECT_EQ(o.m[15], 1.0f);
  for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 11, 14}) EXPECT_EQ(o.m[i], 0.0f) << "element " << i;
  ExpectNear(o * Vector3(800, 600, 0.5f), Vector3(1, 1, -0.5f));
  ExpectNear(o * Vector3(400, 0, 0), Vector3(0, -1, 0));
}

TEST(Matrix4x4, FileFormIsSixteenSinglesInStorageOrder) {
  Core::MemoryFile out;
  out << Matrix4x4::Translation(1, 2, 3);
  const std::vector<std::uint8_t>& bytes = out.GetBuffer().bytes;
  // An assertion rather than an expectation, since the iterators below would run past the end of a
  // shorter buffer.
  ASSERT_EQ(bytes.size(), 64u);
  const std::vector<std::uint8_t> first(bytes.begin(), bytes.begin() + 4);
  // Byte 48 is element 12, so these sixteen bytes are the last column: 1, 2, 3 and 1.
  const std::vector<std::uint8_t> translation(bytes.begin() + 48, bytes.end());
  EXPECT_EQ(first, (std::vector<std::uint8_t>{0x00, 0x00, 0x80, 0x3F}));
  EXPECT_EQ(translation, (std::vector<std::uint8_t>{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00,
                                                    0x40, 0x40, 0x00, 0x00, 0x80, 0x3F}));
}

TEST(Matrix4x4, RoundTripsBitForBitAndChains) {
  // Negative zero, the smallest subnormal, a NaN and an infinity must all survive, which rules out
  // any conversion through text or arithmetic.
  Matrix4x4 odd = FromElements(General);
  odd.m[1] = -0.0f;
  odd.m[2] = std::numeric_limits<float>::denorm_min();
  odd.m[3] = std::numeric_limits<float>::quiet_NaN();
  odd.m[7] = -std::numeric_limits<float>::infinity();
  const Matrix4x4 second = Matrix4x4::Perspective(60, 1.5f, 0.5f, 500);

  Core::MemoryFile out;
  out << odd << second;
  ASSERT_EQ(out.GetBuffer().GetSize(), 128);
  // Reading goes through a second file object built from the written bytes. The two matrices take
  // 64 bytes each, so the second is read correctly only if the first consumed exactly its share.
  Core::MemoryFile in(out.GetBuffer().GetData(), out.GetBuffer().GetSize());
  Matrix4x4 readOdd = Matrix4x4::Scaling(9, 9, 9);
  Matrix4x4 readSecond;
  in >> readOdd >> readSecond;
  EXPECT_FALSE(in.HasFailed());
  // Compared as raw memory, because a NaN is unequal to itself and -0.0 is equal to 0.0.
  EXPECT_EQ(std::memcmp(readOdd.m, odd.m, sizeof(odd.m)), 0);
  EXPECT_EQ(std::memcmp(readSecond.m, second.m, sizeof(second.m)), 0);

  Core::MemoryFile again;
  again << readOdd << readSecond;
  EXPECT_EQ(again.GetBuffer().bytes, out.GetBuffer().bytes);
}

}  // namespace
