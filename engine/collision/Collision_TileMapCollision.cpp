// A tile map's tests against one dynamic object of its layer, and the
// queries of which cells an object's sides or hot spots lie against.
//
// Entries: a moving entry is a cell that the object's leading edge (or a hot
// spot) entered during the step, with the position the object had when it
// met the cell's facing edge; a resting entry is a cell the object lies
// against without having entered it. Only used cells inside the map give
// entries.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "Collision_DynamicObject.h"
#include "Collision_ResultPool.h"
#include "Collision_TMAP_C.h"
#include "Collision_TileMap.h"

namespace Collision2D {

// Whatever a rectangle test of the largest map leaves in a result must load
// again from a saved game.
static_assert(4 * TileMap::MaximumSide + MaximumGrowthStep <= TMAP_C::MaximumLoadedEntries,
              "a tile-map result of the largest map would not load");

namespace {

Math::Vector2D NormalOf(std::int32_t side) {
  switch (side) {
    case TileMap::RightSide:
      return {-1.0f, 0.0f};
    case TileMap::LeftSide:
      return {1.0f, 0.0f};
    case TileMap::TopSide:
      return {0.0f, -1.0f};
    case TileMap::BottomSide:
      return {0.0f, 1.0f};
    case TileMap::AboveRightSide:
      return {-1.0f, -1.0f};
    case TileMap::AboveLeftSide:
      return {1.0f, -1.0f};
    case TileMap::BelowRightSide:
      return {-1.0f, 1.0f};
    case TileMap::BelowLeftSide:
      return {1.0f, 1.0f};
    default:
      return {0.0f, 0.0f};
  }
}

// How an object's cells moved over the step: across is 1 (right), 2 (left)
// or 0, upDown 3 (up), 6 (down) or 0, and their sum the direction class, so
// 4 is above right, 5 above left, 7 below right, 8 below left. Right and up
// win when a rectangle grew both ways.
struct Direction {
  std::int32_t across;
  std::int32_t upDown;
  std::int32_t Class() const { return across + upDown; }
};

Direction DirectionOf(std::int32_t oldLeft, std::int32_t oldRight, std::int32_t oldBottom, std::int32_t oldTop,
                      std::int32_t left, std::int32_t right, std::int32_t bottom, std::int32_t top) {
  return {right > oldRight ? TileMap::RightSide : left < oldLeft ? TileMap::LeftSide : 0,
          top > oldTop ? TileMap::TopSide : bottom < oldBottom ? TileMap::BottomSide : 0};
}

// The sides of the current rectangle whose used cells are resting entries,
// by direction class: every side but the leading ones.
constexpr std::int32_t RestingSides[9][4] = {
    {TileMap::BottomSide, TileMap::TopSide, TileMap::LeftSide, TileMap::RightSide},
    {TileMap::TopSide, TileMap::LeftSide, TileMap::BottomSide, 0},
    {TileMap::TopSide, TileMap::RightSide, TileMap::BottomSide, 0},
    {TileMap::RightSide, TileMap::LeftSide, TileMap::BottomSide, 0},
    {TileMap::LeftSide, TileMap::BottomSide, 0, 0},
    {TileMap::RightSide, TileMap::BottomSide, 0, 0},
    {TileMap::TopSide, TileMap::LeftSide, TileMap::RightSide, 0},
    {TileMap::TopSide, TileMap::LeftSide, 0, 0},
    {TileMap::TopSide, TileMap::RightSide, 0, 0},
};

bool IsAcross(std::int32_t side) { return side == TileMap::RightSide || side == TileMap::LeftSide; }

// Cells of a rectangle, unclamped.
struct CellSpan {
  std::int32_t left;
  std::int32_t right;
  std::int32_t bottom;
  std::int32_t top;
};

// Appends a test's entries to one tile-map result; cells outside the map or
// free give none.
class TileMapEntryWriter {
 public:
  TileMapEntryWriter(const TileMap& map, TMAP_C& result, float zAngle) : map(map), result(result), zAngle(zAngle) {}

