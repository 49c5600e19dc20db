// The swept tests of dynamic objects: where contacts are written, what the
// other object receives, how ties and earlier contacts are handled, and the
// sweeps against static shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Collision_DynamicObject.h"
#include "Collision_StaticCollisionCircle.h"
#include "Collision_StaticCollisionLineSegment.h"
#include "CollisionLayerTestSupport.h"
#include "DynamicObjectTestSupport.h"

using namespace Collision2D;
using CollisionTest::CircleSpec;
using CollisionTest::FrameSpec;
using CollisionTest::MakeActor;
using CollisionTest::PlaceForStep;
using CollisionTest::SegmentSpec;
using Math::Point2D;
using Math::Vector2D;

namespace {

constexpr float Tolerance = 1e-4f;

using CollisionTest::Shapes;

void ExpectNear(const Point2D& p, const Point2D& expected) {
  EXPECT_NEAR(p.x, expected.x, Tolerance);
  EXPECT_NEAR(p.y, expected.y, Tolerance);
}

void ExpectNear(const Vector2D& v, const Vector2D& expected) {
  EXPECT_NEAR(v.x, expected.x, Tolerance);
  EXPECT_NEAR(v.y, expected.y, Tolerance);
}

// Object a and object b with one frame each, in geometry mode.
class SweptPairTest : public ::testing::Test {
 protected:
  void Shape(const FrameSpec& first, const FrameSpec& second) {
    actorA = MakeActor(first);
    actorB = MakeActor(second);
    a.AddCollisionData(actorA.get(), 0, 0);
    b.AddCollisionData(actorB.get(), 0, 0);
    a.SetIndex(1);
    b.SetIndex(2);
    a.SetCollisionType(1);
    b.SetCollisionType(1);
  }

  void Step(Point2D aFrom, Point2D aTo, Point2D bFrom, Point2D bTo) {
    PlaceForStep(a, aFrom, 0, aTo, 0);
    PlaceForStep(b, bFrom, 0, bTo, 0);
  }

  const DGEO_C& RecordA() const { return a.GetCollisionResults()->GetGeometryResults()[0]; }
  const DGEO_C& RecordB() const { return b.GetCollisionResults()->GetGeometryResults()[0]; }

  CollisionTest::MaximumInterpolationGuard maximum;
  std::unique_ptr<CollisionActor> actorA;
  std::unique_ptr<CollisionActor> actorB;
  DynamicObject a;
  DynamicObject b;
};

// --- Only a moves ---------------------------------------------------------------------

// a's circle travels 10 units in 10 sub-steps towards b's circle at rest and
// touches it halfway through sub-step 5.
TEST_F(SweptPairTest, MovingCircleMeetsCircleAtRestAndBothLearnOfIt) {
  Shape(Shapes({}, {{{0, 0}, 1, 11}}), Shapes({}, {{{0, 0}, 1, 22}}));
  PlaceForStep(a, {0, 0}, 0, {10, 0}, 0);
  PlaceForStep(b, {6.5f, 0}, 30, {6.5f, 0}, 30);
  a.DispatchPairTest(b, 3);

  ASSERT_EQ(a.GetCollisionResults()->GetCurrentGeometryResultsNumber(), 1);
  ASSERT_EQ(b.GetCollisionResults()->GetCurrentGeometryResultsNumber(), 1);
  const DGEO_C& mine = RecordA();
  const DGEO_C& theirs = RecordB();
  ExpectNear(mine.contactPosition, {4.5f, 0});
  EXPECT_EQ(mine.contactOrientation, 0.0f);
  // b, at rest, is recorded where it stands, turned as it stands.
  ExpectNear(theirs.contactPosition, {6.5f, 0});
  EXPECT_EQ(theirs.contactOrientation, 30.0f);
  EXPECT_EQ(static_cast<std::uint32_t>(mine.id), b.GetCollisionId(3));
  EXPECT_EQ(static_cast<std::uint32_t>(theirs.id), a.GetCollisionId(3));
  ASSERT_EQ(mine.GetCurrentCirclesNumber(), 1);
  ASSERT_EQ(theirs.GetCurrentCirclesNumber(), 1);
  EXPECT_EQ(mine.GetCurrentLineSegmentsNumber(), 0);
  const CIR_C& m = mine.GetCircles()[0];
  const CIR_C& t = theirs.GetCircles()[0];
  EXPECT_EQ(m.numberOfIntersectedPoints, 1);
  ExpectNear(m.contactPoint[0], {5.5f, 0});
  ExpectNear(m.normal[0], {-1, 0});
  // Measured at the end of the step, where a's circle reaches x = 11.
  EXPECT_NEAR(m.penetrationDistance, 5.5f, Tolerance);
  EXPECT_EQ(m.userId, 22u);
  EXPECT_EQ(m.myCircleUserId[0], 11u);
  EXPECT_EQ(t.numberOfIntersectedPoints, 1);
  ExpectNear(t.contactPoint[0], {5.5f, 0});
  ExpectNear(t.normal[0], {1, 0});
  EXPECT_NEAR(t.penetrationDistance, 5.5f, Tolerance);
  EXPECT_EQ(t.userId, 11u);
  EXPECT_EQ(t.myCircleUserId[0], 22u);
}

TEST_F(SweptPairTest, SegmentLandingFlatGivesOneRecordWithBothPoints) {
  Shape(Shapes({{{1, 0}, {-1, 0}, 5}}), Shapes({{{-5, 0}, {5, 0}, 6}}));
  Step({0, 2}, {0, -2}, {0, 0}, {0, 0});
  a.DispatchPairTest(b, 0);

  ASSERT_EQ(RecordA().GetCurrentLineSegmentsNumber(), 1);
  ASSERT_EQ(RecordB().GetCurrentLineSegmentsNumber(), 1);
  // Four sub-steps of one unit: the segment reaches y = 0 at the end of the second.
  ExpectNear(RecordA().contactPosition, {0, 0});
  const LNS_C& m = RecordA().GetLineSegments()[0];
  const LNS_C& t = RecordB().GetLineSegments()[0];
  ASSERT_EQ(m.numberOfIntersectedPoints, 2);
  ExpectNear(m.contactPoint[0], {1, 0});
  ExpectNear(m.contactPoint[1], {-1, 0});
  ExpectNear(m.normal[1], {0, 1});
  EXPECT_EQ(m.myLineSegmentUserId[0], 5u);
  ASSERT_EQ(t.numberOfIntersectedPoints, 2);
  ExpectNear(t.contactPoint[1], {-1, 0});
  ExpectNear(t.normal[0], {0, -1});
  ExpectNear(t.normal[1], {0, -1});
  EXPECT_EQ(t.userId, 5u);
  EXPECT_EQ(t.myLineSegmentUserId[0], 6u);
}

// The four tests of sub-step 5 of 10 (a from x = 4 to x = 5), called as the
// dispatcher calls them.
class OneSubStepTest : public SweptPairTest {
 protected:
  bool RunAll(float bestFraction = 2.0f) {
    best = bestFraction;
    bool hit = a.SweepLineSegmentsVsLineSegments(b, 0.1f, 5, best);
    hit = a.SweepLineSegmentsVsCircles(b, 0.1f, 5, best) || hit;
    hit = a.SweepCirclesVsLineSegments(b, 0.1f, 5, best) || hit;
    return a.SweepCirclesVsCircles(b, 0.1f, 5, best) || hit;
  }

