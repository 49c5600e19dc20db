// The shared sub-step placements must give exactly the bits each test would
// compute for itself, and must not serve places made for another motion.
#include "Collision_SubStepPlacements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Collision_DynamicObject.h"
#include "Collision_SweepKernels.h"
#include "DynamicObjectTestSupport.h"

using namespace Collision2D;
using CollisionTest::FrameSpec;
using CollisionTest::MakeActor;
using CollisionTest::PlaceForStep;
using Math::Point2D;
using Math::Vector2D;

namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }

void ExpectSameBits(const Point2D& actual, const Point2D& expected) {
  EXPECT_TRUE(SameBits(actual.x, expected.x) && SameBits(actual.y, expected.y))
      << "(" << actual.x << ", " << actual.y << ") against (" << expected.x << ", " << expected.y << ")";
}

// A segment and a circle off the turning point, so that turns move them.
class SubStepPlacementsTest : public ::testing::Test {
 protected:
  SubStepPlacementsTest() {
    FrameSpec frame;
    frame.segments.push_back({{-3.5f, 1.25f}, {4.75f, -2.0f}, 1});
    frame.circles.push_back({{1.5f, 2.5f}, 1.0f, 2});
    actor = MakeActor(frame);
    object.AddCollisionData(actor.get(), 0, 0);
  }

  // Every whole boundary and two between them against PoseTransform.
  void ExpectPlacedAsPoseTransform(float dt, int boundaries) {
    SubStepPlacements& placements = object.PlacementsFor(dt);
    const Math::LineSegment2D& segment = *object.GetFrameLineSegments()[0];
    const Math::Circle2D& circle = *object.GetFrameCircles()[0];
    for (const float index : {0.0f, 1.0f, 2.5f, static_cast<float>(boundaries), 1.0f, 7.25f}) {
      SCOPED_TRACE(index);
      const float t = index * dt;
      const SubStepPlacements::Boundary& boundary = placements.At(index);
      ExpectSameBits(boundary.position, object.PoseTransform(Point2D(0, 0), t));
      ExpectSameBits(boundary.segments[0].pointA, object.PoseTransform(segment.pointA, t));
      ExpectSameBits(boundary.segments[0].pointB, object.PoseTransform(segment.pointB, t));
      ExpectSameBits(boundary.centers[0], object.PoseTransform(circle.center, t));
    }
    ExpectSameBits(placements.Reverse() * Point2D(3, -4), object.ReverseMotionTransform(Point2D(3, -4), dt));
    ExpectSameBits(placements.EndPose() * Point2D(3, -4), object.PoseTransform(Point2D(3, -4), 1.0f));
  }

  std::unique_ptr<CollisionActor> actor;
  DynamicObject object;
};

TEST_F(SubStepPlacementsTest, BoundariesAreTheBitsOfPoseTransform) {
  PlaceForStep(object, {10.3f, -7.1f}, 33.3f, {27.9f, 4.2f}, 71.9f);
  ExpectPlacedAsPoseTransform(1.0f / 17.0f, 17);
}

// The same object asked again after its motion, its sub-step width or its
// old pose changed: nothing placed for the earlier question may be served.
TEST_F(SubStepPlacementsTest, AnyChangeOfMotionOrWidthPlacesAgain) {
  PlaceForStep(object, {0, 0}, 0, {12, -12}, 0);
  ExpectPlacedAsPoseTransform(1.0f / 17.0f, 17);
  ExpectPlacedAsPoseTransform(1.0f / 20.0f, 20);
  PlaceForStep(object, {0, 0}, 0, {12, -12}, 45);
  ExpectPlacedAsPoseTransform(1.0f / 20.0f, 20);
  object.SetOldPosition({1, 1});
  ExpectPlacedAsPoseTransform(1.0f / 20.0f, 20);
  object.ResetOldPose();
  ExpectPlacedAsPoseTransform(1.0f / 20.0f, 20);
}

// MakeUnitPath shares Normalize's square root: it must give Normalize's bits,
// on both sides of the tolerance and for values that are not numbers.
TEST(UnitPathTest, GivesTheLengthAndTheBitsOfNormalize) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Vector2D cases[] = {{3, 4},        {-0.3f, 0.1f},   {1e-4f, 2e-4f}, {0.0004f, 0.0003f}, {0, 0},
                            {-0.0f, 0},    {1e30f, -1e30f}, {1e-30f, 0},    {nan, 1},           {inf, 1},
                            {0.1f, 0.7f},  {-5, 0},         {0, 2}};
  for (const Vector2D& v : cases) {
    SCOPED_TRACE(testing::Message() << v.x << ", " << v.y);
    Vector2D normalized = v;
    normalized.Normalize();
    const UnitPath path = MakeUnitPath(v);
    EXPECT_TRUE(SameBits(path.unit.x, normalized.x) && SameBits(path.unit.y, normalized.y));
    EXPECT_TRUE(SameBits(path.length, v.Length()));
  }
}

}  // namespace
