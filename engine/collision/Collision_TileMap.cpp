// The tile map itself: ids, pose, cells, the step's update and the record.
// The tests against dynamic objects are in Collision_TileMapCollision.cpp, the
// information file's reader in Collision_TileMapInformation.cpp.
#include "Collision_TileMap.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "Collision_Truncate.h"
#include "Core_File.h"
#include "Math_Geometry2D.h"

namespace Collision2D {

namespace {

// One counter serves all maps: the numbered constructors draw from it, Save writes it and a
// successful Load replaces it.
std::int32_t idCounter = 1;

// The counter goes back to 1 after the largest id rather than overflow: a
// saved game may carry any counter from 1 up.
std::int32_t TakeId() {
  const std::int32_t taken = idCounter;
  idCounter = taken == std::numeric_limits<std::int32_t>::max() ? 1 : taken + 1;
  return taken;
}

// Far beyond any map's side, yet one more or one less stays an int32.
constexpr std::int32_t CoordinateLimit = 1 << 30;

std::int32_t HeldCoordinate(float value) {
  return std::clamp(Truncate(value), -CoordinateLimit, CoordinateLimit);
}

bool FitsInt32(std::int64_t value) { return value <= std::numeric_limits<std::int32_t>::max(); }

}  // namespace

void TileMap::ResetIdCounter() { idCounter = 1; }

std::int32_t TileMap::GetIdCounter() { return idCounter; }

TileMap::TileMap() : MainCollisionObject(TileMapKind), id(TakeId()) {}

// Leaves id at 0 and the counter alone, so the temporary map that Load fills uses up no id even
// when the read fails.
TileMap::TileMap(Unnumbered) : MainCollisionObject(TileMapKind) {}

// Delegates to the default constructor for a new id. The source's cells hold pointers into the
// source's own tile array, so tiles and cells are made afresh at the same sizes instead of being
// copied.
TileMap::TileMap(const TileMap& source) : TileMap() {
  TakeSettings(source);
  owner = source.owner;
  center = source.center;
  tiles.resize(source.tiles.size());
  cells.resize(source.cells.size());
}

void TileMap::TakeSettings(const TileMap& source) {
  localRectangle = source.localRectangle;
  position = source.position;
  zCollision = source.zCollision;
  dimension = source.dimension;
  width = source.width;
  height = source.height;
  numberOfRows = source.numberOfRows;
  numberOfColumns = source.numberOfColumns;
  tileCount = source.tileCount;
}

std::unique_ptr<TileMap> TileMap::Read(Core::File& file) {
  // The constructor is private, which std::make_unique could not reach, hence the direct new.
  std::unique_ptr<TileMap> map(new TileMap(Unnumbered{}));
  if (!map->Load(file)) return nullptr;
  return map;
}

LuaScript* TileMap::GetScript() { return nullptr; }

int TileMap::VovoToLua(lua_State* L) {
  Math::PushGeometryToLua(L, this, "CollisionTileMap");
  return 1;
}

CollisionId TileMap::GetCollisionId(std::uint8_t layerNumber) const {
  return EncodeCollisionId(index + TileMapIdBase, layerNumber, zCollision);
}

void TileMap::SetPosition(const Math::Point2D& p) { position = p - center; }

void TileMap::SetCenter(const Math::Point2D& c) {
  // Uses the old centre, so it must run before the assignment below. A map handed 100 with centre
  // 0 stores 100; a new centre of 16 makes that 84, the same as SetPosition(100) would store from
  // then on.
  position = position + (center - c);
  center = c;
}

Tile* TileMap::GetTile(std::int32_t tile) {
  return const_cast<Tile*>(static_cast<const TileMap&>(*this).GetTile(tile));
}

const Tile* TileMap::GetTile(std::int32_t tile) const {
  if (tile < 0 || tile >= static_cast<std::int32_t>(tiles.size())) return nullptr;
  return &tiles[static_cast<std::size_t>(tile)];
}

Cell* TileMap::GetCell(std::int32_t column, std::int32_t row) {
  return const_cast<Cell*>(static_cast<const TileMap&>(*this).GetCell(column, row));
}

const Cell* TileMap::GetCell(std::int32_t column, std::int32_t row) const {
  if (!HasCells() || column < 0 || column >= numberOfColumns || row < 0 || row >= numberOfRows) return nullptr;
  // With 4 rows, column 2, row 1 is element 2 * 4 + 1 = 9.
  return &cells[static_cast<std::size_t>(column) * static_cast<std::size_t>(numberOfRows) +
                static_cast<std::size_t>(row)];
}

bool TileMap::GetCellUsed(std::int32_t column, std::int32_t row) const {
  const Cell* cell = GetCell(column, row);
  return cell && cell->used;
}

const Cell* TileMap::UsedCell(std::int32_t column, std::int32_t row) const {
  const Cell* cell = GetCell(column, row);
  return cell && cell->used ? cell : nullptr;
}

bool TileMap::CanLocate() const { return HasCells() && dimension > 0; }

// GetCell relies on the size comparison: the counts alone do not prove that the array behind them
// was made.
bool TileMap::HasCells() const {
  return numberOfRows > 0 && numberOfColumns > 0 &&
         cells.size() == static_cast<std::size_t>(numberOfRows) * static_cast<std::size_t>(numberOfColumns);
}

// Divides by the Dimension without a check, so callers ask CanLocate first. With position.x 100
// and a Dimension of 32, x = 170 gives 70 / 32 = 2.19, column 2.
std::int32_t TileMap::ColumnOf(float x) const {
  return HeldCoordinate((x - position.x) / static_cast<float>(dimension));
}

std::int32_t TileMap::RowOf(float y) const { return HeldCoordinate((y - position.y) / static_cast<float>(dimension)); }

// Does no range checks: the caller must keep the counts non-negative and cellSize times either
// side within an int32. Id, position and rectangles stay as they were.
void TileMap::Build(std::int32_t columns, std::int32_t rows, std::int32_t cellSize, std::int32_t tilesWanted) {
  numberOfColumns = columns;
  numberOfRows = rows;
  dimension = cellSize;
  tileCount = tilesWanted;
  width = cellSize * columns;
  height = cellSize * rows;
  // Fresh arrays, not resized ones: the old cells and tiles are freed, and
  // nothing of them is left for the new grid to inherit.
  PoolVector<Tile>(static_cast<std::size_t>(tilesWanted)).swap(tiles);
  PoolVector<Cell>(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)).swap(cells);
}

