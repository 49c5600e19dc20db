/*
 * Checks the collision records a step writes, both in memory and as saved bytes. Hits, rectangles
 * and tile entries are compared with byte images built by hand, then loaded and saved again to
 * show that nothing but the owner pointer is lost. The pooled records DGEO_C and TMAP_C follow one
 * protocol: write the record at the used count, then count it, and the pool grows once the used
 * count reaches the allocated one. Their files carry both counts and the growth step but just the
 * used records. Damaged files are made by patching one integer at a fixed offset or by cutting
 * bytes, and must fail without changing the target.
 */
#include <gtest/gtest.h>

#include "CollisionTestFiles.h"
#include "Collision_BRECT_C.h"
#include "Collision_DGEO_C.h"
#include "Collision_ResultPool.h"
#include "Collision_ShapeContact.h"
#include "Collision_TMAP_C.h"

using namespace Collision2D;
using CollisionTest::Bytes;
using CollisionTest::Image;
using Math::Point2D;
using Math::Vector2D;

namespace {

// Marks a point slot that names no shape. Zero cannot do this, since 0 is a valid user id and the
// sample hit below uses it.
constexpr std::uint32_t UnsetUser = ShapeContact::UnsetUserId;

// Gives a non-null address to compare with null. There is no game object behind it, so it must not
// be dereferenced.
Vantrel::GameObject* SomeOwner() {
  static int anything;
  return reinterpret_cast<Vantrel::GameObject*>(&anything);
}

// Point 0 names segment 3 and point 1 names circle 0. The other id slots and points 2 and 3 keep
// their initial values, so one sample covers set, zero and unset ids.
LNS_C SampleSegmentHit() {
  LNS_C hit;
  // The three parts do not overlap and give 0x01020DD0, whose four bytes all differ, so a wrong
  // byte order would show in the image.
  hit.id = 3536 | (2 << 16) | (1 << 24);
  hit.contactPosition = Point2D(1.5f, -2);
  hit.contactOrientation = 90;
  hit.penetrationDistance = 0.25f;
  hit.owner = SomeOwner();
  hit.contactPoint[0] = Point2D(3, 4);
  hit.normal[0] = Vector2D(0, 1);
  hit.myLineSegmentUserId[0] = 3;
  hit.contactPoint[1] = Point2D(5, 6);
  hit.normal[1] = Vector2D(-1, 0);
  hit.myCircleUserId[1] = 0;
  hit.numberOfIntersectedPoints = 2;
  // The largest 32-bit value is an ordinary user id here and has to survive a file unchanged.
  hit.userId = 0xFFFFFFFFu;
  return hit;
}

TEST(ShapeContact, FileImageIs124Bytes) {
  // The head takes 20 bytes: id, position, orientation and penetration. Each of the four points
  // takes 24, with two floats for the point, two for the normal, then the circle id before the
  // segment id. Point count and user id add 8, so 20 + 4 * 24 + 8 = 124. All four points are
  // written whatever the count says, and the owner is not.
  Image expected;
  expected.I32(3536 | (2 << 16) | (1 << 24)).F32(1.5f).F32(-2).F32(90).F32(0.25f);
  expected.F32s({3, 4, 0, 1}).U32(UnsetUser).U32(3);
  expected.F32s({5, 6, -1, 0}).U32(0).U32(UnsetUser);
  for (int k = 2; k < 4; ++k) expected.F32s({0, 0, 0, 0}).U32(UnsetUser).U32(UnsetUser);
  expected.I32(2).U32(0xFFFFFFFFu);
  ASSERT_EQ(expected.bytes.size(), 124u);
  EXPECT_EQ(CollisionTest::SaveBytes(SampleSegmentHit()), expected.bytes);
}

TEST(ShapeContact, RoundTripKeepsEverythingButTheOwner) {
  const LNS_C hit = SampleSegmentHit();
  const Bytes bytes = CollisionTest::SaveBytes(hit);
  LNS_C loaded;
  // The pointer is set beforehand so that the check for null proves the load clears it; a fresh
  // record would pass without that.
  loaded.owner = SomeOwner();
  ASSERT_TRUE(CollisionTest::LoadBytes(loaded, bytes));
  EXPECT_EQ(loaded.owner, nullptr);
  EXPECT_EQ(CollisionTest::SaveBytes(loaded), bytes);
  EXPECT_EQ(loaded.myLineSegmentUserId[0], 3u);
  EXPECT_EQ(loaded.userId, 0xFFFFFFFFu);
}

TEST(ShapeContact, FreshRecordKeepsTheUnsetMarkThroughAFile) {
  const CIR_C fresh;
  CIR_C loaded;
  // Overwrites the initial marks, so the values checked below must have come from the file.
  loaded.myCircleUserId.fill(1);
  ASSERT_TRUE(CollisionTest::LoadBytes(loaded, CollisionTest::SaveBytes(fresh)));
  for (int k = 0; k < ShapeContact::MaximumPoints; ++k) {
    EXPECT_EQ(loaded.myCircleUserId[k], 191907201u);
    EXPECT_EQ(loaded.myLineSegmentUserId[k], 191907201u);
  }
  EXPECT_EQ(loaded.numberOfIntersectedPoints, 0);
  EXPECT_EQ(loaded.owner, nullptr);
}

// The count sits at offset 116, after 20 bytes of head and 96 of points. It bounds the walk over
// the four point slots, so a value outside 0 to 4 is refused, and the id of 77 shows that the
// fields read before it were not stored either.
TEST(ShapeContact, PointCountOutsideZeroToFourFailsTheLoad) {
  const Bytes good = CollisionTest::SaveBytes(SampleSegmentHit());
  for (const std::int32_t count : {-1, 5, 1000}) {
    LNS_C record;
    record.id = 77;
    EXPECT_FALSE(CollisionTest::LoadBytes(record, CollisionTest::Patched(good, 116, count))) << count;
    EXPECT_EQ(record.id, 77) << count;
  }
  LNS_C record;
  EXPECT_FALSE(CollisionTest::LoadBytes(record, Bytes(good.begin(), good.end() - 1)));
}

// One integer and seven floats, 4 + 28 = 32 bytes. As with the shape hits, the owner stays out of
// the file and is null after a load.
TEST(BRECT_C, FileImageIs32BytesAndRoundTrips) {
  BRECT_C hit;
  hit.owner = SomeOwner();
  hit.id = 9536;
  hit.rectangleIntersection = QelRect(10, -5, 5, -10);
  hit.contactPosition = Point2D(32, 0);
  hit.contactOrientation = -45;
  Image expected;
  expected.I32(9536).F32s({10, -5, 5, -10, 32, 0, -45});
  ASSERT_EQ(expected.bytes.size(), 32u);
  EXPECT_EQ(CollisionTest::SaveBytes(hit), expected.bytes);

  BRECT_C loaded;
  loaded.owner = SomeOwner();
  ASSERT_TRUE(CollisionTest::LoadBytes(loaded, expected.bytes));
  EXPECT_EQ(loaded.owner, nullptr);
  EXPECT_EQ(CollisionTest::SaveBytes(loaded), expected.bytes);
}

// Fields are written one by one without padding: a byte and four integers make 17, and five more
// floats make 37. In-memory sizes may differ, so the struct cannot be copied to file as a block.
TEST(TMAP_DATA, FileImagesAre37And17Bytes) {
  TMAP_DATA full;
  full.id = 200;
  full.cellX = 3;
  full.cellY = -4;
  full.collisionSide = 2;
  full.hotSpotIndex = 1;
  full.position = Point2D(7, 8);
  full.normal = Vector2D(0, -1);
  full.zAngle = 12.5f;
  Image expectedFull;
  expectedFull.U8(200).I32(3).I32(-4).I32(2).I32(1).F32s({7, 8, 0, -1, 12.5f});
  ASSERT_EQ(expectedFull.bytes.size(), 37u);
  EXPECT_EQ(CollisionTest::SaveBytes(full), expectedFull.bytes);

  // The same object seen through its base writes just the leading 17 bytes. The static type picks
  // the format, so code saving an entry must hold it as the type it wants on file.
  const TMAP_DATA_BASE& base = full;
  Image expectedBase;
  expectedBase.U8(200).I32(3).I32(-4).I32(2).I32(1);
  ASSERT_EQ(expectedBase.bytes.size(), 17u);
  EXPECT_EQ(CollisionTest::SaveBytes(base), expectedBase.bytes);

  TMAP_DATA loaded;
  ASSERT_TRUE(CollisionTest::LoadBytes(loaded, expectedFull.bytes));
  EXPECT_EQ(CollisionTest::SaveBytes(loaded), expectedFull.bytes);
}

TEST(DGEO_C, FifthNextGrowsThePoolByFive) {
  DGEO_C record;
  EXPECT_EQ(record.GetLineSegments().size(), 5u);
  EXPECT_EQ(record.GetCircles().size(), 5u);
  // Four calls leave 4 used of 5 allocated. The fifth makes them equal, and the pool grows at once
  // to 10, leaving room at index 5. The circle pool has its own count and stays at 5.
  for (int i = 0; i < 4; ++i) record.NextLineSegment();
  EXPECT_EQ(record.GetBufferLineSegments(), 5);
  record.NextLineSegment();
  EXPECT_EQ(record.GetCurrentLineSegmentsNumber(), 5);
  EXPECT_EQ(record.GetBufferLineSegments(), 10);
  EXPECT_EQ(record.GetLineSegments().size(), 10u);
  EXPECT_EQ(record.GetBufferCircles(), 5);
  // The record at the used count is always there for the next writer.
  record.CurrentLineSegment().userId = 4;
  EXPECT_EQ(record.GetLineSegments()[5].userId, 4u);
}

// Reset clears the mark at point 0 and leaves the rest: point 1 still holds 2 and the user id is
// still 7. A writer that reuses a record must therefore set or clear the other fields itself.
TEST(DGEO_C, ResetUnmarksEntryZeroAndEmptiesBothPools) {
  DGEO_C record;
  record.CurrentLineSegment().myLineSegmentUserId = {1, 2, 3, 4};
  record.CurrentLineSegment().userId = 7;
  record.NextLineSegment();
  record.CurrentCircle().myCircleUserId[0] = 5;
  record.NextCircle();
  record.Reset();
  EXPECT_EQ(record.GetCurrentLineSegmentsNumber(), 0);
  EXPECT_EQ(record.GetCurrentCirclesNumber(), 0);
  const LNS_C& segment = record.GetLineSegments()[0];
  EXPECT_EQ(segment.myLineSegmentUserId[0], UnsetUser);
  EXPECT_EQ(segment.myLineSegmentUserId[1], 2u);
  EXPECT_EQ(segment.userId, 7u);
  EXPECT_EQ(record.GetCircles()[0].myCircleUserId[0], UnsetUser);
}

// A reset clears only what can have been written since the last one; over
// steps of different sizes, with the record at the used count written but
// not counted, no record of either pool may keep a mark.
TEST(DGEO_C, ResetsLeaveNoMarkInAnyRecord) {
  DGEO_C record;
  // The sizes rise and fall on purpose. Seven grows the pools to 10 and twelve to 15, while the
  // small steps after them would expose marks left in higher records.
  for (const int written : {7, 1, 0, 12, 2}) {
    // The loop runs one past the number written: with 7, records 0 to 7 are marked and seven are
    // counted. A reset that stopped at the used count would miss record 7.
    for (int i = 0; i <= written; ++i) {
      record.CurrentLineSegment().myCircleUserId[0] = static_cast<std::uint32_t>(i);
      record.CurrentCircle().myLineSegmentUserId[0] = static_cast<std::uint32_t>(i);
      if (i < written) {
        record.NextLineSegment();
        record.NextCircle();
      }
    }
    record.Reset();
    // Walks the whole pool, including records beyond any used count.
    for (const LNS_C& segment : record.GetLineSegments()) EXPECT_EQ(segment.myCircleUserId[0], UnsetUser) << written;
    for (const CIR_C& circle : record.GetCircles()) EXPECT_EQ(circle.myLineSegmentUserId[0], UnsetUser) << written;
  }
}

// Six segment hits push that pool past its first growth, to 10 allocated with 6 used, while the
// circle pool stays at 5 with 1 used. The malformed-file cases rely on these counts.
DGEO_C SampleGeometryHit() {
  DGEO_C record;
  record.id = 9537;
  record.contactPosition = Point2D(1, 2);
  record.contactOrientation = 3;
  record.penetrationDistance = 4;
  for (int i = 0; i < 6; ++i) {
    record.CurrentLineSegment() = SampleSegmentHit();
    // Replaces the user id shared by the samples with the index, so that records loaded in the
    // wrong order would show.
    record.CurrentLineSegment().userId = static_cast<std::uint32_t>(i);
    record.NextLineSegment();
  }
  record.CurrentCircle().userId = 9;
  record.NextCircle();
  return record;
}

// After the 20-byte head come the segment pool and the circle pool, each as allocated count, used
// count and used records, and last the growth step. Five segments are allocated but none used, so
// no segment bytes follow their counts.
TEST(DGEO_C, FileImage) {
  DGEO_C record;
  record.id = 9537;
  record.CurrentCircle().userId = 9;
  record.NextCircle();
  CIR_C circle;
  circle.userId = 9;
  Image expected;
  expected.I32(9537).F32s({0, 0, 0, 0});
  expected.I32(5).I32(0);
  expected.I32(5).I32(1).Append(CollisionTest::SaveBytes(circle));
  expected.I32(5);
  EXPECT_EQ(CollisionTest::SaveBytes(record), expected.bytes);
}

TEST(DGEO_C, SaveLoadSaveGivesTheSameBytes) {
  const Bytes first = CollisionTest::SaveBytes(SampleGeometryHit());
  DGEO_C loaded;
  ASSERT_TRUE(CollisionTest::LoadBytes(loaded, first));
  EXPECT_EQ(CollisionTest::SaveBytes(loaded), first);
  EXPECT_EQ(loaded.GetBufferLineSegments(), 10);
  EXPECT_EQ(loaded.GetCurrentLineSegmentsNumber(), 6);
  EXPECT_EQ(loaded.GetLineSegments()[5].userId, 5u);
  EXPECT_EQ(loaded.GetLineSegments()[5].owner, nullptr);

  // The loaded pool keeps its allocated count: it grows when the used count
  // reaches 10, and every record up to there exists for its writer.
  for (int i = 6; i < 9; ++i) {
    loaded.CurrentLineSegment().userId = 100;
    loaded.NextLineSegment();
  }
  EXPECT_EQ(loaded.GetBufferLineSegments(), 10);
  loaded.NextLineSegment();
  EXPECT_EQ(loaded.GetBufferLineSegments(), 15);
  EXPECT_GT(loaded.GetLineSegments().size(), 10u);
  loaded.CurrentLineSegment().userId = 101;
}

TEST(DGEO_C, MalformedFilesFailAndLeaveTheRecord) {
  const Bytes good = CollisionTest::SaveBytes(SampleGeometryHit());
  // The 20-byte head ends where the segment pool's counts begin: allocated at 20, used at 24. The
  // growth step is found from the end, as its offset depends on how many records are stored.
  const std::size_t segmentsAllocated = 20;
  const std::size_t segmentsUsed = 24;
  const std::size_t delta = good.size() - 4;
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // Each case breaks one rule of the format. The sample has 6 used segments, so an allocated count
  // of 5 is too small, and cutting two bytes leaves the growth step incomplete.
  const Case cases[] = {
      {"used above allocated", CollisionTest::Patched(good, segmentsAllocated, 5)},
      {"negative used", CollisionTest::Patched(good, segmentsUsed, -1)},
      {"allocated above the maximum", CollisionTest::Patched(good, segmentsAllocated, MaximumPoolRecords + 1)},
      {"growth step 0", CollisionTest::Patched(good, delta, 0)},
      {"truncated", Bytes(good.begin(), good.end() - 2)},
  };
  for (const Case& c : cases) {
    DGEO_C record;
    record.id = 1;
    // Gives the record a count and an id unlike a fresh one's, so a failed load that reset it
    // would also change the bytes compared below.
    record.NextCircle();
    const Bytes before = CollisionTest::SaveBytes(record);
    EXPECT_FALSE(CollisionTest::LoadBytes(record, c.bytes)) << c.what;
    EXPECT_EQ(CollisionTest::SaveBytes(record), before) << c.what;
  }
}

// Nineteen entries fit in the initial 20. The twentieth makes used equal to allocated, so the list
// grows by 5 to 25, ahead of the next write. New entries are counted apart and stay at 20.
TEST(TMAP_C, EntriesGrowByFiveAtTheTwentieth) {
  TMAP_C record;
  for (int i = 0; i < 19; ++i) record.AddStaticEntry(1, i, 0, 0, 0);
  EXPECT_EQ(record.GetBufferStaticIds(), 20);
  record.AddStaticEntry(2, 19, 5, 3, 1);
  EXPECT_EQ(record.GetBufferStaticIds(), 25);
  EXPECT_EQ(record.GetCurrentStaticIdsNumber(), 20);
  EXPECT_EQ(record.GetStaticEntries()[19].cellY, 5);
  EXPECT_EQ(record.GetBufferNewIds(), 20);

  TMAP_DATA entry;
  entry.zAngle = 30;
  record.AddNewEntry(entry);
  EXPECT_EQ(record.GetCurrentNewIdsNumber(), 1);
  EXPECT_EQ(record.GetNewEntries()[0].zAngle, 30.0f);
}

// A fresh record's unused entries are not on file: its counts still load
// with only the record's own bytes left.
TEST(ResultRecords, FreshRecordsRoundTrip) {
  // Both images are 40 bytes: a 20-byte head and five integers. Allocated counts of 5 or 20 thus
  // cannot be checked against the bytes left in the file; used counts can.
  const Bytes geometry = CollisionTest::SaveBytes(DGEO_C());
  DGEO_C loadedGeometry;
  ASSERT_TRUE(CollisionTest::LoadBytes(loadedGeometry, geometry));
  EXPECT_EQ(CollisionTest::SaveBytes(loadedGeometry), geometry);

  const Bytes tiles = CollisionTest::SaveBytes(TMAP_C());
  TMAP_C loadedTiles;
  ASSERT_TRUE(CollisionTest::LoadBytes(loadedTiles, tiles));
  EXPECT_EQ(CollisionTest::SaveBytes(loadedTiles), tiles);
}

// Unlike DGEO_C, this format puts its five integers together before the entries: growth step, used
// new, used static, allocated new, allocated static, at offsets 20 to 36. The static entry follows
// in its 17-byte form, for 57 bytes in all.
TEST(TMAP_C, FileImage) {
  TMAP_C record;
  record.id = 8536;
  record.AddStaticEntry(4, 1, 2, 3, 0);
  Image expected;
  expected.I32(8536).F32s({0, 0, 0, 0});
  expected.I32(5).I32(0).I32(1).I32(20).I32(20);
  expected.U8(4).I32(1).I32(2).I32(3).I32(0);
  EXPECT_EQ(CollisionTest::SaveBytes(record), expected.bytes);
}

// Loading adds the allocated records on top of a fresh record's twenty.
TEST(TMAP_C, LoadAddsTheAllocatedRecordsOnTopOfTwenty) {
  TMAP_C record;
  for (int i = 0; i < 20; ++i) record.AddStaticEntry(1, i, 0, 0, 0);
  // Empties the list but keeps its allocation, so the file says 25 allocated static entries with
  // none used.
  record.ClearEntries();
  TMAP_DATA entry;
  entry.cellX = 6;
  record.AddNewEntry(entry);
  const Bytes first = CollisionTest::SaveBytes(record);

  TMAP_C loaded;
  ASSERT_TRUE(CollisionTest::LoadBytes(loaded, first));
  EXPECT_EQ(loaded.GetBufferStaticIds(), 25);
  // The 25 allocated on file join the 20 of a fresh record, 45 in all, while the allocated count
  // reads 25 as saved. List size and count therefore differ after a load, and growth goes by the
  // count.
  EXPECT_EQ(loaded.GetStaticEntries().size(), 45u);
  EXPECT_EQ(loaded.GetNewEntries().size(), 40u);
  EXPECT_EQ(loaded.GetNewEntries()[0].cellX, 6);
  EXPECT_EQ(CollisionTest::SaveBytes(loaded), first);
}

TEST(TMAP_C, MalformedFilesFailAndLeaveTheRecord) {
  TMAP_C source;
  source.AddStaticEntry(1, 2, 3, 4, 5);
  source.AddNewEntry(TMAP_DATA());
  const Bytes good = CollisionTest::SaveBytes(source);
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // The source has one used entry in each list, so an allocated count of 0 at offset 32 or 36 is
  // below the used one. The truncated case keeps every count valid and runs out of bytes inside
  // the last entry.
  const Case cases[] = {
      {"growth step 0", CollisionTest::Patched(good, 20, 0)},
      {"used new above allocated", CollisionTest::Patched(good, 32, 0)},
      {"negative used static", CollisionTest::Patched(good, 28, -1)},
      {"used static above allocated", CollisionTest::Patched(good, 36, 0)},
      {"allocated above the maximum", CollisionTest::Patched(good, 32, TMAP_C::MaximumLoadedEntries + 1)},
      {"negative allocated", CollisionTest::Patched(good, 36, -20)},
      {"truncated", Bytes(good.begin(), good.end() - 1)},
  };
  for (const Case& c : cases) {
    TMAP_C record;
    record.id = 3;
    EXPECT_FALSE(CollisionTest::LoadBytes(record, c.bytes)) << c.what;
    EXPECT_EQ(record.id, 3) << c.what;
    EXPECT_EQ(record.GetCurrentStaticIdsNumber(), 0) << c.what;
  }
}

}  // namespace
