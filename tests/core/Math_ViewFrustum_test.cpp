#include <gtest/gtest.h>

#include <cmath>

#include "Math_Matrix4x4.h"
#include "Math_ViewFrustum.h"

namespace {

using Math::Frustum;
using Math::Matrix4x4;
using Math::Vector3;
using Math::ViewFrustum;

Frustum Cube(const Vector3& centre, float half) {
  Frustum box;
  const float signs[8][3] = {{1, 1, 1},   {-1, 1, 1},   {-1, 1, -1},  {1, 1, -1},
                             {1, -1, 1},  {-1, -1, 1},  {-1, -1, -1}, {1, -1, -1}};
  for (int i = 0; i < 8; ++i) {
    box.corners[i] = Vector3(centre.x + signs[i][0] * half, centre.y + signs[i][1] * half, centre.z + signs[i][2] * half);
  }
  return box;
}

void ExpectCornerNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class ViewFrustumTest : public ::testing::Test {
 protected:
  void SetUp() override { view.SetProjection(Matrix4x4::Perspective(90, 1, 1, 100)); }
  ViewFrustum view;
};

TEST(ViewFrustumDefault, IsIdentityProjectionAndZeroes) {
  const ViewFrustum view;
  EXPECT_EQ(view.projection, Matrix4x4());
  for (const Vector3& corner : view.corners) EXPECT_EQ(corner, Vector3());
  for (const Math::Plane& plane : view.planes) EXPECT_EQ(plane.normal, Vector3());
}

TEST_F(ViewFrustumTest, SetProjectionKeepsTheMatrixAndFindsTheCorners) {
  EXPECT_EQ(view.projection, Matrix4x4::Perspective(90, 1, 1, 100));
  const Vector3 expected[8] = {{1, 1, -1},         {-1, 1, -1},         {-100, 100, -100}, {100, 100, -100},
                               {1, -1, -1},        {-1, -1, -1},        {-100, -100, -100}, {100, -100, -100}};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    ExpectCornerNear(view.corners[i], expected[i], 1e-3f);
  }
}

TEST_F(ViewFrustumTest, PlanesAreUnitAndPointInward) {
  const float h = 0.70710678f;
  struct Case {
    Vector3 normal;
    float d;
  };
  // top, bottom, near, far, right, left
  const Case cases[] = {
      {{0, -h, -h}, 0}, {{0, h, -h}, 0}, {{0, 0, -1}, -1}, {{0, 0, 1}, 100}, {{-h, 0, -h}, 0}, {{h, 0, -h}, 0},
  };
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const Math::Plane& plane = view.planes[i];
    ExpectCornerNear(plane.normal, cases[i].normal, 1e-5f);
    EXPECT_NEAR(plane.d, cases[i].d, 1e-3f);
    // The centre of the volume is in front of every plane.
    EXPECT_EQ(Vector3(0, 0, -50).ClassifyToPlane(plane), 8);
  }
  ExpectCornerNear(view.planes[2].point, Vector3(0, 0, -1));
  ExpectCornerNear(view.planes[3].point, Vector3(0, 0, -100), 1e-3f);
}

TEST_F(ViewFrustumTest, ClassifyAnswersInsideOutsideOrCrossing) {
  struct Case {
    Vector3 centre;
    float half;
    int expected;
  };
  const Case cases[] = {
      {{0, 0, -50}, 1, 3},
      {{0, 0, 50}, 1, 2},     // behind the camera
      {{0, 0, -1}, 0.5f, 0},  // straddles the near plane
      {{0, 0, -100}, 1, 0},   // straddles the far plane
      {{0, 0, -150}, 1, 2},   // beyond the far plane
      {{60, 0, -50}, 1, 2},   // right of the volume
      {{50, 0, -50}, 1, 0},   // on its right face
      {{0, -49.5f, -50}, 1, 0},
      {{0, 0, -0.9f}, 0.01f, 2},
      // Just in front of the camera, but every corner within 0.05 of the near
      // plane's stored point (0, 0, -1): on the plane, not behind it.
      {{0, 0, -0.98f}, 0.01f, 3},
  };
  for (const Case& c : cases) {
    const Frustum box = Cube(c.centre, c.half);
    EXPECT_EQ(view.Classify(box), c.expected)
        << c.centre.x << ", " << c.centre.y << ", " << c.centre.z << " half " << c.half;
    // The culling question stops early but must give the same answer.
    EXPECT_EQ(view.IsOutside(box), c.expected == 2) << c.centre.x << ", " << c.centre.y << ", " << c.centre.z;
  }
}

