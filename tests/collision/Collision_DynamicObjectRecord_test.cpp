/*
 * Pins the binary record of a DynamicObject: its exact bytes, what a load gives back and how bad
 * input is refused. Configure gives one object known values, SaveBytes turns it into bytes, and
 * the tests compare those bytes, load them, or patch single integers in them first. The record
 * also carries the static interpolation maximum, so loading one object changes a value that all
 * objects share.
 */
#include <gtest/gtest.h>

#include "CollisionTestFiles.h"
#include "Collision_DynamicObject.h"
#include "DynamicObjectTestSupport.h"

using namespace Collision2D;
using CollisionTest::Bytes;
using CollisionTest::FrameSpec;
using CollisionTest::Image;
using CollisionTest::MakeActor;
using Math::Point2D;

namespace {

class DynamicObjectRecord : public ::testing::Test {
 protected:
  // The maximum is static and outlives each object; one test sets it to 7 and 30, while others
  // count on finding 20.
  CollisionTest::MaximumInterpolationGuard maximum;
};

FrameSpec TwoSegmentsOneCircle() {
  FrameSpec frame;
  frame.bounds = QelRect(4, -3, 3, -4);
  frame.segments = {{{-3, 0}, {3, 0}, 1}, {{0, -4}, {0, 4}, 2}};
  frame.circles = {{{1, 1}, 2, 3}};
  return frame;
}

// An object with every field set, after one step that moved and met something.
void Configure(DynamicObject& object, const CollisionActor& actor) {
  object.AddCollisionData(&actor, 0, 0);
  object.SetIndex(6);
  object.SetZCollision(2);
  object.SetCanCollid(0, 1);
  object.SetCanCollid(254, 1);
  object.SetCurrentCollisionFrame(0, 0, true, false);
  object.SetUpdateOnIdle(true);
  object.SetCollisionType(1);
  object.SetCollisionThickness(4);
  object.SetBoundingRectangleCheckingTileMap(false);
  object.SetOldPosition({1, 2});
  object.SetOldOrientation(10);
  object.SetPosition({4, 6});
  object.SetOrientation(12);
  // Refresh derives the motion from the two poses: (1, 2) to (4, 6) is (3, 4), length 5, and the
  // turn is 2 degrees, which gives 5 sub-steps. It also empties the candidates and the results, so
  // both must be filled after it.
  object.Refresh();
  object.SetCellRange(0, 1, 2, 3);
  object.AddCandidate(8);
  object.AddCandidate(9);
  // The current result is written first; NextSpriteResult then counts it, which leaves id 77 at
  // index 0.
  object.GetCollisionResults()->CurrentSpriteResult().id = 77;
  object.GetCollisionResults()->NextSpriteResult();
}

TEST_F(DynamicObjectRecord, ThirtyFiveItemsByteForByte) {
  const auto actor = MakeActor(TwoSegmentsOneCircle());
  DynamicObject object;
  Configure(object, *actor);

  // HFlip of {4, -3, 3, -4}: x mirrored, sides exchanged.
  Image image;
  image.I32(0).I32(0).I32(0).I32(20).I32(6).U8(2);
  image.F32s({1, 2, 4, 6, 0, 0}).F32(10).F32(12).F32s({0, 0}).F32(0);
  // The sub-step values are the motion times 1 / 5, written as products with 0.2f because the
  // comparison is byte for byte.
  image.F32s({3, 4}).F32(2).F32s({3 * 0.2f, 4 * 0.2f}).F32(2 * 0.2f).U8(1);
  image.I32(2).I32(1).I32(0).F32s({4, -3, 3, -4}).U8(1).U8(0).U8(1).I32(5);
  // The table on file has 255 entries, for depths 0 to 254; depth 255 is not written.
  for (int z = 0; z < 255; ++z) image.U8(z == 0 || z == 254 ? 1 : 0);
  // After the cell range come capacity 5 and count 2; only the two ids in use follow, not the free
  // entries.
  image.I32(0).I32(1).I32(2).I32(3).I32(5).I32(2).I32(8).I32(9).U8(1).F32(4);
  image.Append(CollisionTest::SaveBytes(*object.GetCollisionResults())).U8(0);

  const Bytes saved = CollisionTest::SaveBytes(object);
  EXPECT_EQ(saved, image.bytes);
}

TEST_F(DynamicObjectRecord, RoundTripRestoresTheMaximumAndLeavesTheActor) {
  const auto actor = MakeActor(TwoSegmentsOneCircle());
  DynamicObject object;
  ASSERT_TRUE(DynamicObject::SetMaximumInterpolationValue(7));
  Configure(object, *actor);
  const Bytes saved = CollisionTest::SaveBytes(object);

  ASSERT_TRUE(DynamicObject::SetMaximumInterpolationValue(30));
  Core::MemoryFile file(saved.data(), static_cast<int>(saved.size()));
  const DynamicObject loaded(file);
  ASSERT_FALSE(file.HasFailed());
  EXPECT_EQ(DynamicObject::GetMaximumInterpolationValue(), 7);
  EXPECT_EQ(CollisionTest::SaveBytes(loaded), saved);
  EXPECT_EQ(loaded.GetCollisionActor(), nullptr);
  EXPECT_EQ(loaded.GetFrameLineSegments().size(), 2u);
  // The lists come back with their lengths but with null entries: they point at shapes of the
  // actor, which the record does not hold.
  EXPECT_EQ(loaded.GetFrameLineSegments()[0], nullptr);
  EXPECT_EQ(loaded.GetCanCollid(255), 0);
  EXPECT_EQ(loaded.GetCollisionResults()->GetSpriteResults()[0].id, 77);

  // The next step runs once the framework has bound the actor again.
  DynamicObject rebound(loaded);
  rebound.SetCollisionActor(actor.get(), 0, 0);
  EXPECT_TRUE(rebound.Refresh());
  EXPECT_EQ(rebound.GetCurrentLineSegments().size(), 2u);
}

TEST_F(DynamicObjectRecord, BadRecordsChangeNothing) {
  const auto actor = MakeActor(TwoSegmentsOneCircle());
  DynamicObject object;
  Configure(object, *actor);
  const Bytes saved = CollisionTest::SaveBytes(object);
  // Offsets: kind 0, maximum 12, index 16, frame-list lengths 90, 94, 98,
  // sub-step count 121, candidate capacity and count 396 and 400.
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"kind of a static circle", CollisionTest::Patched(saved, 0, 2)},
      {"maximum below 2", CollisionTest::Patched(saved, 12, 1)},
      {"maximum above the ceiling", CollisionTest::Patched(saved, 12, DynamicObject::InterpolationValueCeiling + 1)},
      {"negative slot", CollisionTest::Patched(saved, 16, -1)},
      {"negative frame list", CollisionTest::Patched(saved, 94, -3)},
      {"huge frame list", CollisionTest::Patched(saved, 98, 1 << 30)},
      {"no sub-steps", CollisionTest::Patched(saved, 121, 0)},
      {"sub-steps above the ceiling", CollisionTest::Patched(saved, 121, DynamicObject::InterpolationValueCeiling + 1)},
      {"count above capacity", CollisionTest::Patched(saved, 396, 1)},
      {"count beyond the bytes", CollisionTest::Patched(saved, 400, 1 << 20)},
      {"short", Bytes(saved.begin(), saved.end() - 1)},
  };
  // Patching in the values already there must change nothing, which proves that these three
  // offsets hit the capacity, the count and the sub-steps.
  ASSERT_EQ(CollisionTest::Patched(saved, 396, 5), saved);
  ASSERT_EQ(CollisionTest::Patched(saved, 400, 2), saved);
  ASSERT_EQ(CollisionTest::Patched(saved, 121, 5), saved);
  for (const auto& c : cases) {
    DynamicObject target;
    // Slot 3 differs from the 6 on file, so a load that filled the object before it had checked
    // the record would show here.
    target.SetIndex(3);
    EXPECT_FALSE(CollisionTest::LoadBytes(target, c.bytes)) << c.what;
    EXPECT_EQ(target.GetIndex(), 3) << c.what;
    EXPECT_EQ(DynamicObject::GetMaximumInterpolationValue(), 20) << c.what;
  }
}

