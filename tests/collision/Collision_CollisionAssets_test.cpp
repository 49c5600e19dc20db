/*
 * Checks how collision shapes mirror with a flipped sprite, who owns the parts of an actor, and
 * how an actor turns into bytes and back. An actor owns animations, which own frames; a frame
 * holds a rectangle, line segments, circles and hot spots and answers for four flip variants. The
 * mirror tests put shapes straight into a frame and compare the variants with tables worked out by
 * hand. The file tests build a nested actor, save it to memory and load those bytes, whole or
 * damaged, into another actor.
 */
#include <gtest/gtest.h>

#include <memory>

#include "CollisionTestFiles.h"
#include "Collision_CollisionActor.h"

using namespace Collision2D;
using CollisionTest::Bytes;
using CollisionTest::Image;
using Math::Point2D;

namespace {

// The variant values also index the expected tables below, laid out as unflipped, both flips,
// left-right, top-bottom. Other enumerator values would pair results with the wrong row.
const FlipVariant allVariants[] = {NoFlip, HVFlip, HFlip, VFlip};

struct Segment {
  Point2D a;
  Point2D b;
};

// Compares the ends in order, so a segment mirrored without exchanging its ends fails.
void ExpectSegment(const Math::LineSegment2D& s, const Segment& expected, FlipVariant variant) {
  EXPECT_EQ(s.pointA, expected.a) << "variant " << variant;
  EXPECT_EQ(s.pointB, expected.b) << "variant " << variant;
}

TEST(FlipVariant, ChosenFromTheSpriteFlips) {
  EXPECT_EQ(SelectFlipVariant(false, false), NoFlip);
  EXPECT_EQ(SelectFlipVariant(true, true), HVFlip);
  EXPECT_EQ(SelectFlipVariant(true, false), HFlip);
  EXPECT_EQ(SelectFlipVariant(false, true), VFlip);
}

TEST(CollisionFrame, BoundingRectangleVariants) {
  CollisionFrame frame;
  const QelRect start(20, -52, 53, -8);
  frame.SetBoundingRectangle(start, true);
  // The rectangle's arguments run top, left, right, bottom. A left-right flip negates and
  // exchanges left and right, so -52 and 53 become -53 and 52; a top-bottom flip turns 20 and -8
  // into 8 and -20. The exchange keeps left below right.
  const QelRect expected[] = {start, {8, -53, 52, -20}, {20, -53, 52, -8}, {8, -52, 53, -20}};
  for (const FlipVariant v : allVariants) EXPECT_EQ(frame.GetBoundingRectangle(v), expected[v]) << v;

  // Setting the rectangle again without flips must also replace the mirrored ones left by the
  // first call.
  frame.SetBoundingRectangle(start, false);
  for (const FlipVariant v : allVariants) EXPECT_EQ(frame.GetBoundingRectangle(v), start) << v;
}

TEST(CollisionFrame, MirroredSegmentsExchangeTheirEndPoints) {
  CollisionFrame frame;
  frame.AddLineSegment({1, 2}, {3, 4}, 2, true);
  frame.AddLineSegment({1, 2}, {3, 4}, 3, false);
  ASSERT_EQ(frame.GetLineSegments().size(), 2u);

  // A mirrored pointA comes from the original pointB: flipped left to right, (3, 4) gives A = (-3,
  // 4) and (1, 2) gives B = (-1, 2).
  const Segment flipped[] = {{{1, 2}, {3, 4}}, {{-3, -4}, {-1, -2}}, {{-3, 4}, {-1, 2}}, {{3, -4}, {1, -2}}};
  const DynamicCollisionLineSegment& withFlips = *frame.GetLineSegments()[0];
  const DynamicCollisionLineSegment& copies = *frame.GetLineSegments()[1];
  for (const FlipVariant v : allVariants) {
    ExpectSegment(withFlips.GetLineSegment(v), flipped[v], v);
    ExpectSegment(copies.GetLineSegment(v), flipped[NoFlip], v);
  }
  EXPECT_EQ(withFlips.GetUserId(), 2u);
  EXPECT_EQ(copies.GetUserId(), 3u);
}

TEST(CollisionFrame, CirclesAndHotSpotsMirrorTheirCentres) {
  CollisionFrame frame;
  frame.AddCircle({1, -54}, 10, 0, true);
  frame.AddHotSpot({3, 4}, true);
  frame.AddHotSpot({3, 4}, false);
  // A single point has no ends to exchange, so a flip changes signs and nothing else; the radius
  // is the same in the four variants.
  const Point2D centres[] = {{1, -54}, {-1, 54}, {-1, -54}, {1, 54}};
  const Point2D spots[] = {{3, 4}, {-3, -4}, {-3, 4}, {3, -4}};
  for (const FlipVariant v : allVariants) {
    EXPECT_EQ(frame.GetCircles()[0]->GetCircle(v).center, centres[v]) << v;
    EXPECT_EQ(frame.GetCircles()[0]->GetCircle(v).radius, 10.0f) << v;
    EXPECT_EQ(frame.GetHotSpots()[0]->GetHotSpot(v), spots[v]) << v;
    EXPECT_EQ(frame.GetHotSpots()[1]->GetHotSpot(v), spots[NoFlip]) << v;
  }
}

// The "exit" of the shape library drawn mirrored left to right: the
// rectangle mirrored and both segments mirrored with their ends exchanged.
TEST(CollisionFrame, ExitDrawnMirroredLeftToRight) {
  CollisionFrame frame;
  frame.SetBoundingRectangle({124, -4, 2, -125}, true);
  frame.AddLineSegment({-4, -123}, {-4, 123}, 0, true);
  frame.AddLineSegment({2, 124}, {2, -125}, 0, true);
  const FlipVariant variant = SelectFlipVariant(true, false);
  EXPECT_EQ(frame.GetBoundingRectangle(variant), QelRect(124, -2, 4, -125));
  ExpectSegment(frame.GetLineSegments()[0]->GetLineSegment(variant), {{4, 123}, {4, -123}}, variant);
  ExpectSegment(frame.GetLineSegments()[1]->GetLineSegment(variant), {{-2, -125}, {-2, 124}}, variant);
}

// Ownership passes down once: a frame or animation given to a second owner
// is refused, so nothing is deleted twice.
TEST(CollisionAssets, EachPartHasOneOwner) {
  CollisionActor actor;
  auto* animation = ENGINE_NEW CollisionAnimation();
  auto* frame = ENGINE_NEW CollisionFrame();
  EXPECT_TRUE(animation->AddCollisionFrame(frame));
  EXPECT_FALSE(animation->AddCollisionFrame(frame));
  EXPECT_FALSE(animation->AddCollisionFrame(nullptr));
  EXPECT_TRUE(actor.AddCollisionAnimation(animation));
  EXPECT_FALSE(actor.AddCollisionAnimation(animation));
  EXPECT_FALSE(actor.AddCollisionAnimation(nullptr));

  CollisionAnimation other;
  // The refusal does not rest on searching the receiver's own list: this animation is empty and
  // still turns the frame down.
  EXPECT_FALSE(other.AddCollisionFrame(frame));
  EXPECT_EQ(other.GetFrameCount(), 0);
  EXPECT_EQ(actor.GetAnimationCount(), 1);
  EXPECT_EQ(animation->GetFrameCount(), 1);
}

TEST(CollisionAssets, IndexesThatNameNothingGiveNull) {
  CollisionActor actor;
  auto* animation = ENGINE_NEW CollisionAnimation();
  auto* frame = ENGINE_NEW CollisionFrame();
  animation->AddCollisionFrame(frame);
  actor.AddCollisionAnimation(animation);
  // The animation index comes first. With one animation of one frame, 1 is just past the end and
  // -1 just before the start in either position.
  EXPECT_EQ(actor.GetFrame(0, 0), frame);
  EXPECT_EQ(actor.GetFrame(0, 1), nullptr);
  EXPECT_EQ(actor.GetFrame(1, 0), nullptr);
  EXPECT_EQ(actor.GetFrame(-1, 0), nullptr);
  EXPECT_EQ(actor.GetFrame(0, -1), nullptr);
}

// Builds an actor as the shape builders do: rectangle, segments, circles,
// then the frame joins its animation and the animation the actor.
std::unique_ptr<CollisionActor> BuildPusherLikeActor() {
  std::unique_ptr<CollisionActor> actor(ENGINE_NEW CollisionActor());
  for (int a = 0; a < 2; ++a) {
    auto* animation = ENGINE_NEW CollisionAnimation();
    // Animation 0 gets two frames and animation 1 three, so swapped counts show. The right edge
    // (64.5, 129, 193.5) and the segment's start differ from frame to frame, and of the hot spots
    // just the first is mirrored.
    for (int f = 0; f < a + 2; ++f) {
      auto* frame = ENGINE_NEW CollisionFrame();
      frame->SetBoundingRectangle({64, -64, 64.5f * (f + 1), -64}, true);
      frame->AddLineSegment({-8.0f + f, 8}, {10, 8.25f}, 3, true);
      frame->AddCircle({1, -54}, 10, 0, true);
      if (a == 1) frame->AddHotSpot({5, -6}, f == 0);
      animation->AddCollisionFrame(frame);
    }
    actor->AddCollisionAnimation(animation);
  }
  return actor;
}

TEST(CollisionActor, SaveLoadSaveGivesTheSameBytes) {
  const auto actor = BuildPusherLikeActor();
  const Bytes first = CollisionTest::SaveBytes(*actor);

  CollisionActor loaded;
  ASSERT_TRUE(CollisionTest::LoadBytes(loaded, first));
  // Equal bytes alone would also come from a save and a load that share the same mistake, so the
  // checks below look up single values.
  EXPECT_EQ(CollisionTest::SaveBytes(loaded), first);

  ASSERT_EQ(loaded.GetAnimationCount(), 2);
  EXPECT_EQ(loaded.GetAnimation(0)->GetFrameCount(), 2);
  EXPECT_EQ(loaded.GetAnimation(1)->GetFrameCount(), 3);
  const CollisionFrame* frame = loaded.GetFrame(1, 2);
  ASSERT_NE(frame, nullptr);
  // Built with left -64 and right 64.5 * 3 = 193.5, which the flip turns into left -193.5 and
  // right 64.
  EXPECT_EQ(frame->GetBoundingRectangle(HFlip), QelRect(64, -193.5f, 64, -64));
  ASSERT_EQ(frame->GetLineSegments().size(), 1u);
  EXPECT_EQ(frame->GetLineSegments()[0]->GetUserId(), 3u);
  // The segment ran from (-8 + 2, 8) = (-6, 8) to (10, 8.25); the flip negates y and exchanges the
  // ends.
  ExpectSegment(frame->GetLineSegments()[0]->GetLineSegment(VFlip), {{10, -8.25f}, {-6, -8}}, VFlip);
  ASSERT_EQ(frame->GetHotSpots().size(), 1u);
  EXPECT_EQ(frame->GetHotSpots()[0]->GetHotSpot(HVFlip), Point2D(5, -6));
}

TEST(CollisionActor, FileImage) {
  CollisionActor actor;
  auto* animation = ENGINE_NEW CollisionAnimation();
  auto* frame = ENGINE_NEW CollisionFrame();
  frame->SetBoundingRectangle({20, -52, 53, -8}, true);
  frame->AddLineSegment({1, 2}, {3, 4}, 7, true);
  frame->AddCircle({5, 6}, 2, 9, false);
  frame->AddHotSpot({3, 4}, true);
  animation->AddCollisionFrame(frame);
  actor.AddCollisionAnimation(animation);

  Image expected;
  // Counts come before their items: animations, frames, then a frame's rectangles, segments,
  // circles and hot spots. The four variants are written out in full, so the circle added without
  // flips appears as four equal copies. Segments and circles end with their user id; hot spots
  // have none.
  expected.I32(1).I32(1);
  expected.F32s({20, -52, 53, -8, 8, -53, 52, -20, 20, -53, 52, -8, 8, -52, 53, -20});
  expected.I32(1).F32s({1, 2, 3, 4, -3, -4, -1, -2, -3, 4, -1, 2, 3, -4, 1, -2}).U32(7);
  expected.I32(1).F32s({5, 6, 2, 5, 6, 2, 5, 6, 2, 5, 6, 2}).U32(9);
  expected.I32(1).F32s({3, 4, -3, -4, -3, 4, 3, -4});
  EXPECT_EQ(CollisionTest::SaveBytes(actor), expected.bytes);
}

TEST(CollisionActor, EmptyActorIsOneCount) {
  CollisionActor actor;
  EXPECT_EQ(CollisionTest::SaveBytes(actor), Image().I32(0).bytes);
}

struct BadActorFile {
  const char* what;
  Bytes bytes;
};

// Every malformed record fails the load and leaves the actor as it was.
TEST(CollisionActor, MalformedFilesFailAndLeaveTheActor) {
  const Bytes good = CollisionTest::SaveBytes(*BuildPusherLikeActor());
  const std::size_t firstFrameCount = 4;
  // The first frame count sits behind the 4-byte animation count. After its own 4 bytes come four
  // rectangles of four floats, 64 bytes, which puts the segment count at 72.
  const std::size_t firstSegmentCount = firstFrameCount + 4 + 64;
  const BadActorFile cases[] = {
      {"truncated by one byte", Bytes(good.begin(), good.end() - 1)},
      {"negative animation count", CollisionTest::Patched(good, 0, -1)},
      {"animation count beyond the bytes", CollisionTest::Patched(good, 0, 1 << 20)},
      {"negative frame count", CollisionTest::Patched(good, firstFrameCount, -2)},
      {"segment count beyond the bytes", CollisionTest::Patched(good, firstSegmentCount, 100000)},
      {"empty", Bytes()},
  };
  for (const BadActorFile& c : cases) {
    const auto actor = BuildPusherLikeActor();
    // The frame's address shows that its parts were not rebuilt, which equal bytes could not tell.
    CollisionFrame* const before = actor->GetFrame(1, 2);
    EXPECT_FALSE(CollisionTest::LoadBytes(*actor, c.bytes)) << c.what;
    EXPECT_EQ(actor->GetFrame(1, 2), before) << c.what;
    EXPECT_EQ(CollisionTest::SaveBytes(*actor), good) << c.what;
  }
}

}  // namespace
