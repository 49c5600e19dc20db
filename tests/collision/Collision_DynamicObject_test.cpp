/*
 * Checks how a DynamicObject turns a collision frame of its actor and two poses into the data of
 * one step. Most tests attach an actor with AddCollisionData, then use PlaceForStep to give an old
 * and a new pose, and read back the placed shapes, the bounds and the sub-steps. The others cover
 * the object's own state: depths, centre, candidates, copying and collision ids. The frame lists
 * point into the actor, so each test creates the actor before the object and keeps it alive
 * longer. Expected values are compared exactly, except where a turn brings in sine and cosine.
 */
#include "Collision_DynamicObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "CollisionTestFiles.h"
#include "DynamicObjectTestSupport.h"

using namespace Collision2D;
using CollisionTest::FrameSpec;
using CollisionTest::MakeActor;
using CollisionTest::PlaceForStep;
using Math::Point2D;

namespace {

class DynamicObjectTest : public ::testing::Test {
 protected:
  // The interpolation maximum is static, so a value set by one test would reach the objects of the
  // next; several tests count on finding 20.
  CollisionTest::MaximumInterpolationGuard maximum;
};

// The bounds are symmetric about both axes, so a flip leaves them alike; the tests of flips
// therefore also compare the addresses of the shapes. The circle lies off the origin, and there
// are two segments, one circle and three hot spots, so no list can pass for another.
FrameSpec MixedShapesFrame() {
  FrameSpec box;
  box.bounds = QelRect(10, -20, 20, -10);
  box.segments = {{{-20, 10}, {20, 10}, 1}, {{20, 10}, {20, -10}, 2}};
  box.circles = {{{5, 0}, 3, 7}};
  box.hotSpots = {{0, -10}, {20, 0}, {-20, 0}};
  return box;
}

TEST_F(DynamicObjectTest, ConstructedValues) {
  const DynamicObject object;
  EXPECT_EQ(object.GetType(), MainCollisionObject::DynamicObjectKind);
  // The value before a first refresh; a refresh replaces it with a count worked out from the
  // motion.
  EXPECT_EQ(object.GetInterpolationValue(), 10);
  EXPECT_EQ(object.GetCandidatesCapacity(), 5);
  EXPECT_EQ(object.GetCandidatesCount(), 0);
  EXPECT_TRUE(object.GetBoundingRectangleCheckingTileMap());
  EXPECT_EQ(object.GetCurrentBoundingRectangle(), QelRect(0, 0, 1, 1));
  EXPECT_EQ(object.GetSweptBoundingRectangle(), QelRect(0, 0, 1, 1));
  EXPECT_EQ(object.GetCollisionFrame(), nullptr);
  for (int z = 0; z < DynamicObject::CanCollidEntries; ++z)
    EXPECT_EQ(object.GetCanCollid(static_cast<std::uint8_t>(z)), 0);
}

TEST_F(DynamicObjectTest, ZCollisionTopsOutAt254) {
  const struct {
    std::uint8_t given;
    // The parameter is unsigned, so -1 arrives as 255, the one value that is lowered; 254 and
    // below are stored as given.
    std::uint8_t stored;
  } cases[] = {{static_cast<std::uint8_t>(-1), 254}, {254, 254}, {0, 0}, {17, 17}};
  for (const auto& c : cases) {
    DynamicObject object;
    object.SetZCollision(c.given);
    EXPECT_EQ(object.GetZCollision(), c.stored) << int(c.given);
  }
}

// Depth 255 has an entry so no index leaves the table, and it never collides.
TEST_F(DynamicObjectTest, DepthTwoHundredFiftyFiveNeverCollides) {
  DynamicObject object;
  // The return value is the depth that was passed, not a sign of success: 255 comes back although
  // its entry stays 0.
  EXPECT_EQ(object.SetCanCollid(255, 1), 255);
  EXPECT_EQ(object.GetCanCollid(255), 0);
  EXPECT_EQ(object.SetCanCollid(254, 1), 254);
  EXPECT_EQ(object.GetCanCollid(254), 1);
  EXPECT_EQ(object.GetCanCollid(253), 0);
}

TEST_F(DynamicObjectTest, SetCenterMovesPositionButNotOldPosition) {
  DynamicObject object;
  object.SetPosition({10, 10});
  object.SetOldPosition({3, 4});
  // The centre comes off the stored position at once, 10 - 5 = 5 in x, and the new position is
  // returned.
  EXPECT_EQ(object.SetCenter({5, 0}), Point2D(5, 10));
  EXPECT_EQ(object.GetPosition(), Point2D(5, 10));
  EXPECT_EQ(object.GetOldPosition(), Point2D(3, 4));
  // Positions handed in afterwards are stored minus the centre.
  object.SetPosition({10, 10});
  EXPECT_EQ(object.GetPosition(), Point2D(5, 10));
}

// The sweeps read how far an object's old pose was put since its last step
// ended: none before a first step, the whole move after one, none once the
// next step ends or a record (the start of a step) is read back.
TEST_F(DynamicObjectTest, ThePushSinceTheLastStepIsTheOldPoseMovedSinceItEnded) {
  DynamicObject object;
  object.SetOldPosition({3, 4});
  object.SetPosition({5, 4});
  EXPECT_EQ(object.GetPushSinceLastStep(), Math::Vector2D(0, 0));
  object.CommitPose();
  EXPECT_EQ(object.GetPushSinceLastStep(), Math::Vector2D(0, 0));
  // The commit made (5, 4) the old position, so moving it to (5, 1) is a push of (0, -3). The push
  // is measured from where the last step ended, not from the current position, and a copy carries
  // it along.
  object.SetOldPosition({5, 1});
  EXPECT_EQ(object.GetPushSinceLastStep(), Math::Vector2D(0, -3));
  const DynamicObject copy(object);
  EXPECT_EQ(copy.GetPushSinceLastStep(), Math::Vector2D(0, -3));
  DynamicObject loaded;
  ASSERT_TRUE(CollisionTest::LoadBytes(loaded, CollisionTest::SaveBytes(object)));
  EXPECT_EQ(loaded.GetPushSinceLastStep(), Math::Vector2D(0, -3));
  object.SetPosition({6, 1});
  // Committing takes (6, 1) as the new old position and measures from there, so the earlier push
  // is forgotten.
  object.CommitPose();
  EXPECT_EQ(object.GetPushSinceLastStep(), Math::Vector2D(0, 0));
}

TEST_F(DynamicObjectTest, SubStepsPerUnitOrDegreeRoundedHalfUpAndClamped) {
  const auto actor = MakeActor(MixedShapesFrame());
  // The count is the larger of the distance and the size of the turn in degrees, plus a half, cut
  // to a whole number and held between 1 and the maximum. A move of 3.4 with a turn of 1.2 gives
  // 3, a move of 1.5 gives 2, and a turn of -30 counts as 30 and is held at 20.
  const struct {
    Point2D to;
    float turn;
    std::int32_t maximum;
    std::int32_t steps;
  } cases[] = {
      {{3.4f, 0}, 1.2f, 20, 3}, {{0.2f, 0}, 0, 20, 1}, {{500, 0}, 0, 20, 20}, {{3, 4}, 0, 20, 5},
      {{0, 0}, -30, 20, 20},    {{0, 0}, 0, 20, 1},    {{1.5f, 0}, 0, 20, 2}, {{500, 0}, 0, 7, 7},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(DynamicObject::SetMaximumInterpolationValue(c.maximum));
    DynamicObject object;
    object.AddCollisionData(actor.get(), 0, 0);
    PlaceForStep(object, {0, 0}, 0, c.to, c.turn);
    EXPECT_EQ(object.GetInterpolationValue(), c.steps) << c.to.x << "," << c.to.y << " turn " << c.turn;
    // The expected values multiply by the inverse instead of dividing by the count: the two can
    // differ in the last bit, and the checks below are exact.
    const float inverse = 1.0f / static_cast<float>(c.steps);
    EXPECT_EQ(object.GetSubStepDisplacement(), Math::Vector2D(c.to.x * inverse, c.to.y * inverse));
    EXPECT_EQ(object.GetSubStepOrientationDelta(), c.turn * inverse);
  }
}

TEST_F(DynamicObjectTest, MaximumsBelowTwoOrAboveTheCeilingAreRefused) {
  EXPECT_FALSE(DynamicObject::SetMaximumInterpolationValue(1));
  // Both limits are themselves allowed: 2 and the ceiling are accepted further down, and a refused
  // value leaves the old maximum in force.
  EXPECT_FALSE(DynamicObject::SetMaximumInterpolationValue(DynamicObject::InterpolationValueCeiling + 1));
  EXPECT_EQ(DynamicObject::GetMaximumInterpolationValue(), 20);
  EXPECT_TRUE(DynamicObject::SetMaximumInterpolationValue(DynamicObject::InterpolationValueCeiling));
  EXPECT_EQ(DynamicObject::GetMaximumInterpolationValue(), DynamicObject::InterpolationValueCeiling);
  EXPECT_TRUE(DynamicObject::SetMaximumInterpolationValue(2));
  EXPECT_EQ(DynamicObject::GetMaximumInterpolationValue(), 2);
}

TEST_F(DynamicObjectTest, ObjectAtRestDidNotMove) {
  const auto actor = MakeActor(MixedShapesFrame());
  DynamicObject object;
  object.AddCollisionData(actor.get(), 0, 0);
  PlaceForStep(object, {40, 30}, 15, {40, 30}, 15);
  EXPECT_FALSE(object.HasMoved());
  // An object at rest still has one sub-step, so the inverse of the count is always defined.
  EXPECT_EQ(object.GetInterpolationValue(), 1);
  EXPECT_EQ(object.GetSubStepDisplacement(), Math::Vector2D(0, 0));
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(object.GetOldLineSegments()[k].pointA, object.GetCurrentLineSegments()[k].pointA);
    EXPECT_EQ(object.GetOldLineSegments()[k].pointB, object.GetCurrentLineSegments()[k].pointB);
  }
}

