/*
 * Checks a 3x3 matrix that transforms 2D points as column vectors: products, translation and
 * rotation builders, inversion and the binary form. Small whole numbers are compared exactly,
 * while results that pass through trigonometry or division go through a tolerance helper. A matrix
 * filled with nines serves as the destination where a test must tell a written result from an
 * untouched one.
 */
#include <gtest/gtest.h>

#include "Math_Matrix3x3.h"
#include "Math_Test2D.h"

using Math::Matrix3x3;
using Math::Point2D;
using MathTest::PointNear;

namespace {

::testing::AssertionResult MatrixNear(const Matrix3x3& actual, const Matrix3x3& expected, float tolerance = 1e-5f) {
  // The nine named members are copied into arrays so that one loop can compare them and name the
  // first that differs, such as m4, in the failure message.
  const float a[] = {actual.m0, actual.m1, actual.m2, actual.m3, actual.m4, actual.m5, actual.m6, actual.m7, actual.m8};
  const float e[] = {expected.m0, expected.m1, expected.m2, expected.m3, expected.m4,
                     expected.m5, expected.m6, expected.m7, expected.m8};
  for (int i = 0; i < 9; ++i) {
    if (std::fabs(a[i] - e[i]) > tolerance) {
      return ::testing::AssertionFailure() << "m" << i << " is " << a[i] << ", want " << e[i];
    }
  }
  return ::testing::AssertionSuccess();
}

// Differs from the results expected in this file, so it reveals whether a call has overwritten its
// target or left it alone.
const Matrix3x3 kSentinel(9, 9, 9, 9, 9, 9, 9, 9, 9);

}  // namespace

TEST(Matrix3x3, DefaultIsIdentityAndSetIdentityRestoresIt) {
  const Matrix3x3 identity(1, 0, 0, 0, 1, 0, 0, 0, 1);
  EXPECT_EQ(Matrix3x3(), identity);
  Matrix3x3 m = kSentinel;
  m.SetIdentity();
  EXPECT_EQ(m, identity);
  EXPECT_EQ(Matrix3x3::Rotation(0.0f), identity);
}

// The first element is row 0 of a times column 0 of b: 1*9 + 2*6 + 3*3 = 30. With the operands
// swapped it would be 90, so the order of the factors is pinned down too.
TEST(Matrix3x3, ProductIsRowTimesColumn) {
  const Matrix3x3 a(1, 2, 3, 4, 5, 6, 7, 8, 9);
  const Matrix3x3 b(9, 8, 7, 6, 5, 4, 3, 2, 1);
  EXPECT_EQ(a * b, Matrix3x3(30, 24, 18, 84, 69, 54, 138, 114, 90));
  EXPECT_EQ(a * 2.0f, Matrix3x3(2, 4, 6, 8, 10, 12, 14, 16, 18));
  EXPECT_EQ(0.5f * a, Matrix3x3(0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 4, 4.5f));
}

