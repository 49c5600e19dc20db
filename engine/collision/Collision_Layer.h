#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Collision_CollisionGrid.h"
#include "Collision_CollisionId.h"
#include "Collision_CrowdShares.h"
#include "Collision_DynamicObject.h"
#include "Collision_QelRect.h"
#include "Collision_SlotArray.h"
#include "Collision_StaticCollisionCircle.h"
#include "Collision_StaticCollisionLineSegment.h"
#include "Collision_TileMap.h"
#include "Core_Base.h"
#include "Core_Bounds.h"
#include "Math_Point2D.h"

struct lua_State;
class LuaScript;

namespace Core {
class File;
}

namespace Vantrel {
class GameObject;
}

namespace Collision2D {

// The collision objects of one framework layer and their broad phase. Objects
// of one layer meet only each other. Static shapes are entered into the grid
// cells they touch once, when they are added; dynamic objects are entered
// anew every step, paired through the cells they share and handed to the
// narrow-phase tests, whose results stay in each object's result store until
// its next refresh. Tile maps are in no grid cell: every live dynamic object
// is offered to every tile map of the layer each step.
class CollisionLayer final : public Core::Base {
 public:
  static constexpr std::int32_t InitialDynamicCapacity = 25;
  static constexpr std::int32_t DynamicGrowthStep = 25;
  static constexpr std::int32_t InitialStaticCapacity = 10;
  static constexpr std::int32_t StaticGrowthStep = 10;
  // The last slot of each kind whose slot plus base stays inside the kind's
  // id range; the static shapes' are bounds a script meets (Core_Bounds.h).
  static constexpr std::int32_t LastDynamicSlot = 65535 - DynamicObjectIdBase;
  static constexpr std::int32_t LastStaticCircleSlot = Core::LastStaticCircleSlot;
  static_assert(LastStaticCircleSlot == StaticLineSegmentIdBase - StaticCircleIdBase - 1);
  static constexpr std::int32_t LastStaticLineSegmentSlot = Core::LastStaticLineSegmentSlot;
  static_assert(LastStaticLineSegmentSlot == ReservedIdBase - StaticLineSegmentIdBase - 1);
  static constexpr std::int32_t LastTileMapSlot = DynamicObjectIdBase - TileMapIdBase - 1;
  // Four empty lists, four capacity-and-next pairs, the two layer numbers,
  // the rectangle, the point and a grid without cells.
  static constexpr int MinimumFileBytes = 4 * 4 + 4 * 8 + 2 + 16 + 8 + 28;

  // The number the next layer made takes; the engine's Clear sets it to 0.
  static std::uint8_t GetLayerNumberCounter();
  static void ResetLayerNumberCounter();

  // Takes the next layer number; the default grid; empty arrays of the initial capacities.
  CollisionLayer();
  // A layer read from `file` (number, arrays and grid from the record); on a
  // bad record the stream is failed and the layer holds nothing.
  explicit CollisionLayer(Core::File& file);
  CollisionLayer(const CollisionLayer&) = delete;
  CollisionLayer& operator=(const CollisionLayer&) = delete;
  ~CollisionLayer() = default;

  virtual LuaScript* GetScript();
  virtual int VovoToLua(lua_State* L);

  std::uint8_t GetLayerNumber() const { return layerNumber; }
  const CollisionGrid& GetGrid() const { return grid; }
  // Builds new empty cells: static shapes added before are no longer found
  // by the broad phase, so the grid is set before any object is added.
  void SetGrid(Math::Point2D origin, std::int32_t width, std::int32_t height, std::int32_t rows,
               std::int32_t columns, std::int32_t cellSize);
  // The engine's grid setter: cell at least 50, rows and columns from the area.
  void SetGridForArea(Math::Point2D origin, std::int32_t width, std::int32_t height, std::int32_t cellSize);

  // Stores the object by its kind code and returns its id, whose Z is the
  // object's now. A dynamic object takes the first emptied slot, else the
  // next, learns its slot and takes `position`; a static shape takes the next
  // slot of its kind and is entered into the grid (`position` unused); a tile
  // map takes the next slot, learns it and takes `position`. Other kinds, and
  // a kind whose slots are used up, give 0: the object is then not taken and
  // stays the caller's.
  CollisionId AddObject(MainCollisionObject* object, const Math::Point2D& position);
  // A copy of the object named by `indexWithBase` in a new slot of its kind;
  // a dynamic or tile-map copy takes `position` and `owner`. 0 when the index
  // names no object or the kind's slots are used up.
  CollisionId CloneObject(std::int32_t indexWithBase, const Math::Point2D& position, Vantrel::GameObject* owner);

