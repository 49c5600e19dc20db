/*
 * Tests the static circle and line segment shapes: their numbering, copying and saved form. Each
 * class hands out ids from a counter of its own, shared by its instances, and that counter is
 * written into every shape's record. Loading a shape therefore also sets the counter for shapes
 * made later. A record is checked before it is applied, so a bad one leaves the target as it was.
 */
#include <gtest/gtest.h>

#include <memory>

#include "CollisionTestFiles.h"
#include "Collision_StaticCollisionCircle.h"
#include "Collision_StaticCollisionLineSegment.h"

using namespace Collision2D;
using CollisionTest::Bytes;
using CollisionTest::Image;

namespace {

// An address to compare with, not an object; nothing may dereference it.
Vantrel::GameObject* const someOwner = reinterpret_cast<Vantrel::GameObject*>(0x1000);

// The counters outlive a single test. Without the reset, the ids expected below would depend on
// which tests ran before.
class StaticShapes : public ::testing::Test {
 protected:
  void SetUp() override {
    StaticCollisionCircle::ResetIdCounter();
    StaticCollisionLineSegment::ResetIdCounter();
  }
};

TEST_F(StaticShapes, EachClassNumbersFromOne) {
  const StaticCollisionCircle first;
  const StaticCollisionCircle second;
  const StaticCollisionLineSegment segment;
  EXPECT_EQ(first.GetId(), 1);
  EXPECT_EQ(second.GetId(), 2);
  EXPECT_EQ(segment.GetId(), 1);
  EXPECT_EQ(first.GetType(), MainCollisionObject::StaticCircleKind);
  EXPECT_EQ(segment.GetType(), MainCollisionObject::StaticLineSegmentKind);
  EXPECT_EQ(first.GetCircle(), nullptr);
  StaticCollisionCircle::ResetIdCounter();
  // The counter does not look at living shapes: this temporary gets 1 while first still holds it.
  // Reset it only when repeated ids do no harm.
  EXPECT_EQ(StaticCollisionCircle().GetId(), 1);
}

TEST_F(StaticShapes, CopyGetsANewIdAndAShapeOfItsOwn) {
  auto source = std::make_unique<StaticCollisionCircle>();
  // The circle is handed over as a raw pointer, and the test does not delete it.
  source->SetCircle(new Math::Circle2D({3, 4}, 5));
  source->SetUserId(7);
  source->SetZCollision(9);
  source->SetTested(true);
  source->SetOwner(someOwner);
  const StaticCollisionCircle copy(*source);
  // The source goes before the copy is read, so a copy that shared its circle would be left
  // pointing at freed memory.
  source.reset();
  EXPECT_EQ(copy.GetId(), 2);
  EXPECT_EQ(copy.GetUserId(), 7u);
  EXPECT_EQ(copy.GetZCollision(), 9);
  EXPECT_TRUE(copy.IsTested());
  EXPECT_EQ(copy.GetOwner(), someOwner);
  ASSERT_NE(copy.GetCircle(), nullptr);
  EXPECT_EQ(copy.GetCircle()->center, Math::Point2D(3, 4));
  EXPECT_EQ(copy.GetCircle()->radius, 5);
}

// Unlike a dynamic object's, a static shape's depth is kept as given.
TEST_F(StaticShapes, DepthTwoHundredFiftyFiveIsStoredAsGiven) {
  StaticCollisionLineSegment segment;
  segment.SetZCollision(255);
  EXPECT_EQ(segment.GetZCollision(), 255);
}

TEST_F(StaticShapes, LineSegmentRecordByteForByte) {
  StaticCollisionLineSegment segment;
  // Unused except that creating it moves the counter to 3, which makes the saved counter differ
  // from the segment's id plus one.
  StaticCollisionLineSegment second;
  segment.SetLineSegment(new Math::LineSegment2D({1, 2}, {3, 4}));
  segment.SetUserId(11);
  segment.SetZCollision(6);
  segment.SetTested(true);
  // In order: kind 3, the end points, counter 3, own id 1, user id, depth and the tested flag, 34
  // bytes. The owner is not part of the record.
  const Bytes expected = Image().I32(3).F32s({1, 2, 3, 4}).I32(3).I32(1).U32(11).U8(6).U8(1).bytes;
  const Bytes saved = CollisionTest::SaveBytes(segment);
  EXPECT_EQ(saved, expected);
  EXPECT_EQ(saved.size(), static_cast<std::size_t>(StaticCollisionLineSegment::FileBytes));

  // Loading brings the counter back to where the saved game left it.
  StaticCollisionLineSegment::ResetIdCounter();
  // Creating this shape takes the counter from 1 to 2, so the 3 checked below can only come from
  // the file.
  StaticCollisionLineSegment loaded;
  ASSERT_TRUE(CollisionTest::LoadBytes(loaded, saved));
  EXPECT_EQ(StaticCollisionLineSegment::GetIdCounter(), 3);
  EXPECT_EQ(CollisionTest::SaveBytes(loaded), saved);
}

// The loaded shape is created with id 2, which moves the counter to 3. The load puts back id 1 and
// counter 2; without both, the second save would differ.
TEST_F(StaticShapes, CircleRoundTrip) {
  StaticCollisionCircle circle;
  circle.SetCircle(new Math::Circle2D({-1, 8}, 2.5f));
  circle.SetUserId(4);
  const Bytes saved = CollisionTest::SaveBytes(circle);
  EXPECT_EQ(saved.size(), static_cast<std::size_t>(StaticCollisionCircle::FileBytes));
  StaticCollisionCircle loaded;
  ASSERT_TRUE(CollisionTest::LoadBytes(loaded, saved));
  EXPECT_EQ(loaded.GetId(), 1);
  EXPECT_EQ(CollisionTest::SaveBytes(loaded), saved);
}

// A saved game may carry any counter from 1 up; after the largest id the
// numbering starts again at 1 instead of overflowing.
TEST_F(StaticShapes, TheLargestSavedCounterWrapsToOne) {
  // A circle has three floats where a segment has four, so its counter sits at offset 16 and the
  // record takes 30 bytes.
  const Bytes saved = Image().I32(2).F32s({0, 0, 1}).I32(2147483647).I32(5).U32(0).U8(0).U8(0).bytes;
  StaticCollisionCircle loaded;
  ASSERT_TRUE(CollisionTest::LoadBytes(loaded, saved));
  // Takes the largest id itself; the wrap happens when the counter moves on, so the next shape
  // gets 1 and the counter ends at 2.
  const StaticCollisionCircle last;
  const StaticCollisionCircle next;
  EXPECT_EQ(last.GetId(), 2147483647);
  EXPECT_EQ(next.GetId(), 1);
  EXPECT_EQ(StaticCollisionCircle::GetIdCounter(), 2);
}

// Wrong kind, counter of 0 and missing last byte must all be refused. The last fault shows up
// after the other fields were read, so the unchanged user id 99 and null circle prove that nothing
// is stored early.
TEST_F(StaticShapes, BadRecordsChangeNothing) {
  StaticCollisionCircle circle;
  circle.SetCircle(new Math::Circle2D({1, 1}, 1));
  const Bytes saved = CollisionTest::SaveBytes(circle);
  const Bytes cases[] = {
      CollisionTest::Patched(saved, 0, 3),   // a segment's kind
      CollisionTest::Patched(saved, 16, 0),  // counter below 1
      Bytes(saved.begin(), saved.end() - 1),
  };
  for (const Bytes& bad : cases) {
    StaticCollisionCircle target;
    target.SetUserId(99);
    EXPECT_FALSE(CollisionTest::LoadBytes(target, bad));
    EXPECT_EQ(target.GetUserId(), 99u);
    EXPECT_EQ(target.GetCircle(), nullptr);
  }
}

}  // namespace