TEST_F(DynamicObjectTest, RefreshPlacesShapesTurnedAboutTheCentre) {
  FrameSpec frame;
  frame.segments = {{{20, 0}, {20, 10}, 0}};
  frame.circles = {{{20, 0}, 4, 0}};
  frame.hotSpots = {{20, 0}};
  const auto actor = MakeActor(frame);
  DynamicObject object;
  object.AddCollisionData(actor.get(), 0, 0);
  object.SetCenter({10, 0});
  // Handed (110, 50): stored (100, 50); the local (20, 0) lies 10 right of
  // the centre, so a quarter turn puts it 10 above the handed position.
  PlaceForStep(object, {10, 0}, 0, {110, 50}, 90);
  const Point2D turned = object.GetCurrentCircles()[0].center;
  EXPECT_NEAR(turned.x, 110, 1e-4);
  EXPECT_NEAR(turned.y, 60, 1e-4);
  EXPECT_EQ(object.GetCurrentCircles()[0].radius, 4);
  // Point B, local (20, 10), lies (10, 10) from the centre; a quarter turn makes that (-10, 10),
  // and from (110, 50) this is (100, 60).
  EXPECT_NEAR(object.GetCurrentLineSegments()[0].pointB.x, 100, 1e-4);
  EXPECT_NEAR(object.GetCurrentLineSegments()[0].pointB.y, 60, 1e-4);
  EXPECT_NEAR(object.GetCurrentHotSpots()[0].x, 110, 1e-4);
  EXPECT_NEAR(object.GetCurrentHotSpots()[0].y, 60, 1e-4);
  // The bounds turn about the frame's origin, not the centre: the square
  // {10, -10, 10, -10} stays centred on the stored position.
  const QelRect bounds = object.GetCurrentBoundingRectangle();
  EXPECT_NEAR(bounds.top, 60, 1e-4);
  EXPECT_NEAR(bounds.left, 90, 1e-4);
  EXPECT_NEAR(bounds.right, 110, 1e-4);
  EXPECT_NEAR(bounds.bottom, 40, 1e-4);
  // The old pose: stored (0, 0), no turn.
  EXPECT_EQ(object.GetOldCircles()[0].center, Point2D(20, 0));
  EXPECT_EQ(object.GetOldHotSpots()[0], Point2D(20, 0));
}