TEST_F(ViewFrustumTest, IsOutsideCountsNaNCornersAsNotBehind) {
  Frustum box = Cube(Vector3(0, 0, 50), 1);
  ASSERT_TRUE(view.IsOutside(box));
  box.corners[3] = Vector3(std::nanf(""), 0, 50);
  EXPECT_EQ(view.IsOutside(box), view.Classify(box) == 2);
}

TEST_F(ViewFrustumTest, TransformCarriesPlanesAndCornersButNotTheProjection) {
  view.Transform(Matrix4x4::Translation(0, 0, 10));
  EXPECT_EQ(view.projection, Matrix4x4::Perspective(90, 1, 1, 100));
  ExpectCornerNear(view.corners[0], Vector3(1, 1, 9));
  ExpectCornerNear(view.corners[6], Vector3(-100, -100, -90), 1e-3f);
  struct Case {
    Vector3 centre;
    float half;
    int expected;
  };
  const Case cases[] = {
      {{0, 0, 8.5f}, 0.2f, 3},  // was behind the near plane before the move
      {{0, 0, 9.6f}, 0.2f, 2},  // now between the camera and its near plane
      {{0, 0, -89}, 0.5f, 3},
      {{0, 0, -95}, 1, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(view.Classify(Cube(c.centre, c.half)), c.expected) << c.centre.z;
    EXPECT_EQ(view.IsOutside(Cube(c.centre, c.half)), c.expected == 2) << c.centre.z;
  }
}

TEST(ViewFrustumTransform, RotationTurnsTheWideAxis) {
  // Aspect 2: at distance 10 the volume is 20 wide and 10 high.
  ViewFrustum view;
  view.SetProjection(Matrix4x4::Perspective(90, 2, 1, 100));
  const Frustum wideRight = Cube(Vector3(15, 0, -10), 1);
  const Frustum highUp = Cube(Vector3(0, 15, -10), 1);
  EXPECT_EQ(view.Classify(wideRight), 3);
  EXPECT_EQ(view.Classify(highUp), 2);

  view.Transform(Matrix4x4::RotationZ(90));
  EXPECT_EQ(view.Classify(wideRight), 2);
  EXPECT_EQ(view.Classify(highUp), 3);
  ExpectCornerNear(view.corners[0], Vector3(-1, 2, -1));  // (2, 1, -1) turned a quarter
  for (const Math::Plane& plane : view.planes) {
    EXPECT_NEAR(std::sqrt(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c), 1.0f, 1e-6f);
  }
}

TEST(ViewFrustumTransform, SingularTransformIsUsedUninvertedWithoutNaN) {
  ViewFrustum view;
  view.SetProjection(Matrix4x4::Perspective(90, 1, 1, 100));
  // Flattening x: Invert leaves the matrix as it is, so the planes go through
  // its transpose, which drops their x as well.
  view.Transform(Matrix4x4::Scaling(0, 1, 1));
  const float h = 0.70710678f;
  const Vector3 expected[6] = {{0, -h, -h}, {0, h, -h}, {0, 0, -1}, {0, 0, 1}, {0, 0, -1}, {0, 0, -1}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    ExpectCornerNear(view.planes[i].normal, expected[i], 1e-6f);
  }
  ExpectCornerNear(view.corners[0], Vector3(0, 1, -1), 1e-6f);
}

}  // namespace