  // Delete the object and list its slot as emptied; an empty slot is left
  // alone. A removed static's slot stays in the cells; the step skips it.
  void RemoveDynamicObject(std::int32_t slot);
  void RemoveStaticCircle(std::int32_t slot);
  void RemoveStaticLineSegment(std::int32_t slot);
  void RemoveTileMap(std::int32_t slot);
  // Delete every static of the kind and give up its array; the cells forget
  // the kind's slots, so statics added later start afresh from slot 1.
  void RemoveAllStaticCircles();
  void RemoveAllStaticLineSegments();

  // A cell holding more dynamic objects than this is swept along its wider
  // side, each object tested against its nearest neighbours there, rather
  // than every pair of it tested: the game's own cells hold at most 25.
  static constexpr std::int32_t SweptCellObjects = 32;

  // The layer's step: refresh, grid, candidate pairs, pair tests, static
  // tests, commit. `dt` is for the tile maps' update. The engine's step runs
  // it in two halves so that its layers share one set of crowd shares:
  // FindPairs notes in `shares` the pairs and the sweeps against statics
  // the layer's objects ask for, and, once every layer has and the shares
  // are settled, TestFound hands on and sweeps what they serve. What a
  // crowd leaves untested is said once a layer.
  void FindPairs(float dt, CrowdShares& shares);
  void TestFound(CrowdShares& shares);
  // Both halves, with shares of the layer's own.
  void Update(float dt);

  // Null for slot 0, empty slots and slots beyond the arrays.
  DynamicObject* GetDynamicObject(std::int32_t slot) const { return dynamicObjects.Get(slot); }
  StaticCollisionCircle* GetStaticCircle(std::int32_t slot) const { return staticCircles.Get(slot); }
  StaticCollisionLineSegment* GetStaticLineSegment(std::int32_t slot) const { return staticLineSegments.Get(slot); }
  TileMap* GetTileMap(std::int32_t slot) const { return tileMaps.Get(slot); }
  // The next slot of each kind: one more than the highest slot ever filled.
  std::int32_t GetDynamicObjectsNumber() const { return dynamicObjects.GetNext(); }
  std::int32_t GetCirclesNumber() const { return staticCircles.GetNext(); }
  std::int32_t GetLineSegmentsNumber() const { return staticLineSegments.GetNext(); }
  std::int32_t GetTileMapsNumber() const { return tileMaps.GetNext(); }
  std::int32_t GetDynamicCapacity() const { return dynamicObjects.GetCapacity(); }
  std::int32_t GetCirclesCapacity() const { return staticCircles.GetCapacity(); }
  std::int32_t GetLineSegmentsCapacity() const { return staticLineSegments.GetCapacity(); }
  std::int32_t GetTileMapsCapacity() const { return tileMaps.GetCapacity(); }

  // Checks the layer's structure against the rules its operations keep, for
  // tests and fuzzing (cheap enough to run after every step): each kind's
  // slot array and emptied-slot list; every object of the kind its array
  // holds, a dynamic object knowing its slot, its candidate count within its
  // capacity and every result pool holding the record at its used count; a
  // tile map knowing its slot and keeping its own rules; the grid's cells all
  // there, each list within its capacity and naming slots below its kind's
  // next slot. False at the first broken rule, described in `reason` when
  // given.
  bool Validate(std::string* reason = nullptr) const;

  // The layer record: four emptied-slot lists; each kind's capacity, next
  // slot and records; the two layer numbers; rectangle; point; grid.
  void Save(Core::File& file) const;
  // Replaces the layer with the record read; reading the numbers sets the
  // layer-number counter too. A bad or short record returns false and leaves
  // the layer as it was.
  bool Load(Core::File& file);

 private:
  struct Unnumbered {};
  // No number taken, no grid cells: what a record is read into.
  explicit CollisionLayer(Unnumbered) {}
  CollisionLayer& operator=(CollisionLayer&&) = default;