  void Moving(std::int32_t column, std::int32_t row, std::int32_t side, std::int32_t hotSpot,
              const Math::Point2D& position) {
    const Cell* cell = map.GetCell(column, row);
    if (!cell || !cell->used) return;
    TMAP_DATA entry;
    entry.id = cell->GetId();
    entry.cellX = column;
    entry.cellY = row;
    entry.collisionSide = side;
    entry.hotSpotIndex = hotSpot;
    entry.position = position;
    entry.normal = NormalOf(side);
    entry.zAngle = zAngle;
    result.AddNewEntry(entry);
    any = true;
  }

  void Resting(std::int32_t column, std::int32_t row, std::int32_t side, std::int32_t hotSpot) {
    const Cell* cell = map.GetCell(column, row);
    if (!cell || !cell->used) return;
    result.AddStaticEntry(cell->GetId(), column, row, side, hotSpot);
    any = true;
  }

  bool Any() const { return any; }

 private:
  const TileMap& map;
  TMAP_C& result;
  float zAngle;
  bool any = false;
};

// Calls f(k) for k from `first` to `last` that lie in 0 .. count - 1, in
// ascending order: the cells of a span that the map has.
template <typename F>
void ForEachInside(std::int32_t first, std::int32_t last, std::int32_t count, F&& f) {
  const std::int32_t end = std::min(last, count - 1);
  for (std::int32_t k = std::max(first, 0); k <= end; ++k) f(k);
}

}  // namespace

bool TileMap::TestObject(DynamicObject& object, std::uint8_t layerNumber) {
  if (!CanLocate() || !object.GetCollisionFrame()) return false;
  CollisionResultStore& store = *object.GetCollisionResults();
  TMAP_C& result = store.CurrentTileMapResult();
  result.ClearEntries();
  const bool found = object.GetBoundingRectangleCheckingTileMap() ? TestBoundingRectangle(object, result)
                                                                   : TestHotSpots(object, result);
  if (!found) return false;
  // The slot, not the running id: queries find the map again by its slot,
  // and the two part for copies and for maps of several layers.
  result.id = static_cast<std::int32_t>(GetCollisionId(layerNumber));
  result.owner = owner;
  result.contactPosition = Math::Point2D();
  result.contactOrientation = 0.0f;
  result.penetrationDistance = 0.0f;
  store.NextTileMapResult();
  return true;
}

// The rectangle's cells are not clamped into the map: a rectangle beside the
// map keeps its own columns and rows, and only cells inside give entries.
bool TileMap::TestBoundingRectangle(DynamicObject& object, TMAP_C& result) const {
  const QelRect& oldRectangle = object.GetOldBoundingRectangle();
  const QelRect now = object.GetCurrentBoundingRectangle();
  const CellSpan before{ColumnOf(oldRectangle.left), ColumnOf(oldRectangle.right), RowOf(oldRectangle.bottom),
                        RowOf(oldRectangle.top)};
  const CellSpan after{ColumnOf(now.left), ColumnOf(now.right), RowOf(now.bottom), RowOf(now.top)};
  const Direction direction = DirectionOf(before.left, before.right, before.bottom, before.top, after.left,
                                         after.right, after.bottom, after.top);
  const Math::Point2D& at = object.GetPosition();
  const float size = static_cast<float>(dimension);
  TileMapEntryWriter writer(*this, result, object.GetOldOrientation());
  constexpr std::int32_t noHotSpot = -1;

  // Where the object stood when its edge on `side` met the facing edge of
  // the cell in `column` or `row`.
  const auto metAcross = [&](std::int32_t column, std::int32_t side) {
    const float facing = position.x + static_cast<float>(side == LeftSide ? column + 1 : column) * size;
    const float edge = side == LeftSide ? now.left : now.right;
    return Math::Point2D(facing - (edge - at.x), at.y);
  };
  const auto metUpDown = [&](std::int32_t row, std::int32_t side) {
    const float facing = position.y + static_cast<float>(side == BottomSide ? row + 1 : row) * size;
    const float edge = side == BottomSide ? now.bottom : now.top;
    return Math::Point2D(at.x, facing - (edge - at.y));
  };
  // Moving entries along a leading column over rows, or a leading row over columns.
  const auto movingColumn = [&](std::int32_t column, std::int32_t bottom, std::int32_t top, std::int32_t side) {
    ForEachInside(bottom, top, numberOfRows,
                  [&](std::int32_t row) { writer.Moving(column, row, side, noHotSpot, metAcross(column, side)); });
  };
  const auto movingRow = [&](std::int32_t row, std::int32_t left, std::int32_t right, std::int32_t side) {
    ForEachInside(left, right, numberOfColumns,
                  [&](std::int32_t column) { writer.Moving(column, row, side, noHotSpot, metUpDown(row, side)); });
  };

  const std::int32_t across = direction.across;
  const std::int32_t upDown = direction.upDown;
  const std::int32_t leadingColumn = across == RightSide ? after.right : after.left;
  const std::int32_t leadingRow = upDown == TopSide ? after.top : after.bottom;
  if (across != 0 && upDown != 0) {
    // Diagonally: the leading column over the rows the object came from,
    // then the leading row over the columns it came from.
    movingColumn(leadingColumn, before.bottom, before.top, across);
    movingRow(leadingRow, before.left, before.right, upDown);
  } else if (across != 0) {
    movingColumn(leadingColumn, after.bottom, after.top, across);
  } else if (upDown != 0) {
    movingRow(leadingRow, after.left, after.right, upDown);
  }

  for (const std::int32_t side : RestingSides[direction.Class()]) {
    if (side == 0) break;
    if (IsAcross(side)) {
      const std::int32_t column = side == RightSide ? after.right : after.left;
      ForEachInside(after.bottom, after.top, numberOfRows,
                    [&](std::int32_t row) { writer.Resting(column, row, side, noHotSpot); });
    } else {
      const std::int32_t row = side == TopSide ? after.top : after.bottom;
      ForEachInside(after.left, after.right, numberOfColumns,
                    [&](std::int32_t column) { writer.Resting(column, row, side, noHotSpot); });
    }
  }
  return writer.Any();
}

// Hot spots are clamped into the map, so one beyond its edge counts as in
// the edge cell. An entry's position is where the object stood when its hot
// spot reached the cell's facing edge, taken with the hot spot's offset from
// the object's current position.
bool TileMap::TestHotSpots(DynamicObject& object, TMAP_C& result) const {
  const CollisionFrame::HotSpotList* frameHotSpots = object.GetHotSpots();
  const PoolVector<Math::Point2D>& olds = object.GetOldHotSpots();
  const PoolVector<Math::Point2D>& currents = object.GetCurrentHotSpots();
  const std::size_t count =
      std::min({frameHotSpots ? frameHotSpots->size() : std::size_t{0}, olds.size(), currents.size()});
  const float size = static_cast<float>(dimension);
  const Math::Point2D& at = object.GetPosition();
  TileMapEntryWriter writer(*this, result, object.GetOldOrientation());
  const auto clampColumn = [this](float x) { return std::clamp(ColumnOf(x), 0, numberOfColumns - 1); };
  const auto clampRow = [this](float y) { return std::clamp(RowOf(y), 0, numberOfRows - 1); };

  for (std::size_t i = 0; i < count; ++i) {
    const auto hotSpot = static_cast<std::int32_t>(i);
    const Math::Point2D& from = olds[i];
    const Math::Point2D& to = currents[i];
    const Math::Point2D offset = to - at;
    const std::int32_t oldColumn = clampColumn(from.x);
    const std::int32_t oldRow = clampRow(from.y);
    const std::int32_t column = clampColumn(to.x);
    const std::int32_t row = clampRow(to.y);
    const Direction direction = DirectionOf(oldColumn, oldColumn, oldRow, oldRow, column, column, row, row);
    const std::int32_t across = direction.across;
    const std::int32_t upDown = direction.upDown;
    if (across == 0 && upDown == 0) {
      writer.Resting(column, row, RestingSide, hotSpot);
      continue;
    }
    // The facing edges of the new cell, in world units.
    const float facingX = position.x + static_cast<float>(across == LeftSide ? column + 1 : column) * size;
    const float facingY = position.y + static_cast<float>(upDown == BottomSide ? row + 1 : row) * size;
    if (upDown == 0) {
      writer.Moving(column, row, across, hotSpot, Math::Point2D(facingX - offset.x, at.y));
      continue;
    }
    if (across == 0) {
      writer.Moving(column, row, upDown, hotSpot, Math::Point2D(at.x, facingY - offset.y));
      continue;
    }
    // Diagonally: which facing edge the hot spot's straight path crosses
    // first. With t the fraction of the path at each crossing, c has the sign
    // of dx dy (tAcross - tUpDown); 0 is exactly the corner.
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float c = dy * (facingX - from.x) - dx * (facingY - from.y);
    const Math::Point2D acrossPoint(facingX, from.y + (facingX - from.x) * dy / dx);
    const Math::Point2D upDownPoint(from.x + (facingY - from.y) * dx / dy, facingY);
    if (c == 0.0f) {
      writer.Moving(column, row, direction.Class(), hotSpot, Math::Point2D(facingX, facingY) - offset);
    } else if ((c < 0.0f) == ((dx > 0.0f) == (dy > 0.0f))) {
      writer.Moving(column, oldRow, across, hotSpot, acrossPoint - offset);
      writer.Moving(column, row, upDown, hotSpot, upDownPoint - offset);
    } else {
      writer.Moving(oldColumn, row, upDown, hotSpot, upDownPoint - offset);
      writer.Moving(column, row, across, hotSpot, acrossPoint - offset);
    }
  }
  return writer.Any();
}

void TileMap::GetCollidedCellsIDWithBoundingRectangle(const DynamicObject& object, std::int32_t direction,
                                                      std::vector<std::uint8_t>& out) const {
  out.clear();
  if (!CanLocate()) return;
  const QelRect now = object.GetCurrentBoundingRectangle();
  const CellSpan span{ColumnOf(now.left), ColumnOf(now.right), RowOf(now.bottom), RowOf(now.top)};
  const auto cell = [&](std::int32_t column, std::int32_t row) {
    if (const Cell* found = GetCell(column, row); found && found->used) out.push_back(found->GetId());
  };
  const auto rowOf = [&](std::int32_t row) {
    ForEachInside(span.left, span.right, numberOfColumns, [&](std::int32_t column) { cell(column, row); });
  };
  const auto columnOf = [&](std::int32_t column) {
    ForEachInside(span.bottom, span.top, numberOfRows, [&](std::int32_t row) { cell(column, row); });
  };
  switch (direction) {
    case 1:
      rowOf(span.top);
      break;
    case 2:
      rowOf(span.bottom);
      break;
    case 3:
      columnOf(span.left);
      break;
    case 4:
      columnOf(span.right);
      break;
    default:
      if (direction < 5 || direction > 8) break;
      {
        // 5 top right, 6 bottom right, 7 top left, 8 bottom left.
        const bool top = direction == 5 || direction == 7;
        const bool right = direction == 5 || direction == 6;
        const std::int32_t row = top ? span.top : span.bottom;
        const std::int32_t column = right ? span.right : span.left;
        rowOf(row);
        columnOf(column);
        cell(column, row);
      }
      break;
  }
}

void TileMap::GetCollidedCellsIDWithHotSpots(const DynamicObject& object, std::int32_t direction,
                                             std::vector<std::uint8_t>& out) const {
  out.clear();
  const CollisionFrame::HotSpotList* frameHotSpots = object.GetHotSpots();
  const PoolVector<Math::Point2D>& currents = object.GetCurrentHotSpots();
  const std::size_t count = std::min(frameHotSpots ? frameHotSpots->size() : std::size_t{0}, currents.size());
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t id = GetCollidedCellId(currents[i], direction);
    if (id != Tile::NoId) out.push_back(id);
  }
}

}  // namespace Collision2D
