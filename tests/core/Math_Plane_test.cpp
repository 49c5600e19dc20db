/*
 * Checks a plane that keeps the coefficients a, b, c and d beside a point and a normal, and that
 * its two setters fill both forms consistently.
 */
#include <gtest/gtest.h>

#include "Math_Plane.h"

namespace {

using Math::Plane;
using Math::Vector3;

TEST(Plane, DefaultsToAllZero) {
  const Plane plane;
  EXPECT_EQ(plane.point, Vector3());
  EXPECT_EQ(plane.normal, Vector3());
  EXPECT_EQ(plane.a, 0.0f);
  EXPECT_EQ(plane.b, 0.0f);
  EXPECT_EQ(plane.c, 0.0f);
  EXPECT_EQ(plane.d, 0.0f);
}

// The point lies on the axis of the chosen coefficient, at minus d divided by it: c = 4 and d = -8
// give z = 2. Coefficients smaller in magnitude than 0.0005 are passed over.
TEST(Plane, SetPicksThePointByTheFirstUsableCoefficientOfCBA) {
  struct Case {
    float a, b, c, d;
    Vector3 expectedPoint;
  };
  const Vector3 previous(7, 8, 9);
  const Case cases[] = {
      {1, 2, 4, -8, {0, 0, 2}},          // c first, even when a and b are usable
      {1, 4, 0.0004f, 8, {0, -2, 0}},    // c too small: b
      {2, 0.0004f, -0.0004f, -6, {3, 0, 0}},
      {1, 1, 0.0005f, 0.001f, {0, 0, -2}},  // 0.0005 is usable
      {0, 0, 0, 5, previous},            // nothing usable: the point stays
      {0.0001f, -0.0002f, 0.0003f, 5, previous},
  };
  for (const Case& c : cases) {
    Plane plane;
    plane.point = previous;
    plane.Set(c.a, c.b, c.c, c.d);
    EXPECT_EQ(plane.point, c.expectedPoint) << c.a << " " << c.b << " " << c.c << " " << c.d;
    // Normal and coefficients are stored as given even when no point could be found, so the old
    // point may then not lie on the new plane.
    EXPECT_EQ(plane.normal, Vector3(c.a, c.b, c.c));
    EXPECT_EQ(plane.a, c.a);
    EXPECT_EQ(plane.b, c.b);
    EXPECT_EQ(plane.c, c.c);
    EXPECT_EQ(plane.d, c.d);
  }
}

// The normal is kept at its given length, and d is minus its dot product with the point.
TEST(Plane, SetFromPointNormalSolvesForD) {
  Plane plane;
  plane.SetFromPointNormal(Vector3(1, 2, 3), Vector3(0, 2, -4));
  EXPECT_EQ(plane.point, Vector3(1, 2, 3));
  EXPECT_EQ(plane.normal, Vector3(0, 2, -4));
  EXPECT_EQ(plane.a, 0.0f);
  EXPECT_EQ(plane.b, 2.0f);
  EXPECT_EQ(plane.c, -4.0f);
  EXPECT_EQ(plane.d, 8.0f);  // -(0 + 4 - 12)
}

}  // namespace