  CollisionId StoreDynamicObject(DynamicObject* object, const Math::Point2D& position);
  CollisionId StoreTileMap(TileMap* map, const Math::Point2D& position);
  template <typename Shape>
  CollisionId StoreStatic(SlotArray<Shape>& array, Shape* shape, std::int32_t base);
  CollisionId CloneDynamicObject(std::int32_t slot, const Math::Point2D& position, Vantrel::GameObject* owner);
  CollisionId CloneTileMap(std::int32_t slot, const Math::Point2D& position, Vantrel::GameObject* owner);
  template <typename Shape>
  CollisionId CloneStatic(SlotArray<Shape>& array, std::int32_t slot, std::int32_t base);
  // The cells of the grid that the shape in `slot` touches list the slot.
  void EnterStaticShape(std::int32_t slot, const StaticCollisionCircle& circle);
  void EnterStaticShape(std::int32_t slot, const StaticCollisionLineSegment& segment);
  void ForgetStatics(IdList GridCell::*list);

  // `counter` receives the layer-number counter the record carries.
  bool ReadRecord(Core::File& file, std::uint8_t& counter);
  bool CellsNameKnownSlots() const;

  // A pair the step finds in the grid's cells: the object whose candidate
  // the other becomes, and, once every cell is paired, how crowded the
  // pair is.
  struct FoundPair {
    std::int32_t owner;
    std::int32_t other;
    std::int32_t crowding;
  };
  // An object of a swept cell: its extent along the cell's axis, and
  // whether it may own a pair.
  struct SweepEntry {
    float low;
    float high;
    DynamicObject* object;
    std::int32_t slot;
    bool owns;
  };

  void RefreshObjects();
  void EnterDynamicObjects(CrowdShares& shares);
  void CollectPairs();
  void PairCell(const IdList& cell, std::int32_t column, std::int32_t row);
  void SweepCell(const IdList& cell, std::int32_t column, std::int32_t row);
  // Whether the two make a pair the step finds: one found is counted for
  // both objects and listed in foundPairs with its owner first; one either
  // object has no room left for, taking part in its most pairs already, is
  // Crowded.
  enum class Finding : std::uint8_t { None, Found, Crowded };
  Finding FindPair(std::int32_t lowerSlot, DynamicObject& lower, std::int32_t upperSlot, DynamicObject& upper,
                   std::int32_t column, std::int32_t row);
  void HandOnPairs(CrowdShares& shares);
  void TestPairs();
  void TestStatics(std::int32_t slot, DynamicObject& object, CrowdShares& shares);
  void TestTileMaps();
  void ClearTestedMarks();
  void CommitPoses();
  void SayCrowdLeftPairs();
  void SayCrowdLeftStatics();

  SlotArray<DynamicObject> dynamicObjects{InitialDynamicCapacity, DynamicGrowthStep, LastDynamicSlot};
  SlotArray<StaticCollisionCircle> staticCircles{InitialStaticCapacity, StaticGrowthStep, LastStaticCircleSlot};
  SlotArray<StaticCollisionLineSegment> staticLineSegments{InitialStaticCapacity, StaticGrowthStep,
                                                           LastStaticLineSegmentSlot};
  SlotArray<TileMap> tileMaps{InitialStaticCapacity, StaticGrowthStep, LastTileMapSlot};
  std::uint8_t layerNumber = 0;
  // Kept and saved with the layer; nothing reads or sets them.
  QelRect rectangle;
  Math::Point2D point;
  CollisionGrid grid;

  // Not on file: what one step finds and spends, and the lines said once a
  // layer.
  CrowdShares ownShares;
  std::vector<FoundPair> foundPairs;
  std::vector<SweepEntry> sweepEntries;
  // By slot, this step's pairs of each object, and its entries in the
  // statics lists of its cells.
  std::vector<std::int32_t> pairCounts;
  std::vector<std::int32_t> staticDemands;
  // The statics the last object swept marked; a shape that came into the
  // layer marked (added, copied or read) is not listed, and every mark is
  // cleared then.
  std::vector<std::int32_t> markedCircles;
  std::vector<std::int32_t> markedLineSegments;
  bool marksListed = false;
  bool crowdLeftPairs = false;
  bool crowdPairsSaid = false;
  bool crowdStaticsSaid = false;
};

}  // namespace Collision2D