// The right-hand factor acts first. Rotating (1, 0) by 90 degrees gives (0, 1), which the
// translation moves to (3, 5); translating first gives (4, 4), which then turns to (-4, 4).
TEST(Matrix3x3, TransformsPoints) {
  struct Case {
    const char* name;
    Matrix3x3 m;
    Point2D in, out;
  };
  const Case cases[] = {
      {"translation", Matrix3x3::Translation(3, 4), {1, 1}, {4, 5}},
      {"translation by vector", Matrix3x3::Translation(Math::Vector2D(-1, 2)), {0, 0}, {-1, 2}},
      {"quarter turn counter-clockwise", Matrix3x3::Rotation(90), {1, 0}, {0, 1}},
      {"half turn", Matrix3x3::Rotation(180), {1, 2}, {-1, -2}},
      {"clockwise", Matrix3x3::Rotation(-90), {1, 0}, {0, -1}},
      {"rotate, then translate", Matrix3x3::Translation(3, 4) * Matrix3x3::Rotation(90), {1, 0}, {3, 5}},
      {"translate, then rotate", Matrix3x3::Rotation(90) * Matrix3x3::Translation(3, 4), {1, 0}, {-4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(PointNear(c.m * c.in, c.out));
  }
}

// The rotation part still acts as it does on column vectors: (1, 0) turns to (0, 1), and adding
// (1, 2) gives (1, 3). A transposed rotation would end at (1, 1).
TEST(Matrix3x3, TransformPointBottomRowTakesTheOffsetFromM6AndM7) {
  Matrix3x3 m = Matrix3x3::Rotation(90);
  m.m6 = 1.0f;
  m.m7 = 2.0f;
  EXPECT_TRUE(PointNear(Math::TransformPointBottomRow(m, Point2D(0, 0)), Point2D(1, 2)));
  EXPECT_TRUE(PointNear(Math::TransformPointBottomRow(m, Point2D(1, 0)), Point2D(1, 3)));
  m.m2 = 50.0f;  // the usual translation column plays no part
  EXPECT_TRUE(PointNear(Math::TransformPointBottomRow(m, Point2D(0, 1)), Point2D(0, 2)));
}

TEST(Matrix3x3, Inverse) {
  struct Case {
    const char* name;
    Matrix3x3 source;
    Matrix3x3 inverse;
  };
  // The pose row shows that the inverse of a product is the product of the inverses in reverse
  // order. The general matrix has determinant 2*3 + 1*1 = 7, hence the sevenths.
  const Case cases[] = {
      {"translation", Matrix3x3::Translation(3, 4), Matrix3x3::Translation(-3, -4)},
      {"rotation", Matrix3x3::Rotation(30), Matrix3x3::Rotation(-30)},
      {"pose", Matrix3x3::Translation(3, 4) * Matrix3x3::Rotation(30),
       Matrix3x3::Rotation(-30) * Matrix3x3::Translation(-3, -4)},
      {"scale", Matrix3x3(2, 0, 0, 0, 4, 0, 0, 0, 1), Matrix3x3(0.5f, 0, 0, 0, 0.25f, 0, 0, 0, 1)},
      {"general", Matrix3x3(2, 0, 1, 1, 1, 0, 0, 1, 3), Matrix3x3(3.0f / 7, 1.0f / 7, -1.0f / 7, -3.0f / 7, 6.0f / 7,
                                                                  1.0f / 7, 1.0f / 7, -2.0f / 7, 2.0f / 7)},
      {"determinant at the tolerance", Matrix3x3(0.0005f, 0, 0, 0, 1, 0, 0, 0, 1),
       Matrix3x3(2000, 0, 0, 0, 1, 0, 0, 0, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix3x3 inverse = kSentinel;
    Math::Inverse(c.source, inverse);
    // The tolerance grows with the first expected element: about 2 for the row that expects 2000,
    // but about 0.0005 for the one that expects 0.5.
    EXPECT_TRUE(MatrixNear(inverse, c.inverse, 1e-3f * std::fabs(c.inverse.m0) + 1e-5f));
  }
}

// The test is on the magnitude of the determinant, as the negative row shows. A caller gets no
// return value to go by: the destination simply keeps its old contents. The value 0.0005, in the
// table of the previous test, is already large enough to invert.
TEST(Matrix3x3, InverseLeavesNearSingularMatricesUnchanged) {
  const Matrix3x3 singular[] = {
      Matrix3x3(0.01f, 0, 0, 0, 0.01f, 0, 0, 0, 1),  // determinant 0.0001
      Matrix3x3(-0.01f, 0, 0, 0, 0.04f, 0, 0, 0, 1),  // -0.0004
      Matrix3x3(1, 2, 3, 2, 4, 6, 0, 0, 1),           // 0
  };
  for (const Matrix3x3& m : singular) {
    Matrix3x3 destination = kSentinel;
    Math::Inverse(m, destination);
    EXPECT_EQ(destination, kSentinel);
  }
}

TEST(Matrix3x3, FileFormIsNineFloatsInOrder) {
  const Matrix3x3 m(1.5f, -2.0f, 0.5f, 0, 1, 0, 0, 0, -0.0f);
  Core::MemoryFile file;
  m.Save(file);
  // Thirty-six bytes, m0 to m8, each float little-endian. The closing 0x80 is the sign bit of the
  // -0.0 in m8, which the second save must reproduce.
  const std::vector<std::uint8_t> expected = {
      0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80};
  EXPECT_EQ(MathTest::Bytes(file), expected);

  Matrix3x3 loaded;
  loaded.Load(file);
  EXPECT_FALSE(file.HasFailed());
  EXPECT_EQ(loaded, m);
  Core::MemoryFile again;
  loaded.Save(again);
  EXPECT_EQ(MathTest::Bytes(again), expected);
}
