/*
 * Checks a store that collects the contacts of a step in five growing pools: sprite, geometry,
 * circle, segment and tile map. A writer fills a pool's current record and then calls the matching
 * Next method, which counts it as used and makes sure another record is ready. Queries by user id
 * look through the records, and Reset ends the step by marking the written ones empty while
 * keeping the memory. The remaining tests save, load and copy stores, and check that counts in a
 * file cannot make a load build records or entries without limit.
 */
#include <gtest/gtest.h>

#include <functional>

#include "CollisionTestFiles.h"
#include "Collision_CollisionResultStore.h"
#include "Collision_ResultPool.h"

using namespace Collision2D;
using CollisionTest::Bytes;
using Math::Point2D;

namespace {

constexpr std::uint32_t Unset = ShapeContact::UnsetUserId;

// Lets one test body run over pools whose methods have different names. The allocated and used
// counts are what the store reports, while records is the real size of the container, which after
// a load may be larger than the allocated count.
struct PoolCase {
  const char* name;
  std::function<void(CollisionResultStore&)> next;
  std::function<std::int32_t(const CollisionResultStore&)> allocated;
  std::function<std::int32_t(const CollisionResultStore&)> used;
  std::function<std::size_t(const CollisionResultStore&)> records;
  std::int32_t initial;
};

const PoolCase poolCases[] = {
    {"sprite", [](CollisionResultStore& s) { s.NextSpriteResult(); },
     [](const CollisionResultStore& s) { return s.GetBufferSpriteResults(); },
     [](const CollisionResultStore& s) { return s.GetCurrentSpriteResultsNumber(); },
     [](const CollisionResultStore& s) { return s.GetSpriteResults().size(); }, 5},
    {"geometry", [](CollisionResultStore& s) { s.NextGeometryResult(); },
     [](const CollisionResultStore& s) { return s.GetBufferGeometryResults(); },
     [](const CollisionResultStore& s) { return s.GetCurrentGeometryResultsNumber(); },
     [](const CollisionResultStore& s) { return s.GetGeometryResults().size(); }, 5},
    {"circle", [](CollisionResultStore& s) { s.NextCircleResult(); },
     [](const CollisionResultStore& s) { return s.GetBufferCircleResults(); },
     [](const CollisionResultStore& s) { return s.GetCurrentCircleResultsNumber(); },
     [](const CollisionResultStore& s) { return s.GetCircleResults().size(); }, 5},
    {"segment", [](CollisionResultStore& s) { s.NextLineSegmentResult(); },
     [](const CollisionResultStore& s) { return s.GetBufferLineSegmentResults(); },
     [](const CollisionResultStore& s) { return s.GetCurrentLineSegmentResultsNumber(); },
     [](const CollisionResultStore& s) { return s.GetLineSegmentResults().size(); }, 5},
    {"tile map", [](CollisionResultStore& s) { s.NextTileMapResult(); },
     [](const CollisionResultStore& s) { return s.GetBufferTileMapResults(); },
     [](const CollisionResultStore& s) { return s.GetCurrentTileMapResultsNumber(); },
     [](const CollisionResultStore& s) { return s.GetTileMapResults().size(); }, 20},
};

// Each pool starts with its records made and grows by five when its used
// count reaches the allocated one, so the next writer always has a record.
TEST(CollisionResultStore, PoolsGrowByFiveWhenFull) {
  for (const PoolCase& c : poolCases) {
    CollisionResultStore store;
    EXPECT_EQ(c.allocated(store), c.initial) << c.name;
    EXPECT_EQ(c.used(store), 0) << c.name;
    EXPECT_EQ(c.records(store), static_cast<std::size_t>(c.initial)) << c.name;
    // For a pool of 5, four advances give used 4 and allocated 5. The fifth makes used 5 and grows
    // the pool to 10 in the same call, without waiting for the next write.
    for (std::int32_t i = 1; i < c.initial; ++i) c.next(store);
    EXPECT_EQ(c.allocated(store), c.initial) << c.name;
    c.next(store);
    EXPECT_EQ(c.used(store), c.initial) << c.name;
    EXPECT_EQ(c.allocated(store), c.initial + 5) << c.name;
    EXPECT_EQ(c.records(store), static_cast<std::size_t>(c.initial + 5)) << c.name;
  }
}

// A pool read from a file holds at least its allocated count of records, as
// the pool that was saved did: the used ones read, the rest fresh.
TEST(CollisionResultStore, LoadedPoolsHoldTheirAllocatedRecords) {
  for (const PoolCase& c : poolCases) {
    for (const std::int32_t used : {0, 3}) {
      CollisionResultStore store;
      // Going five past the initial count grows the pool twice: one of 5 reaches 10 at the fifth
      // advance and 15 at the tenth, and one of 20 ends at 30. Reset puts the used count back to 0
      // but keeps that allocation.
      for (std::int32_t i = 0; i < c.initial + 5; ++i) c.next(store);
      store.Reset();
      for (std::int32_t i = 0; i < used; ++i) c.next(store);
      ASSERT_EQ(c.allocated(store), c.initial + 10) << c.name;
      CollisionResultStore loaded;
      ASSERT_TRUE(CollisionTest::LoadBytes(loaded, CollisionTest::SaveBytes(store))) << c.name;
      EXPECT_EQ(c.allocated(loaded), c.initial + 10) << c.name << " " << used;
      EXPECT_EQ(c.used(loaded), used) << c.name;
      EXPECT_GE(c.records(loaded), static_cast<std::size_t>(c.initial + 10)) << c.name << " " << used;
    }
  }
}

// Two static-segment contacts, as the swept test leaves them.
void RecordTwoSegmentHits(CollisionResultStore& store) {
  for (std::uint32_t userId : {7u, 8u}) {
    LNS_C& hit = store.CurrentLineSegmentResult();
    // Gives ids 3542 and 3543, which a later test looks for after a reset.
    hit.id = static_cast<std::int32_t>(3535 + userId);
    hit.contactPoint[0] = Point2D(1, 2);
    hit.numberOfIntersectedPoints = 1;
    hit.myLineSegmentUserId[0] = 3;
    // User id 0 is a real id here and must be found, so it cannot double as the mark for an empty
    // entry.
    hit.myCircleUserId[0] = 0;
    hit.userId = userId;
    store.NextLineSegmentResult();
  }
}

TEST(CollisionResultStore, StaticSegmentContactsAnswerUntilTheReset) {
  CollisionResultStore store;
  RecordTwoSegmentHits(store);
  EXPECT_TRUE(store.IsMyLineSegmentCollidedWith(3, 7));
  EXPECT_TRUE(store.IsMyLineSegmentCollidedWith(3, 8));
  EXPECT_TRUE(store.IsMyCircleCollidedWith(0, 8));
  // Both ids have to match: no contact has 2 as my segment, and none has 9 as the other shape.
  EXPECT_FALSE(store.IsMyLineSegmentCollidedWith(2, 7));
  EXPECT_FALSE(store.IsMyLineSegmentCollidedWith(3, 9));

  store.Reset();
  EXPECT_EQ(store.GetCurrentLineSegmentResultsNumber(), 0);
  // Reset empties a contact without wiping it. The point count drops to 0 and my user ids become
  // Unset, but the id and the contact point keep their old values, so a reader must go by the
  // counts.
  for (int i = 0; i < 2; ++i) {
    const LNS_C& record = store.GetLineSegmentResults()[static_cast<std::size_t>(i)];
    EXPECT_EQ(record.id, 3542 + i);
    EXPECT_EQ(record.contactPoint[0], Point2D(1, 2));
    EXPECT_EQ(record.numberOfIntersectedPoints, 0);
    for (int k = 0; k < ShapeContact::MaximumPoints; ++k) {
      EXPECT_EQ(record.myLineSegmentUserId[k], Unset);
      EXPECT_EQ(record.myCircleUserId[k], Unset);
    }
  }
  // Zeros are among the ids asked for because a record cleared to 0 instead of Unset would answer
  // to them.
  for (const std::int32_t mine : {0, 1, 2, 3}) {
    for (const std::int32_t other : {0, 7, 8}) {
      EXPECT_FALSE(store.IsMyLineSegmentCollidedWith(mine, other)) << mine << " " << other;
      EXPECT_FALSE(store.IsMyCircleCollidedWith(mine, other)) << mine << " " << other;
    }
  }
}

// Static contacts count only their valid points; contacts between two
// objects are read at entry 0 whatever their point count.
TEST(CollisionResultStore, WhichEntriesTheQueriesRead) {
  CollisionResultStore store;
  CIR_C& circle = store.CurrentCircleResult();
  circle.userId = 5;
  circle.numberOfIntersectedPoints = 2;
  // Two valid points mean that entries 0 and 1 are read: 4 at entry 1 is found, past the Unset
  // before it, while 6 at entry 2 lies beyond the count.
  circle.myCircleUserId = {Unset, 4, 6, Unset};
  store.NextCircleResult();
  EXPECT_TRUE(store.IsMyCircleCollidedWith(4, 5));
  EXPECT_FALSE(store.IsMyCircleCollidedWith(6, 5));

  DGEO_C& pair = store.CurrentGeometryResult();
  LNS_C& segment = pair.CurrentLineSegment();
  segment.userId = 7;
  segment.numberOfIntersectedPoints = 0;
  segment.myCircleUserId[0] = 3;
  // Entry 1 must stay unread in a contact between two objects, so the query for 2 below fails
  // although the id is stored.
  segment.myCircleUserId[1] = 2;
  pair.NextLineSegment();
  store.NextGeometryResult();
  EXPECT_TRUE(store.IsMyCircleCollidedWith(3, 7));
  EXPECT_FALSE(store.IsMyCircleCollidedWith(2, 7));
  // 3 was recorded as a circle of mine, and the segment query does not look there.
  EXPECT_FALSE(store.IsMyLineSegmentCollidedWith(3, 7));
}

// The queries read every record, used or not: records filled but never
// advanced still answer until the reset marks them.
TEST(CollisionResultStore, QueriesScanUnusedRecordsUntilTheReset) {
  CollisionResultStore store;
  LNS_C& pairHit = store.CurrentGeometryResult().CurrentLineSegment();
  pairHit.userId = 11;
  pairHit.myLineSegmentUserId[0] = 1;
  LNS_C& staticHit = store.CurrentLineSegmentResult();
  staticHit.userId = 12;
  // A static contact needs a valid point before a query reads it; the pair's contact above is read
  // at entry 0 without one.
  staticHit.numberOfIntersectedPoints = 1;
  staticHit.myLineSegmentUserId[0] = 2;
  EXPECT_EQ(store.GetCurrentGeometryResultsNumber(), 0);
  EXPECT_EQ(store.GetCurrentLineSegmentResultsNumber(), 0);
  EXPECT_TRUE(store.IsMyLineSegmentCollidedWith(1, 11));
  EXPECT_TRUE(store.IsMyLineSegmentCollidedWith(2, 12));
  store.Reset();
  EXPECT_FALSE(store.IsMyLineSegmentCollidedWith(1, 11));
  EXPECT_FALSE(store.IsMyLineSegmentCollidedWith(2, 12));
}

// A reset clears only the records written since the one before, so a step
// that used many records, then steps that used fewer (the last one writing
// its current record without advancing), must leave no record anywhere in
// the pools that a query could still find.
TEST(CollisionResultStore, NoRecordOfALongerStepAnswersAfterShorterOnes) {
  CollisionResultStore store;
  // Writes advanced + 1 records in the geometry and segment pools and advances past all but the
  // last. With 12, records 0 to 12 are filled and the used count ends at 12. The pair's inner
  // segment is not advanced either, so a reset has to clear the current record at both levels.
  const auto writeSteps = [&store](std::uint32_t userId, int advanced) {
    for (int i = 0; i <= advanced; ++i) {
      LNS_C& pairHit = store.CurrentGeometryResult().CurrentLineSegment();
      pairHit.userId = userId;
      pairHit.myLineSegmentUserId[0] = 1;
      LNS_C& staticHit = store.CurrentLineSegmentResult();
      staticHit.userId = userId;
      staticHit.numberOfIntersectedPoints = 1;
      staticHit.myLineSegmentUserId[0] = 1;
      if (i == advanced) break;
      store.NextGeometryResult();
      store.NextLineSegmentResult();
    }
  };
  writeSteps(20, 12);
  store.Reset();
  // This step writes records 0 to 3 and the next one just record 0. Records 4 to 12 must therefore
  // have been cleared by the first reset, since the later ones do not reach that far.
  writeSteps(21, 3);
  store.Reset();
  writeSteps(22, 0);
  EXPECT_TRUE(store.IsMyLineSegmentCollidedWith(1, 22));
  store.Reset();
  for (const std::uint32_t userId : {20u, 21u, 22u}) {
    EXPECT_FALSE(store.IsMyLineSegmentCollidedWith(1, static_cast<std::int32_t>(userId))) << userId;
    EXPECT_FALSE(store.IsMyLineSegmentCollided(1)) << userId;
  }
  // Reads the whole pools directly, so a leftover that the queries skip would still show.
  for (const LNS_C& record : store.GetLineSegmentResults()) {
    EXPECT_EQ(record.numberOfIntersectedPoints, 0);
    EXPECT_EQ(record.myLineSegmentUserId[0], Unset);
  }
  for (const DGEO_C& record : store.GetGeometryResults()) {
    for (const LNS_C& inner : record.GetLineSegments()) EXPECT_EQ(inner.myLineSegmentUserId[0], Unset);
  }
}

CollisionResultStore FilledStore() {
  CollisionResultStore store;
  // Six results overrun the first five records, so the sprite pool is saved with 10 allocated and
  // 6 used, and the last id is 9541.
  for (int i = 0; i < 6; ++i) {
    BRECT_C& hit = store.CurrentSpriteResult();
    hit.id = 9536 + i;
    hit.rectangleIntersection = QelRect(5, 0, 5, 0);
    store.NextSpriteResult();
  }
  DGEO_C& pair = store.CurrentGeometryResult();
  pair.id = 9540;
  pair.CurrentCircle().userId = 2;
  // A pair keeps its own inner pools. They are filled and advanced before the outer call, because
  // after it CurrentGeometryResult gives the next record.
  pair.NextCircle();
  store.NextGeometryResult();
  store.CurrentCircleResult().userId = 4;
  store.NextCircleResult();
  RecordTwoSegmentHits(store);
  TMAP_C& tiles = store.CurrentTileMapResult();
  tiles.id = 8536;
  tiles.AddStaticEntry(1, 2, 3, 0, 0);
  store.NextTileMapResult();
  return store;
}

TEST(CollisionResultStore, SaveLoadSaveGivesTheSameBytes) {
  const Bytes first = CollisionTest::SaveBytes(FilledStore());
  CollisionResultStore loaded;
  ASSERT_TRUE(CollisionTest::LoadBytes(loaded, first));
  EXPECT_EQ(CollisionTest::SaveBytes(loaded), first);
  EXPECT_EQ(loaded.GetBufferSpriteResults(), 10);
  EXPECT_EQ(loaded.GetCurrentSpriteResultsNumber(), 6);
  EXPECT_EQ(loaded.GetSpriteResults()[5].id, 9541);
  EXPECT_EQ(loaded.GetReservedDeltaBuffer(), 20);
  EXPECT_TRUE(loaded.IsMyLineSegmentCollidedWith(3, 8));
  // The third argument given to AddStaticEntry comes back as cellY.
  EXPECT_EQ(loaded.GetTileMapResults()[0].GetStaticEntries()[0].cellY, 3);
}

TEST(CollisionResultStore, FileImageOfAFreshStore) {
  CollisionTest::Image expected;
  // Five pairs of allocated and used counts, in the order sprite, geometry, circle, segment, tile
  // map, then the growth step 5 and the reserved delta buffer 20: twelve int32 values, 48 bytes.
  // Unused records write nothing, so a fresh store is counts alone.
  expected.I32(5).I32(0).I32(5).I32(0).I32(5).I32(0).I32(5).I32(0).I32(20).I32(0).I32(5).I32(20);
  EXPECT_EQ(CollisionTest::SaveBytes(CollisionResultStore()), expected.bytes);

  CollisionResultStore loaded;
  ASSERT_TRUE(CollisionTest::LoadBytes(loaded, expected.bytes));
  EXPECT_EQ(CollisionTest::SaveBytes(loaded), expected.bytes);
}

// A file that says every record is used still leaves a current record for
// the next writer.
TEST(CollisionResultStore, FullyUsedPoolFromAFileKeepsACurrentRecord) {
  CollisionResultStore store;
  for (int i = 0; i < 4; ++i) store.NextCircleResult();
  Bytes bytes = CollisionTest::SaveBytes(store);
  // Two pools of two int32 values come first. The offset holds because neither has used records,
  // whose bytes would move the circle counts further back.
  const std::size_t circlesAllocated = 16;
  // Four records are used out of 5 allocated; lowering the stored allocation to 4 makes the pool
  // read as full.
  bytes = CollisionTest::Patched(bytes, circlesAllocated, 4);
  CollisionResultStore loaded;
  ASSERT_TRUE(CollisionTest::LoadBytes(loaded, bytes));
  EXPECT_EQ(loaded.GetCurrentCircleResultsNumber(), 4);
  EXPECT_GT(loaded.GetCircleResults().size(), 4u);
  // This write needs a fifth record, and the advance after it must leave a sixth.
  loaded.CurrentCircleResult().userId = 1;
  loaded.NextCircleResult();
  EXPECT_GT(loaded.GetCircleResults().size(), 5u);
  loaded.CurrentCircleResult().userId = 2;
}

TEST(CollisionResultStore, MalformedFilesFailAndLeaveTheStore) {
  const Bytes good = CollisionTest::SaveBytes(FilledStore());
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // The sprite counts open the file with 10 allocated at offset 0 and 6 used at offset 4, so 11
  // used is one too many. The growth step is the next to last int32, behind the records of the
  // five pools.
  const Case cases[] = {
      {"sprite used above allocated", CollisionTest::Patched(good, 4, 11)},
      {"negative sprite allocated", CollisionTest::Patched(good, 0, -5)},
      {"sprite allocated above the maximum", CollisionTest::Patched(good, 0, MaximumPoolRecords + 1)},
      {"growth step 0", CollisionTest::Patched(good, good.size() - 8, 0)},
      {"growth step negative", CollisionTest::Patched(good, good.size() - 8, -5)},
      {"truncated", Bytes(good.begin(), good.end() - 1)},
      {"empty", Bytes()},
  };
  const Bytes before = CollisionTest::SaveBytes(CollisionResultStore());
  for (const Case& c : cases) {
    CollisionResultStore store;
    EXPECT_FALSE(CollisionTest::LoadBytes(store, c.bytes)) << c.what;
    // A bad growth step or a cut last byte is met after the pools have been read, so an unchanged
    // store shows that records are not handed over while the load can still fail.
    EXPECT_EQ(CollisionTest::SaveBytes(store), before) << c.what;
  }
}

// A tile-map record makes every entry it says it allocated, up to
// TMAP_C::MaximumLoadedEntries of each kind for 40 bytes of file; a store of many such records may not make
// more of them than one stream's budget allows.
TEST(CollisionResultStore, TileMapEntriesNoBytesBackShareTheStreamsBudget) {
  const std::int32_t records = 300;
  CollisionTest::Image image;
  for (int pool = 0; pool < 4; ++pool) image.I32(0).I32(0);
  image.I32(records).I32(records);
  // Used equals allocated and a record brings its full 40 bytes, 12000 in total, so the record
  // count itself is backed by the file. What is not backed are the two lots of
  // MaximumLoadedEntries that a record claims.
  for (std::int32_t i = 0; i < records; ++i) {
    image.I32(0).F32s({0, 0, 0, 0});                                                       // head
    image.I32(5).I32(0).I32(0).I32(TMAP_C::MaximumLoadedEntries).I32(TMAP_C::MaximumLoadedEntries);  // no entries used
  }
  image.I32(5).I32(20);
  CollisionResultStore store;
  EXPECT_FALSE(CollisionTest::LoadBytes(store, image.bytes));
  EXPECT_EQ(store.GetCurrentTileMapResultsNumber(), 0);
}

// Fresh records beyond a new store's are made for counts no bytes back, so
// they come out of the stream's budget: one stream of stores each claiming
// the most geometry records a pool may have runs out of it.
TEST(CollisionResultStore, FreshRecordsBeyondANewStoresShareTheStreamsBudget) {
  const Bytes fresh = CollisionTest::SaveBytes(CollisionResultStore());
  const std::size_t geometryAllocated = 8;
  // The used count stays 0, so the image is still 48 bytes long whatever it claims. The maximum
  // itself is an allowed count, which leaves the budget as the reason for a refusal.
  const Bytes greedy = CollisionTest::Patched(fresh, geometryAllocated, MaximumPoolRecords);
  Bytes stream;
  for (int k = 0; k < 100; ++k) stream.insert(stream.end(), greedy.begin(), greedy.end());
  // The loads share one MemoryFile because the budget belongs to the stream; LoadBytes would open
  // a new one for each store.
  Core::MemoryFile file(stream.data(), static_cast<int>(stream.size()));
  int loaded = 0;
  for (int k = 0; k < 100; ++k) {
    CollisionResultStore store;
    if (!store.Load(file)) {
      // The store that meets the end of the budget keeps the five geometry records it was made
      // with.
      EXPECT_EQ(store.GetBufferGeometryResults(), 5);
      break;
    }
    EXPECT_EQ(store.GetGeometryResults().size(), static_cast<std::size_t>(MaximumPoolRecords));
    ++loaded;
  }
  // The bounds leave the size of the budget open: one such store has to fit and a hundred must
  // not.
  EXPECT_GE(loaded, 1);
  EXPECT_LT(loaded, 100);
}

TEST(CollisionResultStore, CopyCarriesEveryPool) {
  const CollisionResultStore source = FilledStore();
  const CollisionResultStore copy(source);
  EXPECT_EQ(CollisionTest::SaveBytes(copy), CollisionTest::SaveBytes(source));
  // The saved bytes hold the used records and the counts. The container size shows that the spare
  // records, four of the ten here, were copied too.
  EXPECT_EQ(copy.GetSpriteResults().size(), source.GetSpriteResults().size());
}

}  // namespace
