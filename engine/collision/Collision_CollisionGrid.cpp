/*
 * Maps world points to cells of a uniform grid and keeps per-cell lists of dynamic indexes and
 * static shape ids. The grid has to be initialized before anything is added, since initializing
 * discards all cells. GetCell turns a point into clamped indexes, which the add and clear methods
 * resolve through CellAt. Rows, columns and the cell array must agree, because lookups check the
 * two counts and then index the array directly.
 */
#include "Collision_CollisionGrid.h"

#include <algorithm>

#include "Core_File.h"

namespace Collision2D {

namespace {

// Truncation toward zero, clamped into 0 .. count - 1. Compared as a float
// first, so a point far outside (or a zero cell size) never converts an
// out-of-range value.
std::int32_t CellIndex(float position, std::int32_t count) {
  // The negated test also catches NaN, which 0 / 0 gives for a point on the origin with a zero
  // cell size. With 6 columns of 100, x = 250 gives 2.5 and column 2, while x = 640 gives 6.4 and
  // column 5.
  if (count <= 0 || !(position >= 0.0f)) return 0;
  if (position >= static_cast<float>(count)) return count - 1;
  return static_cast<std::int32_t>(position);
}

}  // namespace

void CollisionGrid::Initialize(Math::Point2D gridOrigin, std::int32_t gridWidth, std::int32_t gridHeight,
                               std::int32_t gridRows, std::int32_t gridColumns, std::int32_t gridCellSize) {
  // Emptying first makes the resize below build fresh cells; otherwise old ones would keep their
  // lists.
  Release();
  origin = gridOrigin;
  width = gridWidth;
  height = gridHeight;
  rows = std::max(gridRows, 0);
  columns = std::max(gridColumns, 0);
  cellSize = static_cast<float>(gridCellSize);
  // Widened before multiplying, so the product is not computed in 32 bits.
  cells.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
  ComputeEdges();
}

void CollisionGrid::InitializeDefault() {
  Initialize(Math::Point2D(0.0f, 0.0f), DefaultWidth, DefaultHeight, DefaultRows, DefaultColumns, DefaultCellSize);
}

void CollisionGrid::InitializeForArea(Math::Point2D gridOrigin, std::int32_t gridWidth, std::int32_t gridHeight,
                                      std::int32_t requestedCellSize) {
  // The minimum also keeps the divisions below from dividing by zero. For 640 x 480 and a
  // requested 20, the cell becomes 50, giving 480 / 50 + 1 = 10 rows and 640 / 50 + 1 = 13
  // columns.
  const std::int32_t cell = std::max(requestedCellSize, MinimumCellSize);
  Initialize(gridOrigin, gridWidth, gridHeight, gridHeight / cell + 1, gridWidth / cell + 1, cell);
}

void CollisionGrid::Release() {
  cells.clear();
  cells.shrink_to_fit();
}

// Edges are relative to the grid's origin, which is not added here. Cell (2, 1) of size 100 spans
// x 200 to 300 and y 100 to 200.
void CollisionGrid::ComputeEdges() {
  for (std::int32_t c = 0; c < columns; ++c) {
    for (std::int32_t r = 0; r < rows; ++r) {
      const float x0 = static_cast<float>(c) * cellSize;
      const float x1 = static_cast<float>(c + 1) * cellSize;
      const float y0 = static_cast<float>(r) * cellSize;
      const float y1 = static_cast<float>(r + 1) * cellSize;
      GridCell& cell = *CellAt(c, r);
      cell.topEdge = Math::LineSegment2D(Math::Point2D(x0, y1), Math::Point2D(x1, y1));
      cell.leftEdge = Math::LineSegment2D(Math::Point2D(x0, y0), Math::Point2D(x0, y1));
      cell.rightEdge = Math::LineSegment2D(Math::Point2D(x1, y1), Math::Point2D(x1, y0));
      cell.bottomEdge = Math::LineSegment2D(Math::Point2D(x1, y0), Math::Point2D(x0, y0));
    }
  }
}

void CollisionGrid::GetCell(float x, float y, std::int32_t& column, std::int32_t& row) const {
  column = CellIndex((x - origin.x) / cellSize, columns);
  row = CellIndex((y - origin.y) / cellSize, rows);
}

std::int32_t CollisionGrid::ClampIndex(std::int32_t index, std::int32_t count) {
  // The lower bound is applied last: with a count of 0 the inner step gives -1 or less, the result
  // is 0, and CellAt then refuses it.
  return std::max(std::min(index, count - 1), 0);
}

GridCell* CollisionGrid::CellAt(std::int32_t column, std::int32_t row) {
  if (column < 0 || column >= columns || row < 0 || row >= rows) return nullptr;
  // Columns are contiguous: with 4 rows, column 2, row 3 is cell 2 * 4 + 3 = 11.
  return &cells[static_cast<std::size_t>(column) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(row)];
}

const GridCell* CollisionGrid::CellAt(std::int32_t column, std::int32_t row) const {
  // The cast only shares the lookup; the other overload changes nothing and the result is const
  // again.
  return const_cast<CollisionGrid*>(this)->CellAt(column, row);
}

void CollisionGrid::ClearDynamicObjects(std::int32_t column, std::int32_t row) {
  if (GridCell* cell = CellAt(column, row)) cell->dynamicObjects.Clear();
}

void CollisionGrid::AddDynamicObject(std::int32_t column, std::int32_t row, std::int32_t index) {
  if (GridCell* cell = CellAt(column, row)) cell->dynamicObjects.Append(index);
}

void CollisionGrid::AddStaticCircle(std::int32_t column, std::int32_t row, std::int32_t id) {
  // Clamping puts a static shape beyond the grid into a border cell, the same cell GetCell gives
  // for points out there.
  if (GridCell* cell = CellAt(ClampIndex(column, columns), ClampIndex(row, rows))) cell->staticCircles.AppendUnique(id);
}

void CollisionGrid::AddStaticLineSegment(std::int32_t column, std::int32_t row, std::int32_t id) {
  if (GridCell* cell = CellAt(ClampIndex(column, columns), ClampIndex(row, rows))) {
    cell->staticLineSegments.AppendUnique(id);
  }
}

void CollisionGrid::Save(Core::File& file) const {
  origin.Save(file);
  file.WriteValue(width);
  file.WriteValue(height);
  file.WriteValue(rows);
  file.WriteValue(columns);
  file.WriteValue(cellSize);
  // No cell count is written; Load derives it from rows times columns.
  for (const GridCell& cell : cells) cell.Save(file);
}

bool CollisionGrid::Load(Core::File& file) {
  CollisionGrid loaded;
  loaded.origin.Load(file);
  file.ReadValue(loaded.width);
  file.ReadValue(loaded.height);
  // Either count alone may exceed the bytes left: a grid made with no rows
  // keeps its columns and has no cells on file. Only the cells are bounded.
  if (!file.ReadCount(loaded.rows, 0) || !file.ReadCount(loaded.columns, 0)) return false;
  file.ReadValue(loaded.cellSize);
  const std::int64_t cellCount = static_cast<std::int64_t>(loaded.rows) * loaded.columns;
  // Dividing the bytes left, rather than multiplying the cell count, avoids overflow and rejects
  // an oversized grid before the resize allocates it.
  if (file.HasFailed() || cellCount > file.GetRemaining() / GridCell::MinimumFileBytes) {
    file.MarkFailed();
    return false;
  }
  loaded.cells.resize(static_cast<std::size_t>(cellCount));
  for (GridCell& cell : loaded.cells) {
    if (!GridCell::Read(file, cell)) return false;
  }
  *this = std::move(loaded);
  return true;
}

}  // namespace Collision2D