void TileMap::Update(float dt) {
  for (Tile& tile : tiles) tile.Update(dt);
  // SetPosition and SetBoundingRectangle do not touch the world rectangle, so a move shows in it
  // only after this.
  worldRectangle.top = localRectangle.top + position.y;
  worldRectangle.bottom = localRectangle.bottom + position.y;
  worldRectangle.left = localRectangle.left + position.x;
  worldRectangle.right = localRectangle.right + position.x;
}

std::uint8_t TileMap::GetCollidedCellId(const Math::Point2D& p, std::int32_t direction) const {
  if (!CanLocate()) return Tile::NoId;
  // Column and row steps of the eight directions, 1 to 8.
  static constexpr std::int32_t steps[8][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  if (direction < 1 || direction > 8) return Tile::NoId;
  const auto& step = steps[direction - 1];
  // For a point in cell (3, 2), direction 5 adds (1, 1) and looks up (4, 3). UsedCell answers null
  // for neighbours off the map, so border cells need no special case.
  const Cell* cell = UsedCell(ColumnOf(p.x) + step[0], RowOf(p.y) + step[1]);
  return cell ? cell->GetId() : Tile::NoId;
}

void TileMap::Save(Core::File& file) const {
  MainCollisionObject::Save(file);
  file.WriteValue(idCounter);
  file.WriteValue(id);
  localRectangle.Save(file);
  position.Save(file);
  file.WriteValue(zCollision);
  file.WriteValue(dimension);
  file.WriteValue(width);
  file.WriteValue(height);
  file.WriteValue(numberOfRows);
  file.WriteValue(numberOfColumns);
  file.WriteValue(tileCount);
  // The loops follow the arrays while Load follows the counts written above, so the two must agree
  // or the reader loses its place in the file.
  for (const Tile& tile : tiles) tile.Save(file);
  for (const Cell& cell : cells) {
    file.WriteValue(cell.tileIndex);
    file.WriteValue(cell.used);
  }
}

bool TileMap::Load(Core::File& file) {
  TileMap loaded{Unnumbered{}};
  std::int32_t kind = UnsetKind;
  // Held aside until the end, so a refused record leaves the shared counter alone.
  std::int32_t counter = 0;
  file.ReadValue(kind);
  file.ReadValue(counter);
  file.ReadValue(loaded.id);
  loaded.localRectangle.Load(file);
  loaded.position.Load(file);
  file.ReadValue(loaded.zCollision);
  file.ReadValue(loaded.dimension);
  file.ReadValue(loaded.width);
  file.ReadValue(loaded.height);
  file.ReadValue(loaded.numberOfRows);
  file.ReadValue(loaded.numberOfColumns);
  if (file.HasFailed()) return false;
  // Widened so the products below cannot overflow. A Dimension of 3000000 with 1024 columns gives
  // 3072000000, which no int32 width can equal, so the comparison with width also enforces the
  // int32 limit.
  const std::int64_t columns = loaded.numberOfColumns;
  const std::int64_t rows = loaded.numberOfRows;
  const std::int64_t cellSize = loaded.dimension;
  const bool sizesSound = kind == TileMapKind && counter >= 1 && cellSize >= 0 && columns >= 0 &&
                          rows >= 0 && columns <= MaximumSide && rows <= MaximumSide &&
                          columns * rows <= MaximumCells && loaded.width == cellSize * columns &&
                          loaded.height == cellSize * rows;
  if (!sizesSound || !file.ReadCount(loaded.tileCount, Tile::MinimumFileBytes) ||
      loaded.tileCount > MaximumTiles) {
    file.MarkFailed();
    return false;
  }
  loaded.tiles.resize(static_cast<std::size_t>(loaded.tileCount));
  for (Tile& tile : loaded.tiles) {
    if (!tile.Load(file, MaximumFrames)) return false;
  }
  const std::int64_t cellCount = columns * rows;
  // Tested before the resize: a 1024 x 1024 map needs 5242880 bytes still in the file, at 5 per
  // cell.
  if (cellCount * CellFileBytes > file.GetRemaining()) {
    file.MarkFailed();
    return false;
  }
  loaded.cells.resize(static_cast<std::size_t>(cellCount));
  for (Cell& cell : loaded.cells) {
    file.ReadValue(cell.tileIndex);
    file.ReadValue(cell.used);
    if (file.HasFailed() || cell.tileIndex < Cell::NoTile || cell.tileIndex >= loaded.tileCount) {
      file.MarkFailed();
      return false;
    }
    cell.tile = cell.tileIndex == Cell::NoTile ? nullptr : &loaded.tiles[static_cast<std::size_t>(cell.tileIndex)];
  }
  // What the record does not carry is a fresh map's; the slot stays this one's.
  TakeSettings(loaded);
  // The cells point into this array's storage, so the move has to hand that storage over; copying
  // element by element would leave them aimed at memory freed with loaded.
  tiles = std::move(loaded.tiles);
  cells = std::move(loaded.cells);
  id = loaded.id;
  owner = nullptr;
  center = Math::Point2D();
  worldRectangle = QelRect();
  // When several maps are read in turn, the counter of the last one stands.
  idCounter = counter;
  return true;
}

// Tests run from the counts to the contents, since later ones index by what earlier ones
// established. The first broken rule is the one returned.
const char* TileMap::BrokenRule() const {
  if (type != TileMapKind) return "not a tile map";
  if (tileCount != static_cast<std::int32_t>(tiles.size())) return "tile count and tile array disagree";
  if (cells.size() != static_cast<std::size_t>(numberOfRows) * static_cast<std::size_t>(numberOfColumns)) {
    return "cells are not rows x columns";
  }
  // The 64-bit test comes first in each pair, so the int32 multiplication after it runs only when
  // the product fits.
  if (!FitsInt32(std::int64_t{dimension} * numberOfColumns) || width != dimension * numberOfColumns ||
      !FitsInt32(std::int64_t{dimension} * numberOfRows) || height != dimension * numberOfRows) {
    return "Width or Height is not Dimension x columns or rows";
  }
  for (const Tile& tile : tiles) {
    const auto frames = static_cast<std::size_t>(tile.GetFrameCount());
    if (tile.GetFrameCount() < 0 || tile.GetImages().size() != frames || tile.GetDurations().size() != frames ||
        tile.GetIds().size() != frames) {
      return "a tile's frame arrays and its frame count disagree";
    }
    if (tile.GetCurrentFrame() < 0 || (frames > 0 && tile.GetCurrentFrame() >= tile.GetFrameCount()) ||
        (frames == 0 && tile.GetCurrentFrame() != 0)) {
      return "a tile's current frame names no frame";
    }
  }
  for (const Cell& cell : cells) {
    if (cell.tileIndex < Cell::NoTile || cell.tileIndex >= tileCount) return "a cell names no tile";
    // The index is within the array because tileCount was matched with its size at the start.
    const Tile* expected = cell.tileIndex == Cell::NoTile ? nullptr : &tiles[static_cast<std::size_t>(cell.tileIndex)];
    // Comparing addresses also catches cells left behind when the tile array was reallocated.
    if (cell.tile != expected) return "a cell points at another tile than its index names";
  }
  return nullptr;
}

}  // namespace Collision2D