TEST_F(DynamicObjectTest, RefreshBoundsAtBothPosesAndTheirUnion) {
  const auto actor = MakeActor(MixedShapesFrame());
  DynamicObject object;
  object.AddCollisionData(actor.get(), 0, 0);
  // A full turn must leave the bounds as they would be with no turn. The new pose then only shifts
  // them: top 10 + 5, left -20 + 100, right 20 + 100, bottom -10 + 5. The swept rectangle takes
  // the outermost side of each pose, so its top and right come from the new one, its left and
  // bottom from the old.
  PlaceForStep(object, {0, 0}, 0, {100, 5}, 360);
  EXPECT_EQ(object.GetOldBoundingRectangle(), QelRect(10, -20, 20, -10));
  EXPECT_EQ(object.GetCurrentBoundingRectangle(), QelRect(15, 80, 120, -5));
  EXPECT_EQ(object.GetSweptBoundingRectangle(), QelRect(15, -20, 120, -10));
}

TEST_F(DynamicObjectTest, FlipsSelectTheVariantOfShapesAndBounds) {
  const auto actor = MakeActor(MixedShapesFrame());
  const struct {
    bool h, v;
    FlipVariant variant;
  } cases[] = {{false, false, NoFlip}, {true, true, HVFlip}, {true, false, HFlip}, {false, true, VFlip}};
  const CollisionFrame& frame = *actor->GetFrame(0, 0);
  for (const auto& c : cases) {
    DynamicObject object;
    object.AddCollisionData(actor.get(), 0, 0);
    object.SetCurrentCollisionFrame(0, 0, c.h, c.v);
    ASSERT_TRUE(object.Refresh());
    EXPECT_EQ(object.GetBoundingRectangle(), frame.GetBoundingRectangle(c.variant)) << c.variant;
    // The addresses are compared, not the coordinates: the object holds pointers to the actor's
    // own flipped shapes and copies none of them here.
    EXPECT_EQ(object.GetFrameLineSegments()[1], &frame.GetLineSegments()[1]->GetLineSegment(c.variant));
    EXPECT_EQ(object.GetFrameCircles()[0], &frame.GetCircles()[0]->GetCircle(c.variant));
    EXPECT_EQ(object.GetFrameHotSpots()[2], &frame.GetHotSpots()[2]->GetHotSpot(c.variant));
    // The object stands at the origin without a turn, so the placed point equals the flipped local
    // one.
    EXPECT_EQ(object.GetCurrentLineSegments()[1].pointA, frame.GetLineSegments()[1]->GetLineSegment(c.variant).pointA);
  }
}

