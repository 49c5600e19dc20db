/*
 * Checks normalizing, the cross product, arithmetic and the side of a plane for a three-component
 * vector. In the plane tests, 8 means in front, 9 behind and 0 on the plane. The side follows the
 * plane's normal, while the tolerance for 0 is measured to the plane's stored point.
 */
#include <gtest/gtest.h>

#include "Math_Plane.h"
#include "Math_Vector3.h"

namespace {

using Math::Vector3;

void ExpectVectorNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-6f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Vector3, NormalizeScalesToUnitLengthAndLeavesZeroAlone) {
  struct Case {
    Vector3 input;
    Vector3 expected;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{3, 0, 4}, {0.6f, 0, 0.8f}},
      {{0, -5, 0}, {0, -1, 0}},
      {{0.0001f, 0, 0}, {1, 0, 0}},  // tiny but not zero: still normalised
  };
  for (const Case& c : cases) {
    Vector3 v = c.input;
    v.Normalize();
    ExpectVectorNear(v, c.expected);
  }
}

TEST(Vector3, CrossFollowsTheRightHandRule) {
  struct Case {
    Vector3 a, b, expected;
  };
  // The fourth row in full: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3. The last row has
  // parallel vectors, whose product is zero.
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
      {{2, 2, 2}, {1, 1, 1}, {0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Math::Cross(c.a, c.b), c.expected);
}

TEST(Vector3, ArithmeticIsComponentWise) {
  Vector3 v(1, 2, 3);
  EXPECT_EQ(v - Vector3(0.5f, 4, -1), Vector3(0.5f, -2, 4));
  EXPECT_EQ(v * -2.0f, Vector3(-2, -4, -6));
  // The operator must return the vector itself and not a copy, so that calls can be chained.
  Vector3& same = (v += Vector3(1, 1, 1));
  EXPECT_EQ(&same, &v);
  EXPECT_EQ(v, Vector3(2, 3, 4));
}

// The plane y = 0 through the stored point (0, 0, 0), normal +y.
TEST(Vector3, ClassifyToPlaneMeasuresTheToleranceToTheStoredPoint) {
  Math::Plane plane;
  plane.SetFromPointNormal(Vector3(0, 0, 0), Vector3(0, 1, 0));
  struct Case {
    Vector3 point;
    int expected;
  };
  // (0.03, -0.03, 0) is about 0.042 from the stored point and counts as on the plane, while (10,
  // -0.01, 0) is about 10 away, so its side decides.
  const Case cases[] = {
      {{0, 1, 0}, 8},
      {{0, -1, 0}, 9},
      {{7, 0, -3}, 0},         // exactly in the plane
      {{0, -0.04f, 0}, 0},     // behind, but within 0.05 of the stored point
      {{0.03f, -0.03f, 0}, 0},
      {{0, -0.05f, 0}, 9},     // 0.05 itself is not within
      {{10, -0.01f, 0}, 9},    // as close to the plane, but far from its point
      {{-10, 0.01f, 0}, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.point.ClassifyToPlane(plane), c.expected) << c.point.x << ", " << c.point.y << ", " << c.point.z;
  }
}

// The side depends on the sign of the dot product, not its size: from (1, 1, 1) to (1, 1, 0) is
// (0, 0, -1), which times the normal gives 20, so in front.
TEST(Vector3, ClassifyToPlaneUsesAnUnnormalisedNormal) {
  Math::Plane plane;
  plane.SetFromPointNormal(Vector3(1, 1, 1), Vector3(0, 0, -20));
  EXPECT_EQ(Vector3(1, 1, 0).ClassifyToPlane(plane), 8);
  EXPECT_EQ(Vector3(1, 1, 2).ClassifyToPlane(plane), 9);
}

}  // namespace