// Candidate capacity and frame lists are not on file: every object of one
// stream draws their memory from the stream's budget, so a file of many
// objects each claiming the largest capacity (4 MB) fails instead of
// multiplying it.
TEST_F(DynamicObjectRecord, CapacitiesNoBytesBackShareTheStreamsBudget) {
  DynamicObject object;
  const Bytes one = CollisionTest::Patched(CollisionTest::SaveBytes(object), 396,
                                           DynamicObject::MaximumCandidatesCapacity);
  Bytes many;
  const int records = 20;
  for (int i = 0; i < records; ++i) many.insert(many.end(), one.begin(), one.end());
  Core::MemoryFile file(many.data(), static_cast<int>(many.size()));
  int loaded = 0;
  for (int i = 0; i < records; ++i) {
    // Each target is gone before the next load, so the limit counts what the stream has claimed in
    // total, not the memory in use at one time.
    DynamicObject target;
    if (!target.Load(file)) break;
    ++loaded;
  }
  EXPECT_TRUE(file.HasFailed());
  // A candidate entry takes 4 bytes, and these objects have no frame lists, so the candidate
  // arrays alone use up the budget.
  EXPECT_EQ(loaded, static_cast<int>(Core::File::UnbackedBudget / (DynamicObject::MaximumCandidatesCapacity * 4)));
}

// A loaded array may come without a free entry; the next candidate still fits.
TEST_F(DynamicObjectRecord, LoadedFullCandidateArrayStillGrows) {
  DynamicObject object;
  object.AddCandidate(1);
  Bytes saved = CollisionTest::SaveBytes(object);
  // Capacity 1 with count 1 is a full array, which AddCandidate does not leave behind because it
  // keeps an entry free.
  saved = CollisionTest::Patched(saved, 396, 1);
  DynamicObject loaded;
  ASSERT_TRUE(CollisionTest::LoadBytes(loaded, saved));
  EXPECT_EQ(loaded.GetCandidatesCapacity(), 1);
  loaded.AddCandidate(2);
  EXPECT_EQ(loaded.GetCandidatesCount(), 2);
  EXPECT_GT(loaded.GetCandidatesCapacity(), 2);
  EXPECT_EQ(loaded.GetCandidate(1), 2);
}

}  // namespace