// An index naming no frame means "no current frame": the refresh stops
// there, and the object keeps what earlier steps left it. With a frame the
// refresh empties the results and the candidates.
TEST_F(DynamicObjectTest, IndexesNamingNoFrameLeaveNoCurrentFrame) {
  const auto actor = MakeActor({{MixedShapesFrame(), MixedShapesFrame()}});
  const struct {
    std::int32_t animation, frame;
    bool found;
  } cases[] = {{0, 1, true}, {0, 2, false}, {1, 0, false}, {-1, 0, false}, {0, -1, false}};
  for (const auto& c : cases) {
    DynamicObject object;
    object.AddCollisionData(actor.get(), c.animation, c.frame);
    EXPECT_EQ(object.GetCollisionFrame() != nullptr, c.found) << c.animation << "/" << c.frame;
    // One result and one candidate are put in before the refresh, to show whether it got far
    // enough to empty them.
    object.GetCollisionResults()->NextSpriteResult();
    object.AddCandidate(3);
    object.SetCurrentCollisionFrame(c.animation, c.frame, false, false);
    EXPECT_EQ(object.Refresh(), c.found);
    EXPECT_EQ(object.GetCollisionFrame() != nullptr, c.found);
    const std::int32_t kept = c.found ? 0 : 1;
    EXPECT_EQ(object.GetCollisionResults()->GetCurrentSpriteResultsNumber(), kept);
    EXPECT_EQ(object.GetCandidatesCount(), kept);
  }
  // With no actor attached there is no frame either, and the refresh stops at the same place with
  // the circle result kept.
  DynamicObject detached;
  detached.GetCollisionResults()->NextCircleResult();
  EXPECT_FALSE(detached.Refresh());
  EXPECT_EQ(detached.GetCollisionResults()->GetCurrentCircleResultsNumber(), 1);
}

