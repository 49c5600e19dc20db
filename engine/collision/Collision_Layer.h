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
#include "Collision_StaticIndex.h"
#include "Collision_StaticCollisionCircle.h"
#include "Collision_StaticCollisionLineSegment.h"
#include "Collision_TileMap.h"
#include "Core_Base.h"
#include "Core_Bounds.h"
#include "Core_Report.h"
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
  // side rather than every pair of it tested: the game's own cells hold at
  // most 25.
  static constexpr std::int32_t SweptCellObjects = 32;
  // A cell of more objects than this reads each of them once before it
  // pairs them.
  static constexpr std::int32_t ReadCellObjects = 8;
  // A moved object whose cells' statics lists hold more entries than this
  // finds the statics near it through the layer's index; one whose lists
  // hold fewer walks them whole, each static's sweep passing by itself what
  // it cannot meet, which costs less than the index for a few.
  static constexpr std::int32_t WalkedStaticsEntries = 16;

  // The layer's step: refresh, grid, candidate pairs, pair tests, static
  // tests, commit. `dt` is for the tile maps' update. The engine's step runs
  // it in three parts so that its layers share one set of crowd shares:
  // FindPairs notes in `shares` the crowded pairs the layer's objects make;
  // once every layer has, TestPairsFound hands on and tests what the shares
  // serve and notes the demands of the objects near many statics; once
  // every layer has and the statics are settled, TestStaticsFound sweeps
  // what the shares serve, tests the tile maps and commits. What a crowd
  // leaves untested is said once a layer.
  void FindPairs(float dt, CrowdShares& shares);
  void TestPairsFound(CrowdShares& shares);
  // Notes the demand of every object near Core::CrowdedStatics statics or
  // more again, counted whole, when the shares ask for it.
  void NoteWholeStaticDemands(CrowdShares& shares);
  void TestStaticsFound(CrowdShares& shares);
  // All three, with shares of the layer's own.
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
  // the other becomes, and, once every cell is paired, whether both objects
  // overlap Core::CrowdedPairs others or more.
  struct FoundPair {
    std::int32_t owner;
    std::int32_t other;
    bool crowded;
  };
  // An object of a cell as its pairing reads it: its extent along a swept
  // cell's axis and across it, its rectangle, and what deciding whether it
  // meets another asks, in `flags`.
  struct SweepEntry {
    static constexpr std::uint8_t Moved = 1;
    static constexpr std::uint8_t UpdatesOnIdle = 2;
    // Its can-collide flag for the depth of the cell's first entry, which
    // most of a crowd share, read once rather than at every meeting.
    static constexpr std::uint8_t CollidesWithFirstZ = 4;
    // Its cell range starts at the cell's column, at its row.
    static constexpr std::uint8_t FirstColumn = 8;
    static constexpr std::uint8_t FirstRow = 16;
    // Its rectangle is well formed (no side past the opposite one, no
    // side without a number).
    static constexpr std::uint8_t WellFormed = 32;
    float low;
    float high;
    float acrossLow;
    float acrossHigh;
    Sides swept;
    const DynamicObject* object;
    std::int32_t slot;
    std::uint8_t z;
    std::uint8_t flags;
    bool Owns() const { return (flags & (Moved | UpdatesOnIdle)) != 0; }
  };
  // A pair a swept cell finds, with where a sweep testing each entry against
  // every later one it overlaps along the axis meets it: the earlier entry's
  // place in the sweep's order, then the later one's.
  struct SweptPair {
    std::uint64_t order;
    FoundPair pair;
  };
  // How an object is tested against the statics of its cells this step.
  enum class StaticsWalk : std::uint8_t { None, Near, Whole };
  struct StaticsAsk {
    // The entries of its cells' statics lists, and, for a crowded object,
    // the statics it asks for.
    std::int32_t listed = 0;
    std::int32_t demand = 0;
    StaticsWalk walk = StaticsWalk::None;
    // Near Core::CrowdedStatics statics or more.
    bool crowded = false;
  };

  // Whether the object may own a pair, or a test against statics: it moved
  // or updates on idle.
  static bool CanOwnPairs(const DynamicObject& object) { return object.HasMoved() || object.GetUpdateOnIdle(); }

  void RefreshObjects();
  void EnterDynamicObjects();
  void CollectPairs(const CrowdShares& shares);
  void PairCell(const IdList& cell, std::int32_t column, std::int32_t row);
  void SweepCell(const IdList& cell, std::int32_t column, std::int32_t row, const CrowdShares& shares);
  // Walks a swept cell's open list down from entry `k`, closing the entries
  // that end before the arrival starts along the axis and calling
  // meet(k, earlier, entry) for each other one while it answers true;
  // answers where it stopped (0 once the whole list is walked).
  template <typename Meet>
  std::size_t WalkOpen(std::vector<std::int32_t>& open, std::size_t k, float arrivingLow, Meet&& meet);
  // A swept cell's arrival meeting the entries of one of its open lists.
  void MeetOpen(std::int32_t arrival, std::vector<std::int32_t>& open, const CrowdShares& shares);
  void MeetCrowded(std::int32_t arrival, std::vector<std::int32_t>& open, const CrowdShares& shares);
  // What the pairing of cell (column, row) reads of an object, its extent
  // along x when `alongX`, else along y.
  SweepEntry ReadEntry(std::int32_t slot, std::int32_t column, std::int32_t row, bool alongX) const;
  // The slot of the pair's owner when two entries make a pair, or 0: the
  // lower slot's entry first, or, in a swept cell, the earlier entry and
  // the arriving one in either order.
  static std::int32_t MeetingOwnerSlot(const SweepEntry& lower, const SweepEntry& upper, bool alongKnown,
                                       std::uint8_t firstZ);
  static std::int32_t SweptMeetingOwnerSlot(const SweepEntry& earlier, const SweepEntry& arriving,
                                            std::uint8_t firstZ);
  void KeepSweptPair(const SweptPair& pair, bool bothCrowded, const CrowdShares& shares);
  // Whether the pairs of crowded objects listed so far, in this layer and
  // noted by those before, fill their share.
  bool CrowdedShareFilled(const CrowdShares& shares) const;
  void HandOnPairs(CrowdShares& shares);
  void TestPairs();
  void NoteStaticDemands(CrowdShares& shares);
  // The statics the object's walk tests, each once however many of its
  // cells list it, counted up to `most`.
  std::int32_t CountStatics(DynamicObject& object, StaticsWalk walk, std::int32_t most) const;
  void TestStatics(std::int32_t slot, DynamicObject& object, CrowdShares& shares);
  // True when `left` ran out before the statics did.
  bool WalkWholeCells(DynamicObject& object, std::int32_t left);
  bool WalkNearStatics(DynamicObject& object, std::int32_t left);
  bool LastSweptStaticIsApart(const DynamicObject& object) const;
  void MarkWholeCells(const DynamicObject& object);
  void TestTileMaps();
  void ClearTestedMarks();
  void CommitPoses();
  void SayCrowdLeftPairs(const CrowdShares::Bounds& bounds);
  void SayCrowdLeftStatics(const CrowdShares::Bounds& bounds);
  // Says the layer's line of what a crowd left, once: `line` makes its
  // text only when it is said.
  template <typename Line>
  void SayCrowdLeftOnce(bool& said, Line&& line) {
    if (said) return;
    said = true;
    Core::Report(Core::String("Collision layer " + std::to_string(layerNumber) + ": " + line()));
  }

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
  // A swept cell's entries still open along its axis, by owning a pair or
  // not and crowded or not (OpenList in Collision_BroadPhase.cpp).
  std::vector<std::int32_t> openEntries[4];
  // The entries the arrival made crowded, until it has met the crowded ones.
  std::vector<std::int32_t> madeCrowded;
  std::vector<SweptPair> sweptPairs;
  // The arrival's pairs with crowded entries, until its own count is known:
  // the entry met and the pair's owner.
  struct ArrivalPair {
    std::int32_t earlier;
    std::int32_t owner;
  };
  std::vector<ArrivalPair> arrivalPairs;
  std::uint8_t sweepFirstZ = 0;
  // Pairs of crowded objects the step found past any share of them it could
  // serve, counted but not listed; and those of crowded objects listed.
  std::int64_t droppedPairs = 0;
  std::int64_t keptCrowdedPairs = 0;
  // By slot, this step's overlaps of each object (past Core::CrowdedPairs
  // only as far as the sweep went), and what it asks of the statics.
  std::vector<std::int32_t> pairCounts;
  std::vector<StaticsAsk> staticsAsks;
  // The slots this step's asks name.
  std::vector<std::int32_t> staticsAskers;
  // The last object tested against the statics in a step, whose marks the
  // step leaves on them.
  std::int32_t lastStaticsSlot = 0;
  StaticIndex staticIndex;
  std::vector<std::int32_t> nearPositions;
  // The statics the last object swept marked; a shape that came into the
  // layer marked (added, copied or read) is not listed, and every mark is
  // cleared then.
  std::vector<std::int32_t> markedCircles;
  std::vector<std::int32_t> markedLineSegments;
  bool marksListed = false;
  // A crowd left pairs out in the step, in the swept cell being paired.
  bool crowdLeftPairs = false;
  bool cellLeftPairs = false;
  bool crowdPairsSaid = false;
  bool crowdStaticsSaid = false;
};

}  // namespace Collision2D
