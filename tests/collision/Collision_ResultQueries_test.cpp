// The store's queries over the last step, on stores filled by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Collision_CollisionResultStore.h"

namespace {

using Collision2D::CollisionResultStore;
using Collision2D::ShapeContact;
using Collision2D::TMAP_DATA;

// A static-circle result with the user id and, per point, my segment's user id.
void AddCircleResult(CollisionResultStore& store, std::uint32_t userId, const std::vector<std::uint32_t>& mine) {
  // The Current call hands out the record at the used count. It can be written freely, but queries
  // do not see it until NextCircleResult counts it.
  Collision2D::CIR_C& record = store.CurrentCircleResult();
  record.ClearContacts();
  record.userId = userId;
  record.numberOfIntersectedPoints = static_cast<std::int32_t>(mine.size());
  // Point k gets the id in slot k, so mine may hold at most four ids, the number of points a
  // record has room for. The circle slots are not set here, which lets a test ask for the same
  // number as a circle and get a miss.
  for (std::size_t k = 0; k < mine.size(); ++k) record.myLineSegmentUserId[k] = mine[k];
  store.NextCircleResult();
}

// A geometry result with one segment hit of `points` points; my segment's
// user id `first` at point 0 and `second` at point 1.
void AddPairResult(CollisionResultStore& store, std::uint32_t userId, std::uint32_t first, std::uint32_t second) {
  Collision2D::DGEO_C& result = store.CurrentGeometryResult();
  result.Reset();
  // Two levels have to be counted, from the inside out: the hit within its geometry result by
  // NextLineSegment, then the result within the store by NextGeometryResult. Leave out either and
  // the queries find nothing.
  Collision2D::LNS_C& hit = result.CurrentLineSegment();
  hit.ClearContacts();
  hit.userId = userId;
  hit.numberOfIntersectedPoints = 2;
  hit.myLineSegmentUserId[0] = first;
  hit.myLineSegmentUserId[1] = second;
  result.NextLineSegment();
  store.NextGeometryResult();
}

// The static hit names segments 3 and 7 at points 0 and 1 and both are found. The pair hit names 8
// and 9 in the same places, but its query looks at point 0, so 8 is found and 9 is not.
TEST(CollisionResultQueries, MyShapesAreFoundAtEveryStaticPointButOnlyTheFirstPairPoint) {
  CollisionResultStore store;
  AddCircleResult(store, 40, {3, 7});
  AddPairResult(store, 50, 8, 9);
  EXPECT_TRUE(store.IsMyLineSegmentCollided(7));
  EXPECT_TRUE(store.IsMyLineSegmentCollided(3));
  EXPECT_TRUE(store.IsMyLineSegmentCollided(8));
  EXPECT_FALSE(store.IsMyLineSegmentCollided(9));  // second point of a pair hit
  // Segment and circle ids are separate number spaces: 7 was stored as a segment's id and must not
  // answer for a circle. The calls below make the same split for the other shape's id, by shape
  // kind and by static or sprite result.
  EXPECT_FALSE(store.IsMyCircleCollided(7));
  EXPECT_TRUE(store.IsCollidedWithCircle(40));
  EXPECT_FALSE(store.IsCollidedWithLineSegment(40));
  EXPECT_TRUE(store.IsCollidedWithSpriteLineSegment(50));
  EXPECT_FALSE(store.IsCollidedWithSpriteCircle(50));

  store.Reset();
  for (int id : {3, 7, 8}) EXPECT_FALSE(store.IsMyLineSegmentCollided(id)) << id;
  EXPECT_FALSE(store.IsCollidedWithCircle(40));
  EXPECT_FALSE(store.IsCollidedWithSpriteLineSegment(50));
}

TEST(CollisionResultQueries, RecordsOutsideTheCurrentCountsAreNotHandedOut) {
  CollisionResultStore store;
  AddCircleResult(store, 1, {1});
  AddCircleResult(store, 2, {1});
  EXPECT_EQ(store.GetNumberOfCollidedCircles(), 2);
  EXPECT_EQ(store.GetCollidedCircleData(1)->userId, 2u);
  // Index 2 equals the count, so it names the record the next writer would get; 5 and 1000 lie
  // further out. All give null, as does a negative index.
  for (int index : {-1, 2, 5, 1000}) EXPECT_EQ(store.GetCollidedCircleData(index), nullptr) << index;
  EXPECT_EQ(store.GetCollidedLineSegmentData(0), nullptr);
  EXPECT_EQ(store.GetCollidedTileMapData(0), nullptr);
  // A miss here is a value holding two null pointers instead of a null result, and its GetId still
  // answers, with 0.
  const auto sprite = store.GetCollidedSpriteData(0, true);
  EXPECT_EQ(sprite.geometry, nullptr);
  EXPECT_EQ(sprite.rectangle, nullptr);
  EXPECT_EQ(sprite.GetId(), 0);
  store.Reset();
  EXPECT_EQ(store.GetCollidedCircleData(0), nullptr);
}

// One tile-map result with four entries, put in the same order and with the same values into the
// new and the static list. Expected indices can therefore be shared by the queries on either list.
class TileMapEntryFilters : public ::testing::Test {
 protected:
  TileMapEntryFilters() {
    Collision2D::TMAP_C& result = store.CurrentTileMapResult();
    result.ClearEntries();
    // id, cellX, cellY, side, hot spot
    const int entries[][5] = {{1, 0, 0, 1, 0}, {2, 1, 0, 2, 1}, {1, 1, 1, 1, 1}, {1, 2, 0, 4, 0}};
    for (const auto& e : entries) {
      TMAP_DATA entry;
      entry.id = static_cast<std::uint8_t>(e[0]);
      entry.cellX = e[1];
      entry.cellY = e[2];
      entry.collisionSide = e[3];
      entry.hotSpotIndex = e[4];
      result.AddNewEntry(entry);
      result.AddStaticEntry(entry.id, e[1], e[2], e[3], e[4]);
    }
    // This counts the filled result as number 0, so result 1 is past the count until a test adds
    // another.
    store.NextTileMapResult();
  }
  CollisionResultStore store;
  // Shared by the queries of a test without being emptied in between. Each query has to replace
  // the contents, also when it finds nothing: a case expecting an empty list follows one that left
  // 2 and 3 behind.
  std::vector<std::uint8_t> out;
};

TEST_F(TileMapEntryFilters, WildcardsAndCriteriaPickTheEntries) {
  using List = std::vector<std::uint8_t>;
  struct Case {
    const char* name;
    // Wildcards differ by criterion: 255 for the tile id, 0 for the side, and a negative number
    // for hot spot and cell, where -5 works like -1. The first entry has no wildcard, so -1 there
    // yields nothing.
    int id, hotSpot, cellX, cellY, side, result, first;
    // Indices count from the start of the entry list, not from the first entry asked for: with
    // tile id 1 and first entry 1, the matches are 2 and 3, not 1 and 2.
    List newByRectangle;
    List newByHotSpot;
    List staticByHotSpot;
  };
  // Criteria are combined with a logical and. For cell X 1 with cell Y -5, entries 1 and 2 lie in
  // column 1 and the row is ignored, giving 1 and 2.
  const Case cases[] = {
      {"every wildcard", 255, -1, -1, -1, 0, 0, 0, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}},
      {"tile id", 1, -1, -1, -1, 0, 0, 0, {0, 2, 3}, {0, 2, 3}, {0, 2, 3}},
      {"cell", 255, -1, 1, -5, 0, 0, 0, {1, 2}, {1, 2}, {1, 2}},
      {"side (not asked of static hot-spot entries)", 255, -1, -1, -1, 1, 0, 0, {0, 2}, {0, 2}, {0, 1, 2, 3}},
      {"hot spot (asked by the hot-spot forms only)", 255, 1, -1, -1, 0, 0, 0, {0, 1, 2, 3}, {1, 2}, {1, 2}},
      {"from the first entry on", 1, -1, -1, -1, 0, 0, 1, {2, 3}, {2, 3}, {2, 3}},
      {"first entry past the count", 255, -1, -1, -1, 0, 0, 4, {}, {}, {}},
      {"negative first entry", 255, -1, -1, -1, 0, 0, -1, {}, {}, {}},
      {"result past the count", 255, -1, -1, -1, 0, 1, 0, {}, {}, {}},
      {"nothing matches", 9, -1, -1, -1, 0, 0, 0, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto id = static_cast<std::uint8_t>(c.id);
    // The return value tells whether at least one index was put into the list.
    EXPECT_EQ(store.GetTileMapNewEntries_UsingBoundingRectangle(id, c.cellX, c.cellY, c.side, c.result, c.first, out),
              !c.newByRectangle.empty());
    EXPECT_EQ(out, c.newByRectangle);
    EXPECT_EQ(store.GetTileMapStaticEntries_UsingBoundingRectangle(id, c.cellX, c.cellY, c.side, c.result, c.first,
                                                                   out),
              !c.newByRectangle.empty());
    EXPECT_EQ(out, c.newByRectangle);
    EXPECT_EQ(store.GetTileMapNewEntries_UsingHotSpot(id, c.hotSpot, c.cellX, c.cellY, c.side, c.result, c.first, out),
              !c.newByHotSpot.empty());
    EXPECT_EQ(out, c.newByHotSpot);
    // This form takes no side argument, hence the separate expected list: for side 1 it still
    // returns all four entries where the others return 0 and 2.
    EXPECT_EQ(store.GetTileMapStaticEntries_UsingHotSpot(id, c.hotSpot, c.cellX, c.cellY, c.result, c.first, out),
              !c.staticByHotSpot.empty());
    EXPECT_EQ(out, c.staticByHotSpot);
  }
}

TEST_F(TileMapEntryFilters, IndicesAboveAByteWrap) {
  // The fixture has already counted result 0, so this is result 1, the one the query below names.
  Collision2D::TMAP_C& result = store.CurrentTileMapResult();
  result.ClearEntries();
  const TMAP_DATA blank;
  for (int i = 0; i < 260; ++i) result.AddNewEntry(blank);
  store.NextTileMapResult();
  // The start index is an int but the output holds bytes. Entries 254 to 259 match, and 256 to 259
  // come out as 0 to 3.
  ASSERT_TRUE(store.GetTileMapNewEntries_UsingBoundingRectangle(255, -1, -1, 0, 1, 254, out));
  EXPECT_EQ(out, (std::vector<std::uint8_t>{254, 255, 0, 1, 2, 3}));
}

}  // namespace