// The world lists are sized by the richest frame of each kind; of equal
// frames the first one gives the buffers.
TEST_F(DynamicObjectTest, WorkListsSizedByTheRichestFrames) {
  FrameSpec first;
  first.segments = {{{1, 0}, {1, 1}}, {{2, 0}, {2, 1}}, {{3, 0}, {3, 1}}, {{4, 0}, {4, 1}}};
  FrameSpec circles;
  circles.circles = {{{0, 0}, 1}, {{0, 0}, 2}};
  FrameSpec third = first;
  // The third frame ties with the first at four segments; the changed x of 99 shows which of the
  // two filled the buffers.
  third.segments[0].a = Point2D(99, 0);
  third.hotSpots = {{5, 5}};
  const auto actor = MakeActor({{first, circles}, {third}});
  DynamicObject object;
  object.AddCollisionData(actor.get(), 0, 1);
  // The indexes passed to AddCollisionData choose the current frame, but the stored animation and
  // frame indexes stay 0; SetCurrentCollisionFrame is the call that sets them.
  EXPECT_EQ(object.GetCollisionFrame(), actor->GetFrame(0, 1));
  EXPECT_EQ(object.GetAnimationIndex(), 0);
  EXPECT_EQ(object.GetFrameIndex(), 0);
  // Each kind is sized on its own: four segments from the first frame, two circles from the second
  // and one hot spot from the third, though the current frame has circles alone.
  ASSERT_EQ(object.GetOldLineSegments().size(), 4u);
  EXPECT_EQ(object.GetSubStepLineSegments()[0].pointA, Point2D(1, 0));
  EXPECT_EQ(object.GetCurrentCircles().size(), 2u);
  EXPECT_EQ(object.GetOldHotSpots().size(), 1u);
  // The bounds come from the chosen frame, not from the one that gave the largest lists.
  EXPECT_EQ(object.GetCurrentBoundingRectangle(), circles.bounds);

  // Attaching again, however often, holds no more than attaching once: a
  // script may attach in every step. Replacing the actor leaves one set.
  for (int attached = 0; attached < 1000; ++attached) object.AddCollisionData(actor.get(), 0, 0);
  EXPECT_EQ(object.GetOldLineSegments().size(), 4u);
  EXPECT_EQ(object.GetCurrentCircles().size(), 2u);
  EXPECT_EQ(object.GetSubStepHotSpots().size(), 1u);
  object.SetCollisionActor(actor.get(), 0, 0);
  EXPECT_EQ(object.GetOldLineSegments().size(), 4u);
  EXPECT_EQ(object.GetSubStepCircles().size(), 2u);
  EXPECT_EQ(object.GetCurrentHotSpots().size(), 1u);
}

TEST_F(DynamicObjectTest, CurrentHotSpotPastTheEndIsTheOrigin) {
  const auto actor = MakeActor(MixedShapesFrame());
  DynamicObject object;
  object.AddCollisionData(actor.get(), 0, 0);
  PlaceForStep(object, {1, 1}, 0, {1, 1}, 0);
  // Hot spot 2 is (-20, 0) placed at (1, 1). Index 3 is the first past the end and gives the plain
  // origin, not the object's position.
  EXPECT_EQ(object.GetCurrentHotSpot(2), Point2D(-19, 1));
  EXPECT_EQ(object.GetCurrentHotSpot(3), Point2D(0, 0));
  EXPECT_EQ(object.GetCurrentHotSpot(9), Point2D(0, 0));
}

