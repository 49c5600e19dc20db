/*
 * Checks how an object picks a test against another from their two collision types, and what
 * records the test leaves behind. The tests attach a frame, a slot and an owner to both objects,
 * place them with an old and a new pose, call the test on the first object and read the result
 * stores of both, because one call writes to both sides. The records mirror one another: a's
 * record names b but keeps a's own position, and the reverse. Bounds are written top, left, right,
 * bottom, with y upwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Collision_DynamicObject.h"
#include "DynamicObjectTestSupport.h"

using namespace Collision2D;
using CollisionTest::FrameSpec;
using CollisionTest::MakeActor;
using CollisionTest::PlaceForStep;
using Math::Point2D;

namespace {

// Stand-ins for the owning game objects; only their addresses travel.
Vantrel::GameObject* const ownerA = reinterpret_cast<Vantrel::GameObject*>(0x1000);
// Differs from ownerA, so a record that names the wrong side fails the comparison.
Vantrel::GameObject* const ownerB = reinterpret_cast<Vantrel::GameObject*>(0x2000);

// The frame has bounds but no segments or circles, so a contact between two such boxes can come
// from the rectangle test alone.
FrameSpec Box(QelRect bounds) {
  FrameSpec frame;
  frame.bounds = bounds;
  return frame;
}

class PairTestFixture : public ::testing::Test {
 protected:
  // The object goes on pointing at the actor, so the actor must outlive it. The slot comes back in
  // the other side's record, as slot + 9535 within the id.
  void Attach(DynamicObject& object, const CollisionActor& actor, std::int32_t slot, Vantrel::GameObject* owner) {
    object.AddCollisionData(&actor, 0, 0);
    object.SetIndex(slot);
    object.SetOwner(owner);
  }

  CollisionTest::MaximumInterpolationGuard maximum;
  // For tests that need a single pair. Tests that loop over cases declare objects of their own
  // inside the loop, so that no case sees the records of the one before.
  DynamicObject a;
  DynamicObject b;
};

// The owner's type decides first: 0 takes rectangles whatever the candidate is, 1 takes geometry
// unless the candidate is 0, and 2 tests nothing. Swapping the arguments can change the answer:
// (1, 2) gives geometry, (2, 1) none.
TEST(SelectPairTest, ByCollisionType) {
  const struct {
    std::uint8_t owner, candidate;
    PairTest test;
  } cases[] = {
      {0, 0, PairTest::BoundingRectangle},
      {0, 1, PairTest::BoundingRectangle},
      {0, 7, PairTest::BoundingRectangle},
      {1, 0, PairTest::BoundingRectangle},
      {1, 1, PairTest::Geometry},
      {1, 2, PairTest::Geometry},
      {2, 1, PairTest::None},
      {2, 0, PairTest::None},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SelectPairTest(c.owner, c.candidate), c.test) << int(c.owner) << int(c.candidate);
}

// This box moves right towards a box at rest, 20 sub-steps of 1.6 or 1.5.
TEST_F(PairTestFixture, RectanglesMeetAtTheFirstSubStepOverlappingAUnit) {
  // The gap is 30, from x = 10 to x = 40. With a travel of 32 the right side stands at 40.4 after
  // 19 sub-steps, an overlap of 0.4 that is too thin, and at 42 after the twentieth, an overlap of
  // 2. With a travel of 30 it ends at 40, sharing an edge without a contact.
  const auto mover = MakeActor(Box({10, 0, 10, 0}));
  const auto still = MakeActor(Box({10, 40, 50, 0}));
  const struct {
    float travel;
    bool contact;
  } cases[] = {{32, true}, {30, false}};
  for (const auto& c : cases) {
    DynamicObject a;
    DynamicObject b;
    Attach(a, *mover, 1, ownerA);
    Attach(b, *still, 2, ownerB);
    // Set on b alone, so the two ids below differ in this part: a's record carries 5, b's carries
    // 0.
    b.SetZCollision(5);
    PlaceForStep(a, {0, 0}, 0, {c.travel, 0}, 0);
    PlaceForStep(b, {0, 0}, 0, {0, 0}, 0);
    a.DispatchPairTest(b, 3);
    const CollisionResultStore& mine = *a.GetCollisionResults();
    const CollisionResultStore& theirs = *b.GetCollisionResults();
    ASSERT_EQ(mine.GetCurrentSpriteResultsNumber(), c.contact ? 1 : 0) << c.travel;
    ASSERT_EQ(theirs.GetCurrentSpriteResultsNumber(), c.contact ? 1 : 0) << c.travel;
    if (!c.contact) continue;
    const BRECT_C& m = mine.GetSpriteResults()[0];
    const BRECT_C& t = theirs.GetSpriteResults()[0];
    // The position kept is that of the record's own object at the contact, not the point where the
    // boxes meet.
    EXPECT_EQ(m.contactPosition, Point2D(32, 0));
    EXPECT_EQ(t.contactPosition, Point2D(0, 0));
    // Twenty sub-steps of 1.6 in single precision end a hair short of 42.
    EXPECT_EQ(m.rectangleIntersection.left, 40.0f);
    EXPECT_NEAR(m.rectangleIntersection.right, 42.0f, 1e-4);
    EXPECT_EQ(m.rectangleIntersection.top, 10.0f);
    EXPECT_EQ(m.rectangleIntersection.bottom, 0.0f);
    EXPECT_EQ(t.rectangleIntersection, m.rectangleIntersection);
    // An id describes the other side: its slot + 9535, the layer passed to the dispatch, and its z
    // collision.
    EXPECT_EQ(static_cast<std::uint32_t>(m.id), EncodeCollisionId(2 + 9535, 3, 5));
    EXPECT_EQ(static_cast<std::uint32_t>(t.id), EncodeCollisionId(1 + 9535, 3, 0));
    EXPECT_EQ(m.owner, ownerB);
    EXPECT_EQ(t.owner, ownerA);
    EXPECT_EQ(a.GetSubStepPosition(), Point2D(32, 0));
  }
}

TEST_F(PairTestFixture, RectanglesAtRestOverlappingRecordTheStrip) {
  const auto left = MakeActor(Box({10, 0, 10, 0}));
  const auto right = MakeActor(Box({10, 5, 15, 0}));
  Attach(a, *left, 1, ownerA);
  Attach(b, *right, 2, ownerB);
  a.SetCollisionType(1);
  // A full turn instead of 0 shows that the record keeps the orientation as given, not brought
  // back to 0.
  PlaceForStep(a, {0, 0}, 360, {0, 0}, 360);
  PlaceForStep(b, {0, 0}, 0, {0, 0}, 0);
  // A geometry owner meets a rectangle-mode candidate with rectangles.
  a.DispatchPairTest(b, 0);
  ASSERT_EQ(a.GetCollisionResults()->GetCurrentSpriteResultsNumber(), 1);
  ASSERT_EQ(b.GetCollisionResults()->GetCurrentSpriteResultsNumber(), 1);
  const QelRect strip = a.GetCollisionResults()->GetSpriteResults()[0].rectangleIntersection;
  // The boxes span x = 0 to 10 and x = 5 to 15, so the strip runs from 5 to 10.
  EXPECT_EQ(strip.right - strip.left, 5.0f);
  EXPECT_EQ(a.GetCollisionResults()->GetSpriteResults()[0].contactOrientation, 360.0f);
}

TEST_F(PairTestFixture, OwnerOfAnotherTypeTestsNothing) {
  // Both objects share this box and stand at the same place, so a rectangle test would surely have
  // recorded a contact.
  const auto box = MakeActor(Box({10, 0, 10, 0}));
  Attach(a, *box, 1, ownerA);
  Attach(b, *box, 2, ownerB);
  a.SetCollisionType(2);
  b.SetCollisionType(1);
  PlaceForStep(a, {0, 0}, 0, {0, 0}, 0);
  PlaceForStep(b, {0, 0}, 0, {0, 0}, 0);
  a.DispatchPairTest(b, 0);
  EXPECT_EQ(a.GetCollisionResults()->GetCurrentSpriteResultsNumber(), 0);
  EXPECT_EQ(a.GetCollisionResults()->GetCurrentGeometryResultsNumber(), 0);
}

// The written rectangle test turns each sub-step's rectangle about the world
// origin. An object far from the origin that only turns then drifts along
// the arc: at a distance d, one degree carries its bounds d * sin(1 degree)
// across, 17.45 units at 1000, enough to meet a box 6 units above it that
// the object turned about itself never comes near. At the origin the same
// turn meets nothing.
TEST_F(PairTestFixture, OneDegreeTurnFarFromTheOriginDriftsTheBoundsAlongTheArc) {
  const auto box = MakeActor(Box({10, -10, 10, -10}));
  for (const float x : {0.0f, 1000.0f}) {
    DynamicObject turner;
    DynamicObject above;
    Attach(turner, *box, 1, ownerA);
    Attach(above, *box, 2, ownerB);
    PlaceForStep(turner, {x, 0}, 0, {x, 0}, 1);
    PlaceForStep(above, {x, 26}, 0, {x, 26}, 0);
    // The turn must not be split: with one sub-step the rectangle tested has made the whole
    // degree.
    ASSERT_EQ(turner.GetInterpolationValue(), 1);
    // Turned about itself the object never reaches y = 16, where the box begins.
    const float trueTop = turner.GetCurrentBoundingRectangle().top;
    // Half a side of 10 turned by one degree reaches 10 * (cos + sin) = 10.17.
    EXPECT_LT(trueTop, 10.2f);

    turner.TestBoundingRectanglePair(above, 0);
    const bool far = x > 0.0f;
    ASSERT_EQ(turner.GetCollisionResults()->GetCurrentSpriteResultsNumber(), far ? 1 : 0) << x;
    if (!far) continue;
    const QelRect overlap = turner.GetCollisionResults()->GetSpriteResults()[0].rectangleIntersection;
    EXPECT_EQ(overlap.bottom, 16.0f);
    // The strip's top is the turner's own drifted top, about 10.17 + 17.45 = 27.63, since the
    // upper box reaches on to 36. Its bottom is the upper box's bottom, 26 - 10 = 16.
    EXPECT_NEAR(overlap.top - trueTop, 1000.0f * std::sin(0.017453292f), 0.01f);
    EXPECT_NEAR(overlap.top - trueTop, 17.45f, 0.01f);
  }
}

TEST_F(PairTestFixture, GeometryAtRestNeedsUpdateOnIdle) {
  FrameSpec horizontal;
  horizontal.segments = {{{-10, 0}, {10, 0}, 4}};
  FrameSpec vertical;
  vertical.segments = {{{0, -10}, {0, 10}, 6}};
  const auto first = MakeActor(horizontal);
  const auto second = MakeActor(vertical);
  for (const bool idle : {false, true}) {
    DynamicObject a;
    DynamicObject b;
    Attach(a, *first, 1, ownerA);
    Attach(b, *second, 2, ownerB);
    a.SetCollisionType(1);
    b.SetCollisionType(1);
    // Set on the dispatching object alone, yet it decides whether b gets a record as well.
    a.SetUpdateOnIdle(idle);
    // Turned by 10 degrees about (5, 5), the first segment passes x = 6 at about y = 5.18, well
    // within the second one's span from -6 to 14. The shapes therefore cross in both rounds, and
    // the flag makes the difference.
    PlaceForStep(a, {5, 5}, 10, {5, 5}, 10);
    PlaceForStep(b, {6, 4}, 0, {6, 4}, 0);
    a.DispatchPairTest(b, 2);
    ASSERT_EQ(a.GetCollisionResults()->GetCurrentGeometryResultsNumber(), idle ? 1 : 0);
    ASSERT_EQ(b.GetCollisionResults()->GetCurrentGeometryResultsNumber(), idle ? 1 : 0);
    if (!idle) continue;
    const DGEO_C& mine = a.GetCollisionResults()->GetGeometryResults()[0];
    const DGEO_C& theirs = b.GetCollisionResults()->GetGeometryResults()[0];
    EXPECT_EQ(mine.contactPosition, Point2D(5, 5));
    EXPECT_EQ(mine.contactOrientation, 10);
    EXPECT_EQ(theirs.contactPosition, Point2D(6, 4));
    EXPECT_EQ(static_cast<std::uint32_t>(mine.id), EncodeCollisionId(9537, 2, 0));
    EXPECT_EQ(static_cast<std::uint32_t>(theirs.id), EncodeCollisionId(9536, 2, 0));
    EXPECT_EQ(mine.owner, ownerB);
    EXPECT_EQ(theirs.owner, ownerA);
    EXPECT_EQ(mine.GetCurrentLineSegmentsNumber(), 1);
    EXPECT_EQ(theirs.GetCurrentLineSegmentsNumber(), 1);
  }
}

}  // namespace