  float best = 2.0f;
};

// a's upright segment reaches b's at fraction 0.5, a's circle reaches b's
// circle (20 units higher) at 0.2: a keeps only the circle contact, b keeps
// the copies of both.
TEST_F(OneSubStepTest, EarlierContactDropsWhatEarlierTestsWrote) {
  Shape(Shapes({{{0, 1}, {0, -1}, 1}}, {{{0, 20}, 1, 2}}), Shapes({{{4.5f, -5}, {4.5f, 5}, 3}}, {{{6.2f, 20}, 1, 4}}));
  Step({0, 0}, {10, 0}, {0, 0}, {0, 0});
  ASSERT_EQ(a.GetInterpolationValue(), 10);
  EXPECT_TRUE(RunAll());

  EXPECT_NEAR(best, 0.2f, Tolerance);
  EXPECT_EQ(RecordA().GetCurrentLineSegmentsNumber(), 0);
  ASSERT_EQ(RecordA().GetCurrentCirclesNumber(), 1);
  EXPECT_EQ(RecordA().GetCircles()[0].userId, 4u);
  EXPECT_EQ(RecordA().GetCircles()[0].myCircleUserId[0], 2u);
  // The dropped record no longer names a's segment.
  EXPECT_EQ(RecordA().GetLineSegments()[0].myLineSegmentUserId[0], ShapeContact::UnsetUserId);
  EXPECT_FALSE(a.GetCollisionResults()->IsMyLineSegmentCollidedWith(1, 3));
  EXPECT_TRUE(a.GetCollisionResults()->IsMyCircleCollidedWith(2, 4));
  ASSERT_EQ(RecordB().GetCurrentLineSegmentsNumber(), 1);
  ASSERT_EQ(RecordB().GetCurrentCirclesNumber(), 1);
  EXPECT_EQ(RecordB().GetLineSegments()[0].numberOfIntersectedPoints, 2);
  EXPECT_EQ(RecordB().GetLineSegments()[0].userId, 1u);
  EXPECT_EQ(RecordB().GetCircles()[0].userId, 2u);
  // The tests leave a at the end of the sub-step.
  ExpectNear(a.GetSubStepPosition(), {5, 0});
  ExpectNear(a.GetSubStepCircles()[0].center, {5, 20});
  ExpectNear(a.GetSubStepLineSegments()[0].pointB, {5, -1});
}

TEST_F(OneSubStepTest, ContactsAtOneFractionInOneTestEachGetARecord) {
  Shape(Shapes({}, {{{0, 0}, 1, 1}, {{0, 10}, 1, 2}}), Shapes({}, {{{6.5f, 0}, 1, 3}, {{6.5f, 10}, 1, 4}}));
  Step({0, 0}, {10, 0}, {0, 0}, {0, 0});
  EXPECT_TRUE(RunAll());

  ASSERT_EQ(RecordA().GetCurrentCirclesNumber(), 2);
  EXPECT_EQ(RecordA().GetCircles()[0].userId, 3u);
  EXPECT_EQ(RecordA().GetCircles()[1].userId, 4u);
  EXPECT_EQ(RecordA().GetCircles()[1].myCircleUserId[0], 2u);
  // Only the last contact of the test is copied.
  ASSERT_EQ(RecordB().GetCurrentCirclesNumber(), 1);
  EXPECT_EQ(RecordB().GetCircles()[0].userId, 2u);
  EXPECT_EQ(RecordB().GetCircles()[0].myCircleUserId[0], 4u);
}

// A tie with a contact of an earlier test goes into the next record of the
// vector, leaving none unwritten among the counted ones.
TEST_F(OneSubStepTest, TiesAcrossTestsFillConsecutiveRecords) {
  // a's segment and a's circle (left of it) both reach b's segment at 0.5.
  Shape(Shapes({{{0, 1}, {0, -1}, 1}}, {{{-1, 3}, 1, 2}}), Shapes({{{4.5f, -5}, {4.5f, 5}, 3}}));
  Step({0, 0}, {10, 0}, {0, 0}, {0, 0});
  EXPECT_TRUE(RunAll());

  EXPECT_NEAR(best, 0.5f, Tolerance);
  ASSERT_EQ(RecordA().GetCurrentLineSegmentsNumber(), 2);
  const LNS_C& first = RecordA().GetLineSegments()[0];
  const LNS_C& second = RecordA().GetLineSegments()[1];
  EXPECT_EQ(first.myLineSegmentUserId[0], 1u);
  EXPECT_EQ(second.myCircleUserId[0], 2u);
  EXPECT_EQ(second.userId, 3u);
  ExpectNear(second.contactPoint[0], {4.5f, 3});
  EXPECT_EQ(RecordB().GetCurrentLineSegmentsNumber(), 1);
  EXPECT_EQ(RecordB().GetCurrentCirclesNumber(), 1);
}

TEST_F(OneSubStepTest, TiesAfterAnotherVectorFillItsFirstRecord) {
  // a's segment reaches b's segment and a's circle b's circle, both at 0.5.
  Shape(Shapes({{{0, 1}, {0, -1}, 1}}, {{{0, 20}, 1, 2}}), Shapes({{{4.5f, -5}, {4.5f, 5}, 3}}, {{{6.5f, 20}, 1, 4}}));
  Step({0, 0}, {10, 0}, {0, 0}, {0, 0});
  EXPECT_TRUE(RunAll());

  EXPECT_EQ(RecordA().GetCurrentLineSegmentsNumber(), 1);
  ASSERT_EQ(RecordA().GetCurrentCirclesNumber(), 1);
  EXPECT_EQ(RecordA().GetCircles()[0].userId, 4u);
}

TEST_F(OneSubStepTest, ContactLaterThanTheBestFractionIsFoundButNotWritten) {
  Shape(Shapes({}, {{{0, 0}, 1, 1}}), Shapes({}, {{{6.5f, 0}, 1, 2}}));
  Step({0, 0}, {10, 0}, {0, 0}, {0, 0});
  EXPECT_TRUE(RunAll(0.3f));
  EXPECT_FLOAT_EQ(best, 0.3f);
  EXPECT_EQ(RecordA().GetCurrentCirclesNumber(), 0);
  EXPECT_EQ(RecordB().GetCurrentCirclesNumber(), 0);
}

TEST_F(OneSubStepTest, TestsWithoutShapesOfTheirKindFindNothing) {
  Shape(Shapes({{{0, 1}, {0, -1}, 1}}), Shapes({}, {{{5, 0}, 1, 2}}));
  Step({0, 0}, {10, 0}, {0, 0}, {0, 0});
  float fraction = 2.0f;
  EXPECT_FALSE(a.SweepCirclesVsLineSegments(b, 0.1f, 5, fraction));
  EXPECT_FALSE(a.SweepCirclesVsCircles(b, 0.1f, 5, fraction));
  EXPECT_FALSE(a.SweepLineSegmentsVsLineSegments(b, 0.1f, 5, fraction));
  EXPECT_FLOAT_EQ(fraction, 2.0f);
  EXPECT_EQ(RecordA().GetCurrentLineSegmentsNumber(), 0);
  EXPECT_EQ(RecordA().GetCurrentCirclesNumber(), 0);
  EXPECT_EQ(RecordB().GetCurrentLineSegmentsNumber(), 0);
}

// Sub-step 5 starts at x = 4, overlapping b's circle at x = 5.5 by 0.5; the
// penetration is measured from the old pose, where a's circle is far clear.
TEST_F(OneSubStepTest, PenetrationIsNeverNegative) {
  Shape(Shapes({}, {{{0, 0}, 1, 1}}), Shapes({}, {{{5.5f, 0}, 1, 2}}));
  a.SetCollisionThickness(1);
  Step({0, 0}, {10, 0}, {0, 0}, {0, 0});
  EXPECT_TRUE(RunAll());
  ASSERT_EQ(RecordA().GetCurrentCirclesNumber(), 1);
  EXPECT_FLOAT_EQ(best, 0.0f);
  ExpectNear(RecordA().GetCircles()[0].contactPoint[0], {4.5f, 0});
  EXPECT_EQ(RecordA().GetCircles()[0].penetrationDistance, 0.0f);
}

// --- Both move -------------------------------------------------------------------------

// One sub-step covering the whole step.
class BothMovingTest : public SweptPairTest {
 protected:
  void Circles(Point2D aFrom, Point2D aTo, Point2D bFrom, Point2D bTo) {
    Shape(Shapes({}, {{{0, 0}, 1, 1}}), Shapes({}, {{{0, 0}, 1, 2}}));
    Step(aFrom, aTo, bFrom, bTo);
    a.SweepCirclesVsCirclesBothMoving(b, 0, 1.0f, 1.0f, thisBest, otherBest, thisHit, otherHit);
  }