TEST_F(DynamicObjectTest, CandidatesAreUniqueAndKeepAFreeEntry) {
  DynamicObject object;
  object.AddCandidate(7);
  object.AddCandidate(7);
  EXPECT_EQ(object.GetCandidatesCount(), 1);
  // With 7 already in, these make four candidates in five entries, which still leaves one free.
  // The fifth would fill the array, so it grows to 10, and the order of adding is kept.
  for (std::int32_t i = 1; i <= 3; ++i) object.AddCandidate(i);
  EXPECT_EQ(object.GetCandidatesCapacity(), 5);
  object.AddCandidate(4);
  EXPECT_EQ(object.GetCandidatesCount(), 5);
  EXPECT_EQ(object.GetCandidatesCapacity(), 10);
  const std::int32_t expected[] = {7, 1, 2, 3, 4};
  for (std::int32_t k = 0; k < 5; ++k) EXPECT_EQ(object.GetCandidate(k), expected[k]);
}

TEST_F(DynamicObjectTest, PoseAndMotionTransforms) {
  const auto actor = MakeActor(MixedShapesFrame());
  DynamicObject object;
  object.AddCollisionData(actor.get(), 0, 0);
  PlaceForStep(object, {10, 20}, 0, {30, 60}, 90);
  // The second argument is the share of the step: at 0.5 the origin lies halfway from (10, 20) to
  // (30, 60). At 1 the whole quarter turn applies, so (1, 0) becomes (0, 1) before the position is
  // added.
  EXPECT_EQ(object.PoseTransform({0, 0}, 0.5f), Point2D(20, 40));
  const Point2D turned = object.PoseTransform({1, 0}, 1.0f);
  EXPECT_NEAR(turned.x, 30, 1e-5);
  EXPECT_NEAR(turned.y, 61, 1e-5);
  const Point2D moved = object.MotionTransform({1, 0}, 0.5f);
  // Half the displacement (20, 40) is (10, 20), and half the quarter turn is 45 degrees, or
  // 0.785398 radians.
  EXPECT_NEAR(moved.x, 10 + std::cos(0.785398f), 1e-5);
  EXPECT_NEAR(moved.y, 20 + std::sin(0.785398f), 1e-5);
  const Point2D back = object.ReverseMotionTransform({0, 0}, 1.0f);
  // The displacement comes off without being turned: turning it back by the quarter turn would
  // give (-40, 20).
  EXPECT_EQ(back, Point2D(-20, -40));
}

TEST_F(DynamicObjectTest, ResetOldPoseStartsTheNextSweepStill) {
  const auto actor = MakeActor(MixedShapesFrame());
  DynamicObject object;
  object.AddCollisionData(actor.get(), 0, 0);
  PlaceForStep(object, {0, 0}, 0, {50, 0}, 0);
  object.ResetOldPose();
  EXPECT_EQ(object.GetOldPosition(), Point2D(50, 0));
  EXPECT_EQ(object.GetDisplacement(), Math::Vector2D(0, 0));
  // Only the old pose is reset; the current bounds stay at x = 50, from 50 - 20 to 50 + 20.
  EXPECT_EQ(object.GetCurrentBoundingRectangle(), QelRect(10, 30, 70, -10));
  object.SetPosition({60, 0});
  object.SetOrientation(5);
  object.CommitPose();
  EXPECT_EQ(object.GetOldPosition(), Point2D(60, 0));
  EXPECT_EQ(object.GetOldOrientation(), 5);
}

