/*
 * Checks the tests for shapes at rest, called directly and not through the dispatch. The first
 * half sets two objects against each other through RestingPair and reads the record each side
 * gets; the second sets one object against static segments and circles, whose records go into
 * lists of the object's own store. A record is filed by the kind of shape that was met, not by the
 * kind that met it: a segment of A touching a circle of B lands in A's circles and in B's
 * segments. Poses are set before a test is called, and the expected points and normals are in
 * world coordinates.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Collision_DynamicObject.h"
#include "Collision_StaticCollisionCircle.h"
#include "Collision_StaticCollisionLineSegment.h"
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

using CollisionTest::Shapes;

void ExpectClose(const Vector2D& v, const Vector2D& expected) {
  EXPECT_NEAR(v.x, expected.x, 1e-5);
  EXPECT_NEAR(v.y, expected.y, 1e-5);
}

// Points get a wider tolerance than normals: coordinates here reach 100, where neighbouring
// single-precision values lie about 8e-6 apart, while a normal's parts stay within 1.
void ExpectClose(const Point2D& p, const Point2D& expected) {
  EXPECT_NEAR(p.x, expected.x, 1e-4);
  EXPECT_NEAR(p.y, expected.y, 1e-4);
}

// Two objects at rest, each placed (stored position, orientation) and refreshed.
struct RestingPair {
  // The frames are attached before the poses are set. The second object is never turned, and by
  // default it sits at the origin, where its shapes read as world coordinates. Call this once per
  // pair: a second call would free the actors that the objects were given by the first.
  void Place(const FrameSpec& first, Point2D at, float degrees, const FrameSpec& second, Point2D otherAt = {0, 0}) {
    actorA = MakeActor(first);
    actorB = MakeActor(second);
    a.AddCollisionData(actorA.get(), 0, 0);
    b.AddCollisionData(actorB.get(), 0, 0);
    PlaceForStep(a, at, degrees, at, degrees);
    PlaceForStep(b, otherAt, 0, otherAt, 0);
  }
  // Reads the first slot whatever the store's count says, since the tests called here fill the
  // record but leave the count at 0.
  const DGEO_C& RecordA() const { return a.GetCollisionResults()->GetGeometryResults()[0]; }
  const DGEO_C& RecordB() const { return b.GetCollisionResults()->GetGeometryResults()[0]; }

  // Declared before the objects, so they are destroyed after the objects that point to them.
  std::unique_ptr<CollisionActor> actorA;
  std::unique_ptr<CollisionActor> actorB;
  DynamicObject a;
  DynamicObject b;
};

TEST(RestingPair, CrossingSegmentsGiveOneRecordEachWithOppositeNormals) {
  RestingPair p;
  // A lies along y = 0 and B stands at x = 2, so they cross once, at (2, 0).
  p.Place(Shapes({{{-10, 0}, {10, 0}, 4}}), {0, 0}, 0, Shapes({{{2, -10}, {2, 10}, 9}}));
  EXPECT_TRUE(p.a.TestLineSegmentsVsLineSegmentsAtRest(p.b, 0));
  ASSERT_EQ(p.RecordA().GetCurrentLineSegmentsNumber(), 1);
  ASSERT_EQ(p.RecordB().GetCurrentLineSegmentsNumber(), 1);
  const LNS_C& mine = p.RecordA().GetLineSegments()[0];
  const LNS_C& theirs = p.RecordB().GetLineSegments()[0];
  EXPECT_EQ(mine.numberOfIntersectedPoints, 1);
  EXPECT_EQ(mine.contactPoint[0], Point2D(2, 0));
  EXPECT_EQ(theirs.contactPoint[0], Point2D(2, 0));
  // The left normal of B's upward segment points to -x.
  ExpectClose(mine.normal[0], {-1, 0});
  // A's record takes its normal from B's segment, and B's record holds the same normal reversed.
  ExpectClose(theirs.normal[0], {1, 0});
  EXPECT_EQ(mine.penetrationDistance, 0);
  EXPECT_EQ(theirs.penetrationDistance, 0);
  // In both records userId is the shape that was met, and the "my" entry is the record owner's own
  // shape.
  EXPECT_EQ(mine.userId, 9u);
  EXPECT_EQ(mine.myLineSegmentUserId[0], 4u);
  EXPECT_EQ(theirs.userId, 4u);
  EXPECT_EQ(theirs.myLineSegmentUserId[0], 9u);
  // The heads are the dispatcher's: no geometry record is committed here.
  EXPECT_EQ(p.a.GetCollisionResults()->GetCurrentGeometryResultsNumber(), 0);
}

TEST(RestingPair, CollinearOverlapGivesItsTwoEnds) {
  RestingPair p;
  // The segments share x = 5 to x = 10. This stretch gives one record with two points, not two
  // records.
  p.Place(Shapes({{{0, 0}, {10, 0}, 1}}), {0, 0}, 0, Shapes({{{5, 0}, {20, 0}, 2}}));
  EXPECT_TRUE(p.a.TestLineSegmentsVsLineSegmentsAtRest(p.b, 0));
  const LNS_C& mine = p.RecordA().GetLineSegments()[0];
  ASSERT_EQ(mine.numberOfIntersectedPoints, 2);
  EXPECT_EQ(mine.normal[0], mine.normal[1]);
  EXPECT_EQ(p.RecordB().GetLineSegments()[0].numberOfIntersectedPoints, 2);
}

TEST(RestingPair, SegmentsThatDoNotMeetWriteNothing) {
  // One parallel segment 5 above, one on the same line beyond a gap from 10 to 20, and one
  // slanting down from y = -3, so it never comes up to y = 0.
  const SegmentSpec apart[] = {{{0, 5}, {10, 5}}, {{20, 0}, {30, 0}}, {{0, -3}, {10, -8}}};
  for (const SegmentSpec& other : apart) {
    RestingPair p;
    p.Place(Shapes({{{0, 0}, {10, 0}}}), {0, 0}, 0, Shapes({other}));
    EXPECT_FALSE(p.a.TestLineSegmentsVsLineSegmentsAtRest(p.b, 0)) << other.a.x << "," << other.a.y;
    EXPECT_EQ(p.RecordA().GetCurrentLineSegmentsNumber(), 0);
  }
}

// The first circle has radius 5 at the origin. At distance 10 = 5 + 5 the two touch, at 8 they
// cross, at 1 the small one lies within since 5 - 1 is greater than 1, and identical circles count
// as not meeting.
TEST(RestingPair, CirclesAgainstCircles) {
  const struct {
    CircleSpec other;
    int points;
  } cases[] = {
      {{{10, 0}, 5}, 1},  // touching from outside
      {{{8, 0}, 5}, 2},   // crossing
      {{{1, 0}, 1}, 0},   // inside without touching
      {{{0, 0}, 5}, 0},   // identical
  };
  for (const auto& c : cases) {
    DynamicObject first;
    DynamicObject second;
    const auto one = MakeActor(Shapes({}, {{{0, 0}, 5, 3}}));
    const auto two = MakeActor(Shapes({}, {c.other}));
    first.AddCollisionData(one.get(), 0, 0);
    second.AddCollisionData(two.get(), 0, 0);
    PlaceForStep(first, {0, 0}, 0, {0, 0}, 0);
    PlaceForStep(second, {0, 0}, 0, {0, 0}, 0);
    EXPECT_EQ(first.TestCirclesVsCirclesAtRest(second, 0), c.points > 0) << c.other.center.x;
    const DGEO_C& record = first.GetCollisionResults()->GetGeometryResults()[0];
    // The count is by pair of shapes: two crossing points still make one record.
    ASSERT_EQ(record.GetCurrentCirclesNumber(), c.points > 0 ? 1 : 0);
    if (c.points == 0) continue;
    EXPECT_EQ(record.GetCircles()[0].numberOfIntersectedPoints, c.points);
    // From the other's centre towards this one's.
    ExpectClose(record.GetCircles()[0].normal[0], {-1, 0});
    EXPECT_EQ(record.GetCircles()[0].myCircleUserId[0], 3u);
  }
}

TEST(RestingPair, SegmentTangentToACircleGivesOnePoint) {
  RestingPair p;
  // The segment runs along the top of the circle, at a distance equal to its radius of 5.
  p.Place(Shapes({{{-10, 5}, {10, 5}, 2}}), {0, 0}, 0, Shapes({}, {{{0, 0}, 5, 8}}));
  EXPECT_TRUE(p.a.TestLineSegmentsVsCirclesAtRest(p.b, 0));
  const CIR_C& mine = p.RecordA().GetCircles()[0];
  ASSERT_EQ(mine.numberOfIntersectedPoints, 1);
  ExpectClose(mine.contactPoint[0], {0, 5});
  // The right normal of a segment running +x is -y.
  ExpectClose(mine.normal[0], {0, -1});
  // The record sits among A's circles because a circle was met, yet A's own shape was a segment,
  // so its id goes into the segment entry.
  EXPECT_EQ(mine.myLineSegmentUserId[0], 2u);
  // B's circle met A's segment: its record is in B's segment vector.
  const LNS_C& theirs = p.RecordB().GetLineSegments()[0];
  ExpectClose(theirs.normal[0], {0, 1});
  EXPECT_EQ(theirs.myCircleUserId[0], 8u);
  EXPECT_EQ(theirs.userId, 2u);
}

// Every pair test runs and writes its own records.
TEST(RestingPair, EachKindOfPairGoesToItsOwnVector) {
  RestingPair p;
  // A's circle is cut by B's upright segment and lies 4 from B's circle, less than the radii's sum
  // of 6. A's segment crosses B's segment at the origin but stays 20 below B's circle, the one
  // pair that fails.
  p.Place(Shapes({{{-10, 0}, {10, 0}, 1}}, {{{0, 20}, 3, 2}}), {0, 0}, 0,
          Shapes({{{0, -10}, {0, 30}, 5}}, {{{4, 20}, 3, 6}}));
  EXPECT_TRUE(p.a.TestLineSegmentsVsLineSegmentsAtRest(p.b, 0));
  EXPECT_FALSE(p.a.TestLineSegmentsVsCirclesAtRest(p.b, 0));
  EXPECT_TRUE(p.a.TestCirclesVsLineSegmentsAtRest(p.b, 0));
  EXPECT_TRUE(p.a.TestCirclesVsCirclesAtRest(p.b, 0));
  // A's two are B's segment, met once by A's segment and once by A's circle. B's two circle
  // records below are A's circle, met by B's segment and by B's circle.
  EXPECT_EQ(p.RecordA().GetCurrentLineSegmentsNumber(), 2);
  EXPECT_EQ(p.RecordA().GetCurrentCirclesNumber(), 1);
  EXPECT_EQ(p.RecordB().GetCurrentLineSegmentsNumber(), 1);
  EXPECT_EQ(p.RecordB().GetCurrentCirclesNumber(), 2);
}

// Normals from the shapes as they lie: an object turned a quarter and moved
// far from the origin gets the normals of its world shapes.
TEST(RestingPair, NormalsFollowTheWorldPose) {
  RestingPair p;
  p.Place(Shapes({{{-10, 0}, {10, 0}, 1}}, {{{20, 0}, 3, 2}}), {500, 300}, 90,
          Shapes({{{480, 305}, {520, 305}, 7}}, {{{502, 300}, 3, 8}, {{500, 326}, 3, 9}}));
  // A's segment now runs upward from (500, 290) to (500, 310), its circle sits at (500, 320).
  EXPECT_TRUE(p.a.TestLineSegmentsVsLineSegmentsAtRest(p.b, 0));
  // This normal comes from B's segment, which runs +x and so has +y on its left. A's own segment,
  // running upward, would have given -x.
  ExpectClose(p.RecordA().GetLineSegments()[0].normal[0], {0, 1});
  EXPECT_TRUE(p.a.TestLineSegmentsVsCirclesAtRest(p.b, 0));
  // Against a circle the normal is that of A's own segment: running upward, it has +x on its
  // right.
  ExpectClose(p.RecordA().GetCircles()[0].normal[0], {1, 0});
  EXPECT_EQ(p.RecordA().GetCircles()[0].userId, 8u);
  EXPECT_TRUE(p.a.TestCirclesVsCirclesAtRest(p.b, 0));
  // Records pile up over the calls: index 0 is still the segment's contact with circle 8, index 1
  // the new one. The circles at (500, 320) and (500, 326) just touch, as 3 + 3 = 6.
  ASSERT_EQ(p.RecordA().GetCurrentCirclesNumber(), 2);
  ExpectClose(p.RecordA().GetCircles()[1].normal[0], {0, -1});
  EXPECT_EQ(p.RecordA().GetCircles()[1].userId, 9u);
}

// A direction shorter than the geometry tolerance is not scaled up: the
// normal of a segment 0.0004 long is as long as the segment, while one of
// 0.001 is a unit vector.
TEST(RestingPair, ASegmentTooShortForADirectionGivesAShortNormal) {
  const struct {
    float half;
    Vector2D normal;
  } cases[] = {{0.0002f, {-0.0004f, 0}}, {0.0005f, {-1, 0}}};
  for (const auto& c : cases) {
    RestingPair p;
    p.Place(Shapes({{{-10, 0}, {10, 0}, 4}}), {0, 0}, 0, Shapes({{{2, -c.half}, {2, c.half}, 9}}));
    ASSERT_TRUE(p.a.TestLineSegmentsVsLineSegmentsAtRest(p.b, 0)) << c.half;
    const Vector2D normal = p.RecordA().GetLineSegments()[0].normal[0];
    // Tighter than ExpectClose, whose 1e-5 would let a length of 0.0004 be wrong by a fortieth.
    EXPECT_NEAR(normal.x, c.normal.x, 1e-7) << c.half;
    EXPECT_NEAR(normal.y, c.normal.y, 1e-7) << c.half;
  }
}

class RestingAgainstStatics : public ::testing::Test {
 protected:
  // The ids of static shapes come from counters shared by the whole process. The expected record
  // ids count on the first shape of a test having id 1, whichever tests ran before.
  void SetUp() override {
    StaticCollisionLineSegment::ResetIdCounter();
    StaticCollisionCircle::ResetIdCounter();
  }
};

// Three segments crossing the static segment once each, then a fourth and a
// fifth: 1, 2, 3, 4, 4 points, the fifth in slot 3, one record.
TEST_F(RestingAgainstStatics, FivePointsKeepTheCountAtFour) {
  std::vector<SegmentSpec> posts;
  for (int k = 0; k < 5; ++k) {
    const float x = static_cast<float>(10 * k);
    posts.push_back({{x, -5}, {x, 5}, static_cast<std::uint32_t>(k + 1)});
  }
  const auto actor = MakeActor(Shapes(posts));
  DynamicObject object;
  object.AddCollisionData(actor.get(), 0, 0);
  object.SetIndex(1);
  // Moves the posts up to y = 95 to 105, across the floor at y = 100.
  PlaceForStep(object, {0, 100}, 0, {0, 100}, 0);
  StaticCollisionLineSegment floor;
  floor.SetLineSegment(new Math::LineSegment2D({-10, 100}, {60, 100}));
  floor.SetUserId(33);
  floor.SetZCollision(4);

  object.TestVsStaticLineSegmentAtRest(floor, 2);
  const CollisionResultStore& store = *object.GetCollisionResults();
  ASSERT_EQ(store.GetCurrentLineSegmentResultsNumber(), 1);
  const LNS_C& record = store.GetLineSegmentResults()[0];
  EXPECT_EQ(record.numberOfIntersectedPoints, 4);
  // The fourth crossing, at x = 30, has been overwritten by the fifth, at x = 40. Its user id went
  // with it, so the ids run 1, 2, 3, 5 and point and id still belong together.
  const Point2D expected[] = {{0, 100}, {10, 100}, {20, 100}, {40, 100}};
  const std::uint32_t users[] = {1, 2, 3, 5};
  for (int k = 0; k < 4; ++k) {
    ExpectClose(record.contactPoint[k], expected[k]);
    EXPECT_EQ(record.myLineSegmentUserId[k], users[k]) << k;
    ExpectClose(record.normal[k], {0, 1});
  }
  // The offset depends on the kind met: 3535 for a static segment, 535 for a static circle. The 4
  // is the floor's z collision.
  EXPECT_EQ(static_cast<std::uint32_t>(record.id), EncodeCollisionId(1 + 3535, 2, 4));
  EXPECT_EQ(record.userId, 33u);
  // Here too this is the object's position; that it equals the first contact point comes from the
  // numbers chosen.
  EXPECT_EQ(record.contactPosition, Point2D(0, 100));
  EXPECT_EQ(record.penetrationDistance, 0);
}

TEST_F(RestingAgainstStatics, NothingTouchedWritesNothing) {
  const auto actor = MakeActor(Shapes({{{0, 0}, {10, 0}}}, {{{0, 0}, 2}}));
  DynamicObject object;
  object.AddCollisionData(actor.get(), 0, 0);
  PlaceForStep(object, {0, 0}, 0, {0, 0}, 0);
  StaticCollisionCircle far;
  far.SetCircle(new Math::Circle2D({100, 100}, 5));
  StaticCollisionLineSegment away;
  away.SetLineSegment(new Math::LineSegment2D({0, 50}, {10, 50}));
  // The circle is over 140 away and the segment 50 away, so neither call may open a record, not
  // even one with no points.
  object.TestVsStaticCircleAtRest(far, 0);
  object.TestVsStaticLineSegmentAtRest(away, 0);
  EXPECT_EQ(object.GetCollisionResults()->GetCurrentCircleResultsNumber(), 0);
  EXPECT_EQ(object.GetCollisionResults()->GetCurrentLineSegmentResultsNumber(), 0);
}

// Against a static circle: segment points carry the segment's right normal,
// circle points the direction from the static centre, both from world shapes.
TEST_F(RestingAgainstStatics, StaticCircleNormalsFromTheWorldShapes) {
  const auto actor = MakeActor(Shapes({{{-10, 0}, {10, 0}, 1}}, {{{0, 10}, 2, 2}}));
  DynamicObject object;
  object.AddCollisionData(actor.get(), 0, 0);
  // The half turn takes the segment's start to (210, 0) and its end to (190, 0), and the circle
  // from 10 above the object to 10 below it.
  PlaceForStep(object, {200, 0}, 180, {200, 0}, 180);
  StaticCollisionCircle post;
  post.SetCircle(new Math::Circle2D({200, -13}, 1));
  post.SetUserId(12);
  // The turned circle sits at (200, -10) and touches the post from above.
  object.TestVsStaticCircleAtRest(post, 1);
  ASSERT_EQ(object.GetCollisionResults()->GetCurrentCircleResultsNumber(), 1);
  const CIR_C& record = object.GetCollisionResults()->GetCircleResults()[0];
  // The centres are 3 apart, which is 2 + 1, so the circles touch at one point. The segment, 13
  // from the post's centre, adds none.
  ASSERT_EQ(record.numberOfIntersectedPoints, 1);
  ExpectClose(record.normal[0], {0, 1});
  EXPECT_EQ(record.myCircleUserId[0], 2u);
  EXPECT_EQ(static_cast<std::uint32_t>(record.id), EncodeCollisionId(1 + 535, 1, 0));
  EXPECT_EQ(record.contactOrientation, 180);

  StaticCollisionCircle crossing;
  // Centred on the segment's line, it is cut at x = 193 and x = 197. The object's circle is about
  // 11 away and stays out of it.
  crossing.SetCircle(new Math::Circle2D({195, 0}, 2));
  object.TestVsStaticCircleAtRest(crossing, 1);
  // A second static shape opens a second record, and the post's stays at index 0.
  const CIR_C& second = object.GetCollisionResults()->GetCircleResults()[1];
  ASSERT_EQ(second.numberOfIntersectedPoints, 2);
  // The turned segment runs -x, so its right normal is +y.
  ExpectClose(second.normal[0], {0, 1});
  // Both points come from the same segment, and its id is repeated in each point's slot.
  EXPECT_EQ(second.myLineSegmentUserId[1], 1u);
}

}  // namespace