  float thisBest = 2.0f;
  float otherBest = 2.0f;
  bool thisHit = false;
  bool otherHit = false;
};

// a's circle reaches b's circle where b starts; b moves off sideways.
TEST_F(BothMovingTest, FirstObjectsContactIsMirroredToTheSecond) {
  Circles({0, 0}, {10, 0}, {6.5f, 0}, {6.5f, 3});
  EXPECT_TRUE(thisHit);
  EXPECT_NEAR(thisBest, 0.45f, Tolerance);
  // b never swept, so it did not approach: it takes the end of the sub-step.
  EXPECT_TRUE(otherHit);
  EXPECT_EQ(otherBest, 1.0f);
  ASSERT_EQ(RecordA().GetCurrentCirclesNumber(), 1);
  ASSERT_EQ(RecordB().GetCurrentCirclesNumber(), 1);
  const CIR_C& m = RecordA().GetCircles()[0];
  const CIR_C& t = RecordB().GetCircles()[0];
  ExpectNear(m.contactPoint[0], {5.5f, 0});
  ExpectNear(m.normal[0], {-1, 0});
  // Measured from a's circle at the start of the sub-step, which is clear of b's.
  EXPECT_EQ(m.penetrationDistance, 0.0f);
  ExpectNear(t.contactPoint[0], {5.5f, 0});
  ExpectNear(t.normal[0], {1, 0});
  EXPECT_EQ(t.userId, 1u);
  EXPECT_EQ(t.myCircleUserId[0], 2u);
}

// a stops short of b's start; b's circle reaches a's end position.
TEST_F(BothMovingTest, SecondObjectsContactIsMirroredToTheFirst) {
  Circles({0, 0}, {3, 0}, {8, 0}, {4, 0});
  EXPECT_TRUE(otherHit);
  EXPECT_NEAR(otherBest, 0.75f, Tolerance);
  // a approached b, so the copy leaves it without a hit of its own.
  EXPECT_FALSE(thisHit);
  EXPECT_EQ(thisBest, 2.0f);
  ASSERT_EQ(RecordB().GetCurrentCirclesNumber(), 1);
  ASSERT_EQ(RecordA().GetCurrentCirclesNumber(), 1);
  const CIR_C& t = RecordB().GetCircles()[0];
  const CIR_C& m = RecordA().GetCircles()[0];
  ExpectNear(t.contactPoint[0], {4, 0});
  ExpectNear(t.normal[0], {1, 0});
  EXPECT_NEAR(t.penetrationDistance, 1, Tolerance);
  EXPECT_EQ(t.userId, 1u);
  ExpectNear(m.normal[0], {-1, 0});
  EXPECT_NEAR(m.penetrationDistance, 1, Tolerance);
  EXPECT_EQ(m.userId, 2u);
  EXPECT_EQ(m.myCircleUserId[0], 1u);
}

// a moves away while b runs into a's end position: a takes b's contact as a
// hit at the end of the sub-step, never a fraction beyond it.
TEST_F(BothMovingTest, ObjectMovingAwayTakesTheCopyAtTheEndOfTheSubStep) {
  Circles({0, 0}, {-2, 0}, {8, 0}, {-1, 0});
  EXPECT_TRUE(otherHit);
  EXPECT_NEAR(otherBest, 8.0f / 9.0f, Tolerance);
  EXPECT_TRUE(thisHit);
  EXPECT_EQ(thisBest, 1.0f);
  EXPECT_EQ(RecordA().GetCurrentCirclesNumber(), 1);
}

// a's circles 1, 2 and 3 against b's circle 9, in that order. Pair 1: neither
// reaches the other, but b's circle heads for a's, so b has approached. Pair
// 2: a's circle reaches b's start, so b gets a copy but no hit of its own.
// Pair 3: b's circle would reach a's end position, but after a's contact b no
// longer moves against a's shapes.
TEST_F(BothMovingTest, ApproachOfAnEarlierPairKeepsTheCopyFromBeingAHit) {
  Shape(Shapes({}, {{{0, 0}, 1, 1}, {{5, 0}, 1, 2}, {{2.5f, 0}, 1, 3}}), Shapes({}, {{{0, 0}, 1, 9}}));
  Step({0, 0}, {4, 0}, {10, 0}, {8, 0});
  a.SweepCirclesVsCirclesBothMoving(b, 0, 1.0f, 1.0f, thisBest, otherBest, thisHit, otherHit);
  EXPECT_TRUE(thisHit);
  EXPECT_NEAR(thisBest, 0.75f, Tolerance);
  EXPECT_FALSE(otherHit);
  EXPECT_EQ(otherBest, 2.0f);
  ASSERT_EQ(RecordA().GetCurrentCirclesNumber(), 1);
  EXPECT_EQ(RecordA().GetCircles()[0].myCircleUserId[0], 2u);
  ASSERT_EQ(RecordB().GetCurrentCirclesNumber(), 1);
  EXPECT_EQ(RecordB().GetCircles()[0].userId, 2u);
  EXPECT_EQ(RecordB().GetCircles()[0].myCircleUserId[0], 9u);
}

TEST_F(BothMovingTest, ContactLaterThanTheBestFractionWritesNothing) {
  thisBest = 0.3f;
  Circles({0, 0}, {10, 0}, {6.5f, 0}, {6.5f, 3});
  EXPECT_TRUE(thisHit);
  EXPECT_FALSE(otherHit);
  EXPECT_EQ(RecordA().GetCurrentCirclesNumber(), 0);
  EXPECT_EQ(RecordB().GetCurrentCirclesNumber(), 0);
}

TEST_F(BothMovingTest, SegmentEnteringACircleIsMirroredAsASegmentContact) {
  Shape(Shapes({{{0, 1}, {0, -1}, 3}}), Shapes({}, {{{0, 0}, 1, 4}}));
  Step({0, 0}, {6, 0}, {6, 0}, {6, 3});
  std::int32_t n = 1;
  a.SweepLineSegmentsVsCirclesBothMoving(b, 0, 1.0f, 1.0f, thisBest, otherBest, n, thisHit, otherHit);
  EXPECT_TRUE(thisHit);
  EXPECT_NEAR(thisBest, 5.0f / 6.0f, Tolerance);
  EXPECT_TRUE(otherHit);
  EXPECT_EQ(otherBest, 1.0f);
  ExpectNear(a.GetSubStepPosition(), {6, 0});
  ExpectNear(b.GetSubStepPosition(), {6, 3});
  ASSERT_EQ(RecordA().GetCurrentCirclesNumber(), 1);
  const CIR_C& m = RecordA().GetCircles()[0];
  ExpectNear(m.contactPoint[0], {5, 0});
  ExpectNear(m.normal[0], {-1, 0});
  EXPECT_NEAR(m.penetrationDistance, 1, Tolerance);
  EXPECT_EQ(m.userId, 4u);
  EXPECT_EQ(m.myLineSegmentUserId[0], 3u);
  ASSERT_EQ(RecordB().GetCurrentLineSegmentsNumber(), 1);
  const LNS_C& t = RecordB().GetLineSegments()[0];
  ExpectNear(t.normal[0], {1, 0});
  EXPECT_EQ(t.userId, 3u);
  EXPECT_EQ(t.myCircleUserId[0], 4u);
}

TEST_F(BothMovingTest, SegmentsLandingFlatAreMirroredWithBothPoints) {
  Shape(Shapes({{{1, 0}, {-1, 0}, 5}}), Shapes({{{-5, 0}, {5, 0}, 6}}));
  Step({0, 2}, {0, -2}, {0, 0}, {1, 0});
  std::int32_t n = 1;
  a.SweepLineSegmentsVsLineSegmentsBothMoving(b, 0, 1.0f, 1.0f, thisBest, otherBest, n, thisHit, otherHit);
  EXPECT_TRUE(thisHit);
  EXPECT_NEAR(thisBest, 0.5f, Tolerance);
  EXPECT_TRUE(otherHit);
  EXPECT_EQ(otherBest, 1.0f);
  ASSERT_EQ(RecordA().GetCurrentLineSegmentsNumber(), 1);
  EXPECT_EQ(RecordA().GetLineSegments()[0].numberOfIntersectedPoints, 2);
  EXPECT_NEAR(RecordA().GetLineSegments()[0].penetrationDistance, 2, Tolerance);
  ASSERT_EQ(RecordB().GetCurrentLineSegmentsNumber(), 1);
  const LNS_C& t = RecordB().GetLineSegments()[0];
  ASSERT_EQ(t.numberOfIntersectedPoints, 2);
  ExpectNear(t.contactPoint[1], {-1, 0});
  ExpectNear(t.normal[1], {0, -1});
  EXPECT_EQ(t.userId, 5u);
  EXPECT_EQ(t.myLineSegmentUserId[0], 6u);
}

// a creeps 1 unit in its one sub-step; b runs 10 units at a in 10 and meets
// a's circle halfway through sub-step 4: both records carry their object's
// pose at t = 0.35.
// The same for a box settling flat on a box at rest: the mover's record
// names both its lower corners.
TEST_F(SweptPairTest, ABoxSettlingFlatOnABoxKeepsBothCorners) {
  const FrameSpec box = CollisionTest::SolidBoxFrame(20);
  Shape(box, box);
  Step({3.3f, 40.07f}, {3.3f, 39.96f}, {0, 0}, {0, 0});
  a.DispatchPairTest(b, 0);

  ASSERT_EQ(a.GetCollisionResults()->GetCurrentGeometryResultsNumber(), 1);
  const DGEO_C& mine = RecordA();
  bool left = false;
  bool right = false;
  for (std::int32_t k = 0; k < mine.GetCurrentLineSegmentsNumber(); ++k) {
    const LNS_C& hit = mine.GetLineSegments()[static_cast<std::size_t>(k)];
    for (int j = 0; j < hit.numberOfIntersectedPoints; ++j) {
      const Point2D& point = hit.contactPoint[static_cast<std::size_t>(j)];
      left = left || std::fabs(point.x - (3.3f - 20)) < 1e-3f;
      right = right || std::fabs(point.x - 20) < 1e-3f;
    }
  }
  EXPECT_TRUE(left && right);
}

TEST_F(SweptPairTest, OnlyTheOthersHitSetsBothPoses) {
  Shape(Shapes({}, {{{0, 0}, 1, 1}}), Shapes({}, {{{0, 0}, 1, 2}}));
  Step({0, 0}, {1, 0}, {5.9f, 0}, {-4.1f, 0});
  a.DispatchPairTest(b, 0);
  ASSERT_EQ(a.GetCollisionResults()->GetCurrentGeometryResultsNumber(), 1);
  ASSERT_EQ(b.GetCollisionResults()->GetCurrentGeometryResultsNumber(), 1);
  ExpectNear(RecordA().contactPosition, {0.35f, 0});
  ExpectNear(RecordB().contactPosition, {2.4f, 0});
  EXPECT_EQ(RecordA().GetCurrentCirclesNumber(), 1);
  EXPECT_EQ(RecordB().GetCurrentCirclesNumber(), 1);
}

// a runs 10 units in 10 sub-steps at b, which moves 2 units away: a's circle
// reaches b's halfway through sub-step 6 (t = 0.55). b never swept towards a
// in that sub-step, so its copy counts as its own hit at the sub-step's end
// (t = 0.6), not beyond it.
TEST_F(SweptPairTest, ObjectTakingACopyIsPlacedAtTheEndOfTheSubStep) {
  Shape(Shapes({}, {{{0, 0}, 1, 1}}), Shapes({}, {{{0, 0}, 1, 2}}));
  Step({0, 0}, {10, 0}, {6.5f, 0}, {8.5f, 0});
  a.DispatchPairTest(b, 0);
  ASSERT_EQ(a.GetCollisionResults()->GetCurrentGeometryResultsNumber(), 1);
  ASSERT_EQ(b.GetCollisionResults()->GetCurrentGeometryResultsNumber(), 1);
  ExpectNear(RecordA().contactPosition, {5.5f, 0});
  ExpectNear(RecordB().contactPosition, {7.7f, 0});
  EXPECT_EQ(RecordA().GetCurrentCirclesNumber(), 1);
  EXPECT_EQ(RecordB().GetCurrentCirclesNumber(), 1);
}

// --- Against static shapes ----------------------------------------------------------------

class StaticSweepTest : public ::testing::Test {
 protected:
  void Object(const FrameSpec& frame, Point2D from, Point2D to) {
    actor = MakeActor(frame);
    object.AddCollisionData(actor.get(), 0, 0);
    PlaceForStep(object, from, 0, to, 0);
  }