TEST_F(DynamicObjectTest, CopyHasAnEmptyStoreAndTheActorAtFrameZero) {
  const auto actor = MakeActor({{MixedShapesFrame(), FrameSpec()}, {FrameSpec()}});
  DynamicObject source;
  source.AddCollisionData(actor.get(), 0, 0);
  source.SetIndex(12);
  source.SetZCollision(3);
  source.SetCanCollid(3, 1);
  source.SetCenter({2, 2});
  source.SetCollisionThickness(4);
  source.SetCollisionType(1);
  source.SetUpdateOnIdle(true);
  // The source is moved to the empty frame (1, 0), so the copy's frame can be told from the frame
  // its source was using.
  source.SetCurrentCollisionFrame(1, 0, true, false);
  PlaceForStep(source, {0, 0}, 0, {9, 9}, 45);
  source.AddCandidate(4);
  source.GetCollisionResults()->NextSpriteResult();
  source.GetCollisionResults()->NextGeometryResult();

  const std::unique_ptr<DynamicObject> copy(source.Clone());
  EXPECT_EQ(copy->GetIndex(), 0);
  EXPECT_EQ(copy->GetType(), MainCollisionObject::DynamicObjectKind);
  EXPECT_EQ(copy->GetCollisionResults()->GetCurrentSpriteResultsNumber(), 0);
  EXPECT_EQ(copy->GetCollisionResults()->GetCurrentGeometryResultsNumber(), 0);
  EXPECT_EQ(copy->GetCollisionActor(), actor.get());
  // The copy is attached at frame (0, 0) while its animation index still says 1, so the current
  // frame and the stored indexes disagree until SetCurrentCollisionFrame is called.
  EXPECT_EQ(copy->GetCollisionFrame(), actor->GetFrame(0, 0));
  EXPECT_EQ(copy->GetAnimationIndex(), 1);
  EXPECT_EQ(copy->GetFrameIndex(), 0);
  EXPECT_TRUE(copy->GetHFlip());
  EXPECT_FALSE(copy->GetVFlip());
  EXPECT_EQ(copy->GetZCollision(), 3);
  EXPECT_EQ(copy->GetCanCollid(3), 1);
  EXPECT_EQ(copy->GetCenter(), Point2D(2, 2));
  EXPECT_EQ(copy->GetPosition(), source.GetPosition());
  EXPECT_EQ(copy->GetOrientation(), 45);
  EXPECT_EQ(copy->GetInterpolationValue(), source.GetInterpolationValue());
  EXPECT_TRUE(copy->HasMoved());
  // Candidates are copied, unlike the results and the slot, which start empty and at 0.
  EXPECT_EQ(copy->GetCandidatesCount(), 1);
  EXPECT_EQ(copy->GetCandidate(0), 4);
  EXPECT_EQ(copy->GetCollisionType(), 1);
  EXPECT_EQ(copy->GetCollisionThickness(), 4);
  EXPECT_TRUE(copy->GetUpdateOnIdle());
  EXPECT_EQ(copy->GetOldLineSegments().size(), 2u);

  // Copying must also work without an actor: there is no frame to attach, and the copy stays
  // detached.
  const DynamicObject detached;
  const DynamicObject copyOfDetached(detached);
  EXPECT_EQ(copyOfDetached.GetCollisionActor(), nullptr);
  EXPECT_EQ(copyOfDetached.GetCollisionFrame(), nullptr);
}

// The collision ids records carry: slot + 9535 low, Z, then the layer.
TEST_F(DynamicObjectTest, CollisionIdEncoding) {
  DynamicObject object;
  object.SetIndex(1);
  object.SetZCollision(static_cast<std::uint8_t>(-1));
  // The slot fills the low 16 bits as 1 + 9535 = 9536, the depth the next 8 bits and the layer the
  // top 8. The depth is 254 because SetZCollision lowers 255.
  EXPECT_EQ(object.GetCollisionId(3), 9536u | (254u << 16) | (3u << 24));
  const DecodedCollisionId decoded = DecodeCollisionId(object.GetCollisionId(3));
  // Decoding leaves the base in the index: it gives 9536, not slot 1.
  EXPECT_EQ(decoded.indexWithBase, 9536);
  EXPECT_EQ(decoded.z, 254);
  EXPECT_EQ(decoded.layer, 3);
}

}  // namespace
