#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "Collision_Cell.h"
#include "Collision_CollisionId.h"
#include "Collision_MainCollisionObject.h"
#include "Collision_PoolVector.h"
#include "Collision_QelRect.h"
#include "Collision_Tile.h"
#include "Core_Base.h"
#include "Core_String.h"
#include "Math_Point2D.h"

struct lua_State;
class LuaScript;

namespace Core {
class File;
}

namespace Collision2D {

class DynamicObject;
class TMAP_C;

// A collision object made of a regular grid of square cells, each free or
// used, a used cell pointing at one of the map's animated tiles. It lives in
// a collision layer beside the dynamic objects and is tested against each of
// them every step, by the object's bounding rectangles or by its hot spots;
// what it finds goes into the object's result store as one tile-map result
// with an entry per cell. Its grid and tiles come from an information file.
//
// Cell coordinates: column = truncate((x - position.x) / Dimension), row =
// truncate((y - position.y) / Dimension), with the position in its stored
// form (handed over minus the centre); rows grow with y. A map without rows,
// columns or cells, or with a Dimension of 0, holds no point: it finds
// nothing, and every lookup of a point's cell answers "no cell".
class TileMap final : public Core::Base, public MainCollisionObject {
 public:
  // What an information file or a record may claim. Width and Height, the
  // Dimension times the columns or rows, must fit an int32 too. A step finds
  // at most four sides' worth of cells per map and object, which the result
  // records' own bound on entries covers (TMAP_C::MaximumLoadedEntries).
  static constexpr std::int32_t MaximumSide = 1024;
  static constexpr std::int32_t MaximumCells = MaximumSide * MaximumSide;
  static constexpr std::int32_t MaximumTiles = 4096;
  static constexpr std::int32_t MaximumFrames = 1024;
  static constexpr std::int32_t MaximumUsedCells = MaximumCells;
  // Kind, counter, id, local rectangle, position, Z, then six int32 sizes.
  static constexpr int HeadFileBytes = 4 + 4 + 4 + 16 + 8 + 1 + 6 * 4;
  // A cell's tile index and used flag.
  static constexpr int CellFileBytes = 4 + 1;

  // Sides of a cell an entry reports (its collision side) and the normals
  // that go with them; 0 is a hot spot resting in a cell. The diagonal sides
  // are the corners a hot spot passes exactly.
  enum Side : std::int32_t {
    RestingSide = 0,
    RightSide = 1,
    LeftSide = 2,
    TopSide = 3,
    AboveRightSide = 4,
    AboveLeftSide = 5,
    BottomSide = 6,
    BelowRightSide = 7,
    BelowLeftSide = 8,
  };

  // How far ReadInformation got. Whole: the file was read to its last cell.
  // EndedEarly: the text ran out first; what was read stays, the rest is as
  // the header made it. Refused: a count beyond the bounds above; a header
  // count leaves the map as it was, a frame or used-cell count leaves the
  // rest as the header made it. NotOpened: the map is unchanged.
  enum class ReadOutcome { NotOpened, Refused, EndedEarly, Whole };

  // The collision engine's Clear starts the numbering again at 1.
  static void ResetIdCounter();
  static std::int32_t GetIdCounter();

  // Kind 6, the next running id, Z 0, no sizes, no tiles, no cells.
  TileMap();
  // For a cloned game object: a new running id; the source's sizes, Z,
  // rectangle, position, centre and owner; as many tiles, all default, and
  // all cells free. Slot 0 until a layer takes it.
  TileMap(const TileMap& source);
  TileMap& operator=(const TileMap&) = delete;
  ~TileMap() = default;

  // A map read from its record without taking a running id (the record sets
  // the counter); null, with the stream failed, for a bad record.
  static std::unique_ptr<TileMap> Read(Core::File& file);

  virtual LuaScript* GetScript();
  virtual int VovoToLua(lua_State* L);

  std::int32_t GetId() const { return id; }
  // The layer slot, which the ids of results carry.
  std::int32_t GetIndex() const { return index; }
  void SetIndex(std::int32_t slot) { index = slot; }
  // Slot + the tile-map base, the map's Z and the layer's number.
  CollisionId GetCollisionId(std::uint8_t layerNumber) const;

  // position = p - centre.
  void SetPosition(const Math::Point2D& p);
  // Stores c and moves the stored position by (old centre - c), so the map
  // stays where it was handed.
  void SetCenter(const Math::Point2D& c);
  // The centre alone, for a load: the record keeps the position less the
  // centre but not the centre.
  void RestoreCenter(const Math::Point2D& c) { center = c; }
  const Math::Point2D& GetPosition() const { return position; }
  const Math::Point2D& GetCenter() const { return center; }
  // Stored as given: at 255 the map meets no dynamic object.
  void SetZCollision(std::uint8_t z) { zCollision = z; }
  std::uint8_t GetZCollision() const { return zCollision; }
  // The local rectangle, relative to the position.
  void SetBoundingRectangle(const QelRect& rectangle) { localRectangle = rectangle; }
  QelRect GetBoundingRectangle() const { return localRectangle; }
  // The world rectangle until the next Update recomputes it.
  void SetCurrentBoundingRectangle(const QelRect& rectangle) { worldRectangle = rectangle; }
  QelRect GetCurrentBoundingRectangle() const { return worldRectangle; }

