/*
 * Checks a uniform grid whose cells hold id lists for dynamic objects, static circles and static
 * line segments, along with the cell's four edges. Tests lay out a grid by row and column counts
 * or from an area, add ids by column and row, and read them back through CellAt. Indexes outside
 * the grid are treated differently by kind: points and static ids are clamped to the nearest cell,
 * dynamic ids are dropped. The file tests save list capacities as well as ids, and expect a load
 * to restore them exactly or to fail and leave the target as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "CollisionTestFiles.h"
#include "Collision_CollisionGrid.h"

using namespace Collision2D;
using CollisionTest::Bytes;
using CollisionTest::Image;
using Math::Point2D;

namespace {

class DefaultGrid : public ::testing::Test {
 protected:
  void SetUp() override { grid.InitializeDefault(); }
  CollisionGrid grid;
};

struct CellCase {
  float x;
  float y;
  std::int32_t column;
  std::int32_t row;
};

TEST_F(DefaultGrid, PointsMapToClampedCells) {
  // With 6 columns and 4 rows of 100, 639 falls in column 6 and 479 in row 4, which are pulled
  // back to 5 and 3. 1e30 does not fit an int32, so it has to be limited before it is converted. A
  // NaN x gives column 0 while its y still gives row 1.
  const CellCase cases[] = {
      {639, 479, 5, 3},   {-30, 20, 0, 0},  {5000, 5000, 5, 3}, {0, 0, 0, 0},
      {99.9f, 100, 0, 1}, {-0.5f, 250, 0, 2}, {1e30f, -1e30f, 5, 0},
      {std::numeric_limits<float>::quiet_NaN(), 150, 0, 1},
  };
  for (const CellCase& c : cases) {
    // Starts outside the expected range, so an output left unwritten fails.
    std::int32_t column = -1;
    std::int32_t row = -1;
    grid.GetCell(c.x, c.y, column, row);
    EXPECT_EQ(column, c.column) << c.x << ", " << c.y;
    EXPECT_EQ(row, c.row) << c.x << ", " << c.y;
  }
}

TEST_F(DefaultGrid, IsFourRowsOfSixCellsOfOneHundred) {
  EXPECT_EQ(grid.GetRows(), 4);
  EXPECT_EQ(grid.GetColumns(), 6);
  EXPECT_EQ(grid.GetCellSize(), 100.0f);
  // The cells cover 600 by 400 of this area; points in the strip beyond fall to the last column or
  // row through the clamping.
  EXPECT_EQ(grid.GetWidth(), 640);
  EXPECT_EQ(grid.GetHeight(), 480);
  EXPECT_NE(grid.CellAt(5, 3), nullptr);
  EXPECT_EQ(grid.CellAt(6, 0), nullptr);
  EXPECT_EQ(grid.CellAt(0, 4), nullptr);
  EXPECT_EQ(grid.CellAt(-1, 0), nullptr);
}

TEST_F(DefaultGrid, CellEdgesRunAroundTheCellInGridCoordinates) {
  grid.Initialize(Point2D(-400, -300), 800, 600, 4, 6, 100);
  // Column 2, row 1 spans x 200 to 300 and y 100 to 200, with the origin left out. With y pointing
  // up, the left, top, right and bottom edges join end to start around the cell.
  const GridCell& cell = *grid.CellAt(2, 1);
  EXPECT_EQ(cell.topEdge.pointA, Point2D(200, 200));
  EXPECT_EQ(cell.topEdge.pointB, Point2D(300, 200));
  EXPECT_EQ(cell.leftEdge.pointA, Point2D(200, 100));
  EXPECT_EQ(cell.leftEdge.pointB, Point2D(200, 200));
  EXPECT_EQ(cell.rightEdge.pointA, Point2D(300, 200));
  EXPECT_EQ(cell.rightEdge.pointB, Point2D(300, 100));
  EXPECT_EQ(cell.bottomEdge.pointA, Point2D(300, 100));
  EXPECT_EQ(cell.bottomEdge.pointB, Point2D(200, 100));
}

TEST_F(DefaultGrid, StaticListsKeepOneEntryDynamicListsKeepEvery) {
  grid.AddStaticCircle(1, 1, 4);
  grid.AddStaticCircle(1, 1, 4);
  grid.AddStaticLineSegment(1, 1, 4);
  grid.AddStaticLineSegment(1, 1, 4);
  grid.AddDynamicObject(1, 1, 4);
  grid.AddDynamicObject(1, 1, 4);
  const GridCell& cell = *grid.CellAt(1, 1);
  EXPECT_EQ(cell.staticCircles.GetCount(), 1);
  EXPECT_EQ(cell.staticLineSegments.GetCount(), 1);
  EXPECT_EQ(cell.dynamicObjects.GetCount(), 2);
}

TEST_F(DefaultGrid, StaticIndexesAreClampedIntoTheGrid) {
  // Column 9 becomes 5 and row -3 becomes 0; below, column -1 becomes 0 and row 7 becomes 3.
  grid.AddStaticCircle(9, -3, 11);
  grid.AddStaticLineSegment(-1, 7, 12);
  EXPECT_TRUE(grid.CellAt(5, 0)->staticCircles.Contains(11));
  EXPECT_TRUE(grid.CellAt(0, 3)->staticLineSegments.Contains(12));
  // Dynamic lists take only the indexes GetCell gives; others are dropped.
  grid.AddDynamicObject(6, 0, 1);
  grid.AddDynamicObject(0, -1, 1);
  grid.ClearDynamicObjects(-1, 0);
  // These are the cells the two ids would reach if dynamic indexes were clamped like static ones.
  EXPECT_EQ(grid.CellAt(5, 0)->dynamicObjects.GetCount(), 0);
  EXPECT_EQ(grid.CellAt(0, 0)->dynamicObjects.GetCount(), 0);
}

TEST_F(DefaultGrid, ListsGrowByTenAndClearingKeepsTheCapacity) {
  IdList& list = grid.CellAt(0, 0)->dynamicObjects;
  EXPECT_EQ(list.GetCapacity(), 0);
  // The first id takes the capacity from 0 to 10 and the eleventh to 20. Clearing keeps the 20, so
  // a list that is emptied and refilled need not grow again.
  for (std::int32_t i = 0; i < 10; ++i) grid.AddDynamicObject(0, 0, i);
  EXPECT_EQ(list.GetCapacity(), 10);
  grid.AddDynamicObject(0, 0, 10);
  EXPECT_EQ(list.GetCapacity(), 20);
  EXPECT_EQ(list.GetCount(), 11);
  EXPECT_EQ(list[10], 10);

  grid.ClearDynamicObjects(0, 0);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetCapacity(), 20);
}

TEST_F(DefaultGrid, ReinitialisingDropsTheStaticLists) {
  grid.AddStaticCircle(0, 0, 1);
  grid.AddStaticLineSegment(0, 0, 2);
  grid.InitializeDefault();
  EXPECT_EQ(grid.CellAt(0, 0)->staticCircles.GetCount(), 0);
  EXPECT_EQ(grid.CellAt(0, 0)->staticLineSegments.GetCount(), 0);
}

struct AreaCase {
  std::int32_t width;
  std::int32_t height;
  std::int32_t requestedCell;
  float cell;
  std::int32_t rows;
  std::int32_t columns;
};

TEST(CollisionGrid, GridForAnAreaRaisesTheCellAndAddsARowAndAColumn) {
  // The cell is the requested size but at least 50, and a count is the side divided by the cell,
  // rounded down, plus one: 600 / 50 + 1 = 13 rows. The extra one takes the remainder: at 480 /
  // 100 the fifth row holds 400 to 480. An empty area still gets one cell.
  const AreaCase cases[] = {
      {800, 600, 30, 50, 13, 17},
      {800, 600, 100, 100, 7, 9},
      {640, 480, 100, 100, 5, 7},
      {0, 0, 0, 50, 1, 1},
  };
  for (const AreaCase& c : cases) {
    CollisionGrid grid;
    grid.InitializeForArea(Point2D(-400, -300), c.width, c.height, c.requestedCell);
    EXPECT_EQ(grid.GetCellSize(), c.cell) << c.requestedCell;
    EXPECT_EQ(grid.GetRows(), c.rows) << c.height;
    EXPECT_EQ(grid.GetColumns(), c.columns) << c.width;
    EXPECT_EQ(grid.GetOrigin(), Point2D(-400, -300));
  }
}

TEST(CollisionGrid, WithoutCellsEveryOperationIsHarmless) {
  // The other count is kept, and reloads however far it exceeds the bytes
  // after it in the record.
  const struct {
    std::int32_t rows;
    std::int32_t columns;
  } cases[] = {{-2, 3}, {-2, 36}, {40, 0}};
  for (const auto& c : cases) {
    CollisionGrid grid;
    grid.Initialize(Point2D(0, 0), 100, 100, c.rows, c.columns, 10);
    std::int32_t column = -1;
    std::int32_t row = -1;
    grid.GetCell(50, 50, column, row);
    // Whatever indexes GetCell gave, they must lead to no cell, and the adds below must cope with
    // having nothing to clamp to.
    EXPECT_EQ(grid.CellAt(column, row), nullptr);
    grid.AddDynamicObject(column, row, 1);
    grid.AddStaticCircle(column, row, 1);
    grid.AddStaticLineSegment(column, row, 1);
    grid.ClearDynamicObjects(column, row);
    const Bytes saved = CollisionTest::SaveBytes(grid);
    CollisionGrid loaded;
    ASSERT_TRUE(CollisionTest::LoadBytes(loaded, saved)) << c.columns;
    // A negative row count reads back as 0, while the column count survives.
    EXPECT_EQ(loaded.GetRows(), std::max(c.rows, 0));
    EXPECT_EQ(loaded.GetColumns(), c.columns);
    EXPECT_EQ(CollisionTest::SaveBytes(loaded), saved);
  }
}

TEST(CollisionGrid, FileImageOfOneCell) {
  CollisionGrid grid;
  grid.Initialize(Point2D(-1.5f, 2), 30, 40, 1, 1, 50);
  grid.AddDynamicObject(0, 0, 7);
  grid.AddStaticLineSegment(0, 0, 3536);

  Image expected;
  // The header takes 28 bytes. A cell then writes its dynamic, circle and segment lists as
  // capacity, count and used ids, so spare capacity costs no bytes, and ends with its top, left,
  // right and bottom edges.
  expected.F32(-1.5f).F32(2).I32(30).I32(40).I32(1).I32(1).F32(50);
  expected.I32(10).I32(1).I32(7);
  expected.I32(0).I32(0);
  expected.I32(10).I32(1).I32(3536);
  expected.F32s({0, 50, 50, 50, 0, 0, 0, 50, 50, 50, 50, 0, 50, 0, 0, 0});
  EXPECT_EQ(CollisionTest::SaveBytes(grid), expected.bytes);
}

CollisionGrid FilledGrid() {
  CollisionGrid grid;
  grid.InitializeForArea(Point2D(-400, -300), 800, 600, 100);
  // Twelve ids raise the capacity to 20. Cleared and given one id, the list is saved as capacity
  // 20, count 1, which a loader that sized lists by their count would lose.
  for (std::int32_t i = 0; i < 12; ++i) grid.AddDynamicObject(3, 2, 9536 + i);
  grid.AddStaticCircle(0, 6, 536);
  grid.AddStaticLineSegment(8, 0, 3536);
  grid.AddStaticLineSegment(8, 0, 3537);
  grid.ClearDynamicObjects(3, 2);
  grid.AddDynamicObject(3, 2, 1);
  // The last cell's emptied list keeps a capacity larger than the bytes that
  // follow it in the file.
  for (std::int32_t i = 0; i < 90; ++i) grid.AddDynamicObject(8, 6, i);
  // Behind that capacity of 90 come 84 bytes: the count, two empty lists of 8 bytes and 64 bytes
  // of edges. Checking a capacity against the remaining bytes would wrongly refuse this file.
  grid.ClearDynamicObjects(8, 6);
  return grid;
}

TEST(CollisionGrid, SaveLoadSaveGivesTheSameBytes) {
  const Bytes first = CollisionTest::SaveBytes(FilledGrid());
  CollisionGrid loaded;
  ASSERT_TRUE(CollisionTest::LoadBytes(loaded, first));
  EXPECT_EQ(CollisionTest::SaveBytes(loaded), first);
  EXPECT_EQ(loaded.GetRows(), 7);
  EXPECT_EQ(loaded.GetColumns(), 9);
  EXPECT_EQ(loaded.CellAt(3, 2)->dynamicObjects.GetCapacity(), 20);
  EXPECT_EQ(loaded.CellAt(3, 2)->dynamicObjects.GetCount(), 1);
  EXPECT_TRUE(loaded.CellAt(8, 0)->staticLineSegments.Contains(3537));
  EXPECT_EQ(loaded.CellAt(8, 6)->dynamicObjects.GetCapacity(), 90);

  // The loaded capacity is honoured: the next growth happens after 20.
  for (std::int32_t i = 0; i < 19; ++i) loaded.AddDynamicObject(3, 2, i);
  EXPECT_EQ(loaded.CellAt(3, 2)->dynamicObjects.GetCapacity(), 20);
  loaded.AddDynamicObject(3, 2, 99);
  EXPECT_EQ(loaded.CellAt(3, 2)->dynamicObjects.GetCapacity(), 30);
}

struct BadGridFile {
  const char* what;
  Bytes bytes;
};

TEST(CollisionGrid, MalformedFilesFailAndLeaveTheGrid) {
  const Bytes good = CollisionTest::SaveBytes(FilledGrid());
  // The origin, width and height fill the first 16 bytes. Rows, columns and cell size follow, and
  // the first cell's dynamic list opens at 28.
  const std::size_t rows = 16;
  const std::size_t columns = 20;
  const std::size_t firstCapacity = 28;
  const std::size_t firstCount = 32;
  // The first cell's lists are empty, so a count of 1 already exceeds its capacity of 0. 70000
  // rows of 9 columns would mean 630000 cells in a file of 5588 bytes.
  const BadGridFile cases[] = {
      {"truncated by one byte", Bytes(good.begin(), good.end() - 1)},
      {"negative rows", CollisionTest::Patched(good, rows, -7)},
      {"negative columns", CollisionTest::Patched(good, columns, -1)},
      {"more cells than bytes", CollisionTest::Patched(good, rows, 70000)},
      {"negative capacity", CollisionTest::Patched(good, firstCapacity, -10)},
      {"capacity above the maximum", CollisionTest::Patched(good, firstCapacity, IdList::MaximumCapacity + 1)},
      {"count above capacity", CollisionTest::Patched(good, firstCount, 1)},
      {"negative count", CollisionTest::Patched(good, firstCount, -1)},
  };
  for (const BadGridFile& c : cases) {
    CollisionGrid grid = FilledGrid();
    EXPECT_FALSE(CollisionTest::LoadBytes(grid, c.bytes)) << c.what;
    EXPECT_EQ(CollisionTest::SaveBytes(grid), good) << c.what;
  }
}

}  // namespace
