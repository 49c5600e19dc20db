/*
 * Checks quaternions written in the order w, x, y, z: multiplication in place, normalising,
 * building from an axis and an angle in degrees, and conversion to a 4x4 matrix. The last step
 * yields the transpose of the usual rotation, so code that combines these matrices with RotationZ
 * has to allow for the opposite sense of turning.
 */
#include <gtest/gtest.h>

#include "Math_Matrix4x4.h"
#include "Math_Quaternion.h"

namespace {

using Math::Matrix4x4;
using Math::Quaternion;
using Math::Vector3;

void ExpectNear(const Quaternion& actual, const Quaternion& expected, float tolerance = 1e-6f) {
  EXPECT_NEAR(actual.w, expected.w, tolerance);
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Quaternion, IdentityTimesAnyQuaternionIsExactlyThatQuaternion) {
  const Quaternion qs[] = {{0.3f, -0.7f, 1e-7f, 123.5f}, {1, 0, 0, 0}, {0, 0, 0, 0}, {-1, 2, -3, 4}};
  for (const Quaternion& q : qs) {
    Quaternion identity(1, 0, 0, 0);
    // The operator returns the object itself, not a copy, and multiplying by 1 may not round even
    // the tiny or large components.
    Quaternion& same = (identity *= q);
    EXPECT_EQ(&same, &identity);
    EXPECT_EQ(identity, q);
  }
}

// The order of the factors matters, as i j = k but j i = -k. In the last row w is 1*5 - 2*6 - 3*7
// - 4*8 = -60.
TEST(Quaternion, ProductIsHamiltonsWithThisOnTheLeft) {
  struct Case {
    Quaternion left, right, expected;
  };
  const Case cases[] = {
      {{0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},   // i j = k
      {{0, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, -1}},  // j i = -k
      {{0, 0, 1, 0}, {0, 0, 0, 1}, {0, 1, 0, 0}},   // j k = i
      {{0, 0, 0, 1}, {0, 0, 0, 1}, {-1, 0, 0, 0}},  // k k = -1
      {{1, 2, 3, 4}, {5, 6, 7, 8}, {-60, 12, 30, 24}},
  };
  for (const Case& c : cases) {
    Quaternion q = c.left;
    q *= c.right;
    EXPECT_EQ(q, c.expected);
  }
  // Here both operands are the same object, so storing the new w of -28 before computing x would
  // spoil x, which must be 2*1*2 = 4.
  Quaternion self(1, 2, 3, 4);
  self *= self;  // reads the old values throughout
  EXPECT_EQ(self, Quaternion(-28, 4, 6, 8));
}

// A zero quaternion has no length to divide by and must stay zero. The other has length 5, giving
// 3/5 and -4/5.
TEST(Quaternion, NormalizeLeavesZeroAlone) {
  Quaternion zero(0, 0, 0, 0);
  zero.Normalize();
  EXPECT_EQ(zero, Quaternion(0, 0, 0, 0));
  Quaternion q(0, 3, 0, -4);
  q.Normalize();
  ExpectNear(q, Quaternion(0, 0.6f, 0, -0.8f));
}

// The vector part is the unit axis times the sine of half the angle. For axis (0, -1, 0) and -90
// degrees the two signs cancel, so y is positive.
TEST(Quaternion, FromAxisAngleNormalisesTheCallersAxis) {
  struct Case {
    Vector3 axis;
    float degrees;
    Vector3 expectedAxis;
    Quaternion expected;
  };
  const float h = 0.70710678f;
  const Case cases[] = {
      {{0, 0, 2}, 90, {0, 0, 1}, {h, 0, 0, h}},
      {{3, 0, 0}, 180, {1, 0, 0}, {0, 1, 0, 0}},
      {{0, -1, 0}, -90, {0, -1, 0}, {h, 0, h, 0}},
      {{0, 0, -1}, 0, {0, 0, -1}, {1, 0, 0, 0}},
      // A zero axis stays zero; normalising (cos 45°, 0, 0, 0) gives the identity.
      {{0, 0, 0}, 90, {0, 0, 0}, {1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The axis is passed by reference and normalised in place, so the constant table entry is
    // copied first.
    Vector3 axis = c.axis;
    Quaternion out(5, 5, 5, 5);
    Quaternion& returned = Quaternion::FromAxisAngle(out, axis, c.degrees);
    EXPECT_EQ(&returned, &out);
    EXPECT_EQ(axis, c.expectedAxis);
    ExpectNear(out, c.expected);
  }
}

TEST(Quaternion, ToMatrixGivesTheTransposedRotation) {
  Matrix4x4 identity = Matrix4x4::Scaling(3, 3, 3);
  Quaternion::ToMatrix(Quaternion(1, 0, 0, 0), identity);
  EXPECT_EQ(identity, Matrix4x4());

  // The usual rotation of +90° about z would be RotationZ(90); this is its inverse.
  Vector3 axis(0, 0, 1);
  Quaternion q;
  Quaternion::FromAxisAngle(q, axis, 90);
  // The target starts with a translation that must be gone afterwards, which shows that the
  // conversion fills the whole matrix and not just the rotation part.
  Matrix4x4 m = Matrix4x4::Translation(4, 5, 6);
  Quaternion::ToMatrix(q, m);
  const Matrix4x4 expected = Matrix4x4::RotationZ(-90);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i], expected.m[i], 1e-6f) << "element " << i;

  // About x: the y axis goes to -z rather than +z.
  Vector3 xAxis(1, 0, 0);
  Quaternion::FromAxisAngle(q, xAxis, 90);
  Quaternion::ToMatrix(q, m);
  const Vector3 turned = m * Vector3(0, 1, 0);
  EXPECT_NEAR(turned.y, 0.0f, 1e-6f);
  EXPECT_NEAR(turned.z, -1.0f, 1e-6f);
}

}  // namespace
