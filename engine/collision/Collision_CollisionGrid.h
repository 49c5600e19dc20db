#pragma once

#include <cstdint>

#include "Collision_GridCell.h"
#include "Collision_PoolVector.h"
#include "Math_Point2D.h"

namespace Core {
class File;
}

namespace Collision2D {

// The broad-phase grid of a collision layer: a uniform grid of square cells
// over the layer's area, each listing who covers it. The layer pairs only
// objects that share a cell and tests a moving object only against the static
// shapes of the cells it covers.
class CollisionGrid {
 public:
  // A collision layer's grid until the engine sets another: 640 x 480 from
  // (0, 0) in cells of 100 with 4 rows and 6 columns. That is no extra row
  // or column; points beyond still land in the last ones.
  static constexpr std::int32_t DefaultWidth = 640;
  static constexpr std::int32_t DefaultHeight = 480;
  static constexpr std::int32_t DefaultRows = 4;
  static constexpr std::int32_t DefaultColumns = 6;
  static constexpr std::int32_t DefaultCellSize = 100;
  // The smallest cell the engine's grid setter allows.
  static constexpr std::int32_t MinimumCellSize = 50;

  CollisionGrid() = default;

  // Drops every cell, the static lists included (so a layer's grid is set
  // before its static shapes are added), and builds columns x rows empty
  // cells. The counts are taken as given, not derived from the area;
  // negative counts give no cells.
  void Initialize(Math::Point2D origin, std::int32_t width, std::int32_t height, std::int32_t rows,
                  std::int32_t columns, std::int32_t cellSize);
  void InitializeDefault();
  // The engine's grid setter: the cell raised to MinimumCellSize, then
  // height / cell + 1 rows and width / cell + 1 columns (integer division).
  void InitializeForArea(Math::Point2D origin, std::int32_t width, std::int32_t height,
                         std::int32_t requestedCellSize);
  // Frees every cell; the numbers stay.
  void Release();

  // The cell under a world point, clamped into the grid: points left of or
  // below the grid land in column or row 0, points beyond it in the last.
  void GetCell(float x, float y, std::int32_t& column, std::int32_t& row) const;

  // The layer passes only indexes from GetCell; any other is ignored.
  void ClearDynamicObjects(std::int32_t column, std::int32_t row);
  // No duplicate check: an object covering the cell twice is listed twice.
  void AddDynamicObject(std::int32_t column, std::int32_t row, std::int32_t index);
  // Clamp the indexes into the grid; an id already listed is not added again.
  void AddStaticCircle(std::int32_t column, std::int32_t row, std::int32_t id);
  void AddStaticLineSegment(std::int32_t column, std::int32_t row, std::int32_t id);

  // Null outside the grid.
  GridCell* CellAt(std::int32_t column, std::int32_t row);
  const GridCell* CellAt(std::int32_t column, std::int32_t row) const;
  // False when either count is 0; the other may still be large, so walks
  // over a cell range ask this first.
  bool HasCells() const { return !cells.empty(); }
  // Every cell, column by column and within a column row by row. A grid with
  // no rows (or no columns) visits nothing however large its other count.
  template <typename Visit>
  void ForEachCell(Visit&& visit) {
    for (GridCell& cell : cells) visit(cell);
  }
  template <typename Visit>
  void ForEachCell(Visit&& visit) const {
    for (const GridCell& cell : cells) visit(cell);
  }

  const Math::Point2D& GetOrigin() const { return origin; }
  std::int32_t GetWidth() const { return width; }
  std::int32_t GetHeight() const { return height; }
  std::int32_t GetRows() const { return rows; }
  std::int32_t GetColumns() const { return columns; }
  float GetCellSize() const { return cellSize; }

  // Origin, width, height, rows, columns, cell size, then every cell, column
  // by column and within a column row by row.
  void Save(Core::File& file) const;
  // The cells and every list's entries are checked against the bytes left,
  // each count against its list's capacity; a bad or short record returns
  // false and leaves the grid as it was.
  bool Load(Core::File& file);

 private:
  static std::int32_t ClampIndex(std::int32_t index, std::int32_t count);
  void ComputeEdges();

  Math::Point2D origin;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  float cellSize = 0.0f;
  // Cell (column, row) at column * rows + row: the file order.
  PoolVector<GridCell> cells;
};

}  // namespace Collision2D