  std::int32_t GetDimension() const { return dimension; }
  std::int32_t GetWidth() const { return width; }
  std::int32_t GetHeight() const { return height; }
  std::int32_t GetNumberOfRows() const { return numberOfRows; }
  std::int32_t GetNumberOfColumns() const { return numberOfColumns; }
  std::int32_t GetTileCount() const { return tileCount; }
  // Null outside 0 .. count - 1.
  Tile* GetTile(std::int32_t tile);
  const Tile* GetTile(std::int32_t tile) const;
  // Null outside the map, or when it has no cells.
  Cell* GetCell(std::int32_t column, std::int32_t row);
  const Cell* GetCell(std::int32_t column, std::int32_t row) const;
  bool GetCellUsed(std::int32_t column, std::int32_t row) const;

  // The step's update, before the broad phase: every activated tile of more
  // than one frame animates, and the world rectangle follows the position.
  void Update(float dt);

  // The map's part of the layer step for one dynamic object, which the layer
  // asks only when the object collides with the map's Z and its swept
  // rectangle overlaps the map's world rectangle. Entries go into the
  // object's current tile-map result; when any was added the result takes
  // this map's id and owner and is committed. True when it was.
  bool TestObject(DynamicObject& object, std::uint8_t layerNumber);

  // The tile id of the neighbour of the cell holding p in `direction`: 1
  // above, 2 below, 3 left, 4 right, 5 above right, 6 below right, 7 above
  // left, 8 below left. Tile::NoId when that cell lies outside the map or is
  // free, or the direction is none of these.
  std::uint8_t GetCollidedCellId(const Math::Point2D& p, std::int32_t direction) const;
  // The tile ids of the used cells along sides of the object's current
  // rectangle: 1 top row, 2 bottom row (columns left to right), 3 left
  // column, 4 right column (rows bottom to top); 5 top row, right column and
  // the top-right cell once more; 6 bottom, right, bottom-right; 7 top, left,
  // top-left; 8 bottom, left, bottom-left. Cells outside the map are skipped.
  void GetCollidedCellsIDWithBoundingRectangle(const DynamicObject& object, std::int32_t direction,
                                               std::vector<std::uint8_t>& out) const;
  // For each hot spot of the object's current frame, at its current pose and
  // in frame order, GetCollidedCellId of it when that is not Tile::NoId.
  void GetCollidedCellsIDWithHotSpots(const DynamicObject& object, std::int32_t direction,
                                      std::vector<std::uint8_t>& out) const;

  // Fills the map from a tile-map information file (an engine path). Only a
  // regular file inside the game's Resources folder is opened.
  ReadOutcome ReadInformation(const Core::String& path);
  // The same from the file's text. A carriage return before a line feed is
  // dropped first, so a CRLF file reads as an LF one.
  ReadOutcome ReadInformationText(std::string_view text);

  // int32 kind; int32 the running counter; int32 id; local rectangle;
  // position; u8 Z; int32 Dimension, Width, Height, NumberOfRows,
  // NumberOfColumns, tile count; each tile's record; then column by column,
  // row by row, int32 tile index and u8 used. Neither the centre nor the
  // world rectangle is on file.
  void Save(Core::File& file) const;
  // Reading sets the running counter. Counts within the bounds above and the
  // bytes left, every cell's tile index within -1 .. tile count - 1, sizes
  // not negative and Width and Height within an int32, the kind 6; anything
  // else, or a short record, fails the stream and changes nothing.
  bool Load(Core::File& file);

  // Which of the map's own rules is broken, for tests and fuzzing: the cells
  // are rows x columns, each pointing at the tile its index names; each
  // tile's frame arrays and current frame agree with its count. Null when
  // none is.
  const char* BrokenRule() const;

 private:
  struct Unnumbered {};
  explicit TileMap(Unnumbered);

  // The record's settings and sizes of `source`: rectangle, position, Z,
  // Dimension, Width, Height, rows, columns and tile count.
  void TakeSettings(const TileMap& source);
  // Step 3 of the reader: the sizes, default tiles and free cells.
  void Build(std::int32_t columns, std::int32_t rows, std::int32_t cellSize, std::int32_t tiles);
  // The cells exist (rows x columns of them, none of the counts 0).
  bool HasCells() const;
  // Points can be told their cells: there are cells and a Dimension.
  bool CanLocate() const;
  // Cell coordinates of world values, unclamped but held far inside int32.
  std::int32_t ColumnOf(float x) const;
  std::int32_t RowOf(float y) const;
  // Null unless the cell lies inside the map and is used.
  const Cell* UsedCell(std::int32_t column, std::int32_t row) const;

  bool TestBoundingRectangle(DynamicObject& object, TMAP_C& result) const;
  bool TestHotSpots(DynamicObject& object, TMAP_C& result) const;

  PoolVector<Tile> tiles;
  QelRect worldRectangle;
  std::int32_t id = 0;
  QelRect localRectangle;
  Math::Point2D position;
  Math::Point2D center;
  std::uint8_t zCollision = 0;
  std::int32_t dimension = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t numberOfRows = 0;
  std::int32_t numberOfColumns = 0;
  std::int32_t tileCount = 0;
  // Column by column: cell (c, r) is cells[c * rows + r].
  PoolVector<Cell> cells;
  // Not on file: the layer sets it when it stores or reads the map.
  std::int32_t index = 0;
};

}  // namespace Collision2D