  // A static segment upright at x = 3.5 from y = -5 to `top`, normal (-1, 0).
  void Wall(float top) {
    wall.SetLineSegment(new Math::LineSegment2D({3.5f, -5}, {3.5f, top}));
    wall.SetUserId(90);
  }

  const CollisionResultStore& Store() const { return *object.GetCollisionResults(); }

  CollisionTest::MaximumInterpolationGuard maximum;
  std::unique_ptr<CollisionActor> actor;
  DynamicObject object;
  StaticCollisionLineSegment wall;
};

// Five sub-steps of one unit; the circle touches in the third, halfway.
TEST_F(StaticSweepTest, CircleReachesStaticCircleInSubStepThreeOfFive) {
  Object(Shapes({}, {{{0, 0}, 1, 7}}), {0, 0}, {5, 0});
  ASSERT_EQ(object.GetInterpolationValue(), 5);
  StaticCollisionCircle post;
  post.SetCircle(new Math::Circle2D({4.5f, 0}, 1));
  post.SetUserId(77);
  post.SetZCollision(4);
  object.SweepVsStaticCircle(post, 2);

  ASSERT_EQ(Store().GetCurrentCircleResultsNumber(), 1);
  const CIR_C& record = Store().GetCircleResults()[0];
  ExpectNear(record.contactPosition, {2.5f, 0});
  EXPECT_EQ(record.contactOrientation, 0.0f);
  EXPECT_EQ(static_cast<std::uint32_t>(record.id), EncodeCollisionId(post.GetId() + 535, 2, 4));
  EXPECT_EQ(record.numberOfIntersectedPoints, 1);
  ExpectNear(record.contactPoint[0], {3.5f, 0});
  ExpectNear(record.normal[0], {-1, 0});
  EXPECT_NEAR(record.penetrationDistance, 2.5f, Tolerance);
  EXPECT_EQ(record.userId, 77u);
  EXPECT_EQ(record.myCircleUserId[0], 7u);
}

TEST_F(StaticSweepTest, NoContactWritesNoRecord) {
  Object(Shapes({{{1, 0}, {0, 0}, 5}}, {{{0, 0}, 1, 7}}), {0, 0}, {5, 0});
  StaticCollisionCircle far;
  far.SetCircle(new Math::Circle2D({4.5f, 30}, 1));
  object.SweepVsStaticCircle(far, 0);
  wall.SetLineSegment(new Math::LineSegment2D({30, -5}, {30, 5}));
  object.SweepVsStaticLineSegment(wall, 0);
  EXPECT_EQ(Store().GetCurrentCircleResultsNumber(), 0);
  EXPECT_EQ(Store().GetCurrentLineSegmentResultsNumber(), 0);
}

// Overlapping at the start by 0.5: a contact at the old pose below that
// thickness, none from it upwards.
TEST_F(StaticSweepTest, OverlapAtTheStartCountsOnlyBelowTheThickness) {
  const struct {
    float thickness;
    int records;
  } cases[] = {{1, 1}, {0.5f, 0}, {0, 0}};
  for (const auto& c : cases) {
    DynamicObject mover;
    const auto shapes = MakeActor(Shapes({}, {{{0, 0}, 1, 7}}));
    mover.AddCollisionData(shapes.get(), 0, 0);
    mover.SetCollisionThickness(c.thickness);
    PlaceForStep(mover, {0, 0}, 0, {5, 0}, 0);
    StaticCollisionCircle post;
    post.SetCircle(new Math::Circle2D({1.5f, 0}, 1));
    mover.SweepVsStaticCircle(post, 0);
    ASSERT_EQ(mover.GetCollisionResults()->GetCurrentCircleResultsNumber(), c.records) << c.thickness;
    if (c.records == 0) continue;
    const CIR_C& record = mover.GetCollisionResults()->GetCircleResults()[0];
    ExpectNear(record.contactPosition, {0, 0});
    ExpectNear(record.contactPoint[0], {0.5f, 0});
  }
}

// Segments pointing along the motion hit the wall with their front ends only.
TEST_F(StaticSweepTest, SegmentsMeetingAtOneFractionShareTheRecord) {
  Object(Shapes({{{1, 0}, {0, 0}, 5}, {{1, 2}, {0, 2}, 6}}), {0, 0}, {5, 0});
  Wall(5);
  wall.SetZCollision(9);
  object.SweepVsStaticLineSegment(wall, 1);

  ASSERT_EQ(Store().GetCurrentLineSegmentResultsNumber(), 1);
  const LNS_C& record = Store().GetLineSegmentResults()[0];
  EXPECT_EQ(static_cast<std::uint32_t>(record.id), EncodeCollisionId(wall.GetId() + 3535, 1, 9));
  ExpectNear(record.contactPosition, {2.5f, 0});
  ASSERT_EQ(record.numberOfIntersectedPoints, 2);
  ExpectNear(record.contactPoint[0], {3.5f, 0});
  ExpectNear(record.contactPoint[1], {3.5f, 2});
  ExpectNear(record.normal[1], {-1, 0});
  EXPECT_EQ(record.myLineSegmentUserId[0], 5u);
  EXPECT_EQ(record.myLineSegmentUserId[1], 6u);
  EXPECT_EQ(record.userId, 90u);
  EXPECT_NEAR(record.penetrationDistance, 2.5f, Tolerance);
}

TEST_F(StaticSweepTest, SegmentLandingFlatNamesItselfInTheFirstSlotOnly) {
  Object(Shapes({{{1, 1}, {1, -1}, 5}}), {0, 0}, {5, 0});
  Wall(5);
  object.SweepVsStaticLineSegment(wall, 0);

  ASSERT_EQ(Store().GetCurrentLineSegmentResultsNumber(), 1);
  const LNS_C& record = Store().GetLineSegmentResults()[0];
  ASSERT_EQ(record.numberOfIntersectedPoints, 2);
  ExpectNear(record.contactPoint[0], {3.5f, 1});
  ExpectNear(record.contactPoint[1], {3.5f, -1});
  EXPECT_EQ(record.myLineSegmentUserId[0], 5u);
  EXPECT_EQ(record.myLineSegmentUserId[1], ShapeContact::UnsetUserId);
}

// In sub-step 3 the segment reaches the wall at 0.5, then the circle at 0.2:
// the record keeps the circle's contact alone, and the segment, whose contact
// never happened, is not named in it.
TEST_F(StaticSweepTest, EarlierContactDropsTheUserIdsOfTheLaterOnes) {
  Object(Shapes({{{1, 0}, {0, 0}, 5}}, {{{0.8f, 3}, 0.5f, 7}}), {0, 0}, {5, 0});
  Wall(5);
  object.SweepVsStaticLineSegment(wall, 0);

  ASSERT_EQ(Store().GetCurrentLineSegmentResultsNumber(), 1);
  const LNS_C& record = Store().GetLineSegmentResults()[0];
  ASSERT_EQ(record.numberOfIntersectedPoints, 1);
  ExpectNear(record.contactPoint[0], {3.5f, 3});
  ExpectNear(record.contactPosition, {2.2f, 0});
  EXPECT_EQ(record.myCircleUserId[0], 7u);
  EXPECT_EQ(record.myLineSegmentUserId[0], ShapeContact::UnsetUserId);
  EXPECT_TRUE(Store().IsMyCircleCollidedWith(7, 90));
  EXPECT_FALSE(Store().IsMyLineSegmentCollidedWith(5, 90));
}

// A box falling flat onto a floor: its two lower corners arrive together, one
// of them seen from both sides that meet there. Their fractions come out of
// different distances and paths and differ in the last bits; the record must
// still name both corners rather than only the one rounding put a hair
// earlier. The box sits about its origin, slow as a box settling on a floor
// or fast as one landing, barely turned or not at all.
TEST(StaticSweepTies, ABoxLandingFlatKeepsBothCornersWhateverTheRounding) {
  CollisionTest::MaximumInterpolationGuard maximum;
  const auto box = MakeActor(CollisionTest::SolidBoxFrame(20));
  StaticCollisionLineSegment floor;
  floor.SetLineSegment(new Math::LineSegment2D({-400, -300}, {400, -300}));
  floor.SetUserId(7);
  const struct {
    float x;
    float fromY;
    float toY;
    float degrees;
  } cases[] = {
      {0.0f, -279.88721f, -280.14322f, 0.00001f}, {-19.8f, -279.97f, -280.04f, 0.0f},
      {3.3f, -279.9f, -280.3f, 0.0f},             {-150.7f, -279.99f, -280.03f, 0.0f},
      {211.1f, -279.5f, -281.5f, 0.0f},           {77.7f, -279.96f, -280.02f, 0.00002f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    DynamicObject object;
    object.AddCollisionData(box.get(), 0, 0);
    object.SetCollisionType(1);
    object.SetCollisionThickness(4);
    PlaceForStep(object, {c.x, c.fromY}, c.degrees, {c.x, c.toY}, c.degrees);
    object.SweepVsStaticLineSegment(floor, 0);
    ASSERT_EQ(object.GetCollisionResults()->GetCurrentLineSegmentResultsNumber(), 1);
    const LNS_C& record = object.GetCollisionResults()->GetLineSegmentResults()[0];
    bool left = false;
    bool right = false;
    for (int k = 0; k < record.numberOfIntersectedPoints; ++k) {
      const Point2D& point = record.contactPoint[static_cast<std::size_t>(k)];
      EXPECT_NEAR(point.y, -300.0f, Tolerance);
      left = left || std::fabs(point.x - (c.x - 20)) < 1e-3f;
      right = right || std::fabs(point.x - (c.x + 20)) < 1e-3f;
    }
    EXPECT_TRUE(left && right) << record.numberOfIntersectedPoints << " points";
  }
}

TEST_F(StaticSweepTest, FifthContactAtOneFractionOverwritesTheFourthSlot) {
  Object(
      Shapes({{{1, 0}, {0, 0}, 1}, {{1, 2}, {0, 2}, 2}, {{1, 4}, {0, 4}, 3}, {{1, 6}, {0, 6}, 4}, {{1, 8}, {0, 8}, 5}}),
      {0, 0}, {5, 0});
  Wall(15);
  object.SweepVsStaticLineSegment(wall, 0);

  ASSERT_EQ(Store().GetCurrentLineSegmentResultsNumber(), 1);
  const LNS_C& record = Store().GetLineSegmentResults()[0];
  EXPECT_EQ(record.numberOfIntersectedPoints, 4);
  EXPECT_EQ(record.myLineSegmentUserId[2], 3u);
  EXPECT_EQ(record.myLineSegmentUserId[3], 5u);
  ExpectNear(record.contactPoint[3], {3.5f, 8});
}

}  // namespace
