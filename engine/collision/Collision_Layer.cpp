// The layer's objects: slots, ids, copies, removal and the layer record. The
// grid entry of static shapes and the step are in Collision_BroadPhase.cpp.
#include "Collision_Layer.h"

#include <memory>
#include <string>

#include "Collision_ResultPool.h"
#include "Core_File.h"
#include "Math_Geometry2D.h"

namespace Collision2D {

namespace {

// The number the next layer takes; one byte, as ids carry it.
std::uint8_t layerNumberCounter = 0;

// Every id of `list` names a slot in 1 .. next - 1.
bool ListsKnownSlots(const IdList& list, std::int32_t next) {
  // Slots are counted from 1, as 0 stands for "no slot". With `next` at 4, ids 1 to 3 pass and 0
  // or 4 fail. Only the range is tested, not whether the slot still holds an object.
  for (std::int32_t k = 0; k < list.GetCount(); ++k) {
    if (list[k] < 1 || list[k] >= next) return false;
  }
  return true;
}

template <typename Shape>
std::unique_ptr<Shape> ReadStaticShape(Core::File& file) {
  // A shape whose Load fails is destroyed here and the caller gets null.
  auto shape = std::make_unique<Shape>();
  if (!shape->Load(file)) return nullptr;
  return shape;
}

}  // namespace

std::uint8_t CollisionLayer::GetLayerNumberCounter() { return layerNumberCounter; }

// Layers that exist keep their numbers; the next one created takes 0 again.
void CollisionLayer::ResetLayerNumberCounter() { layerNumberCounter = 0; }

// The layer takes the counter's present value and moves it on by one; being one byte, the counter
// goes from 255 back to 0.
CollisionLayer::CollisionLayer() : layerNumber(layerNumberCounter++) { grid.InitializeDefault(); }

// The result of Load cannot be returned from here, so a caller learns of a failure from the file,
// which Load marks as failed.
CollisionLayer::CollisionLayer(Core::File& file) : CollisionLayer(Unnumbered{}) { Load(file); }

LuaScript* CollisionLayer::GetScript() { return nullptr; }

int CollisionLayer::VovoToLua(lua_State* L) {
  Math::PushGeometryToLua(L, this, "CollisionLayer");
  return 1;
}

// StoreStatic enters a shape in the grid once, when it is added, and nothing here enters stored
// shapes again, so the grid should be set before statics are added.
void CollisionLayer::SetGrid(Math::Point2D origin, std::int32_t width, std::int32_t height, std::int32_t rows,
                             std::int32_t columns, std::int32_t cellSize) {
  grid.Initialize(origin, width, height, rows, columns, cellSize);
  staticIndex.Invalidate();
}

void CollisionLayer::SetGridForArea(Math::Point2D origin, std::int32_t width, std::int32_t height,
                                    std::int32_t cellSize) {
  grid.InitializeForArea(origin, width, height, cellSize);
  staticIndex.Invalidate();
}

// The object's kind picks the array and makes the cast valid. On success the layer owns the
// object; on 0 (null object, unknown kind or no slot left) nothing was taken and the pointer is
// still the caller's. Static shapes ignore `position` and stay where their own coordinates put
// them.
CollisionId CollisionLayer::AddObject(MainCollisionObject* object, const Math::Point2D& position) {
  if (!object) return 0;
  switch (object->GetType()) {
    case MainCollisionObject::DynamicObjectKind:
      return StoreDynamicObject(static_cast<DynamicObject*>(object), position);
    case MainCollisionObject::StaticCircleKind:
      return StoreStatic(staticCircles, static_cast<StaticCollisionCircle*>(object), StaticCircleIdBase);
    case MainCollisionObject::StaticLineSegmentKind:
      return StoreStatic(staticLineSegments, static_cast<StaticCollisionLineSegment*>(object),
                         StaticLineSegmentIdBase);
    case MainCollisionObject::TileMapKind:
      return StoreTileMap(static_cast<TileMap*>(object), position);
    default:
      return 0;
  }
}

CollisionId CollisionLayer::StoreDynamicObject(DynamicObject* object, const Math::Point2D& position) {
  // True lets a slot emptied by a removal be taken again; the other three arrays pass false.
  const std::int32_t slot = dynamicObjects.Reserve(true);
  if (slot == 0) return 0;
  // The object must carry its own slot number, because both ReadRecord and Validate reject one
  // whose index differs from the slot it sits in.
  object->SetIndex(slot);
  object->SetPosition(position);
  dynamicObjects.Put(slot, std::unique_ptr<DynamicObject>(object));
  return EncodeCollisionId(slot + DynamicObjectIdBase, layerNumber, object->GetZCollision());
}

// Emptied tile-map slots are listed for the record but never taken again.
CollisionId CollisionLayer::StoreTileMap(TileMap* map, const Math::Point2D& position) {
  const std::int32_t slot = tileMaps.Reserve(false);
  if (slot == 0) return 0;
  map->SetIndex(slot);
  map->SetPosition(position);
  tileMaps.Put(slot, std::unique_ptr<TileMap>(map));
  return map->GetCollisionId(layerNumber);
}

template <typename Shape>
CollisionId CollisionLayer::StoreStatic(SlotArray<Shape>& array, Shape* shape, std::int32_t base) {
  // Emptied slots are not reused: removing one static leaves its number in the cells' lists, and a
  // new shape in that slot would be found in the old one's cells.
  const std::int32_t slot = array.Reserve(false);
  if (slot == 0) return 0;
  array.Put(slot, std::unique_ptr<Shape>(shape));
  // `shape` is still valid after Put, since only the ownership moved into the array, not the
  // object.
  EnterStaticShape(slot, *shape);
  staticIndex.Invalidate();
  marksListed = false;
  return EncodeCollisionId(slot + base, layerNumber, shape->GetZCollision());
}

// `indexWithBase` is a slot plus the base of its kind, so the circle in slot 3 is passed as
// StaticCircleIdBase + 3. The copy goes into this same layer. `position` and `owner` matter only
// for dynamic objects and tile maps; a cloned static lies exactly over its source. An empty slot,
// a full array or an unknown kind gives 0.
CollisionId CollisionLayer::CloneObject(std::int32_t indexWithBase, const Math::Point2D& position,
                                        Vantrel::GameObject* owner) {
  const CollisionSlot target = LocateCollisionSlot(indexWithBase);
  switch (target.kind) {
    case MainCollisionObject::DynamicObjectKind:
      return CloneDynamicObject(target.slot, position, owner);
    case MainCollisionObject::StaticCircleKind:
      return CloneStatic(staticCircles, target.slot, StaticCircleIdBase);
    case MainCollisionObject::StaticLineSegmentKind:
      return CloneStatic(staticLineSegments, target.slot, StaticLineSegmentIdBase);
    case MainCollisionObject::TileMapKind:
      return CloneTileMap(target.slot, position, owner);
    default:
      return 0;
  }
}

CollisionId CollisionLayer::CloneDynamicObject(std::int32_t slot, const Math::Point2D& position,
                                               Vantrel::GameObject* owner) {
  const DynamicObject* source = dynamicObjects.Get(slot);
  // Room is checked before the copy is made because StoreDynamicObject does not take ownership
  // when it returns 0, and the copy would then leak. The argument must match the one
  // StoreDynamicObject passes to Reserve.
  if (!source || !dynamicObjects.CanReserve(true)) return 0;
  DynamicObject* copy = source->Clone();
  copy->SetOwner(owner);
  return StoreDynamicObject(copy, position);
}

CollisionId CollisionLayer::CloneTileMap(std::int32_t slot, const Math::Point2D& position,
                                         Vantrel::GameObject* owner) {
  const TileMap* source = tileMaps.Get(slot);
  // Checked first: a copy takes a running id.
  if (!source || !tileMaps.CanReserve(false)) return 0;
  auto* copy = new TileMap(*source);
  copy->SetOwner(owner);
  return StoreTileMap(copy, position);
}

template <typename Shape>
CollisionId CollisionLayer::CloneStatic(SlotArray<Shape>& array, std::int32_t slot, std::int32_t base) {
  const Shape* source = array.Get(slot);
  // Checked first: a copy takes a running id of its class.
  if (!source || !array.CanReserve(false)) return 0;
  return StoreStatic(array, new Shape(*source), base);
}

// The grid needs no update here, as the cells' dynamic lists are rebuilt every step and the static
// index does not depend on dynamic objects.
void CollisionLayer::RemoveDynamicObject(std::int32_t slot) { dynamicObjects.Remove(slot); }

void CollisionLayer::RemoveStaticCircle(std::int32_t slot) {
  // The cells go on listing the slot, so code that walks their static lists has to expect a slot
  // that is now empty.
  staticCircles.Remove(slot);
  staticIndex.Invalidate();
}

void CollisionLayer::RemoveStaticLineSegment(std::int32_t slot) {
  staticLineSegments.Remove(slot);
  staticIndex.Invalidate();
}

void CollisionLayer::RemoveTileMap(std::int32_t slot) { tileMaps.Remove(slot); }

void CollisionLayer::RemoveAllStaticCircles() {
  staticCircles.Release();
  // The member pointer picks which list is emptied in every cell; the line segments' entries stay,
  // as their array was not released.
  ForgetStatics(&GridCell::staticCircles);
}

void CollisionLayer::RemoveAllStaticLineSegments() {
  staticLineSegments.Release();
  ForgetStatics(&GridCell::staticLineSegments);
}

// The cells must not name slots of a released array: a static added later
// takes slot 1 again, and stale entries would pair it with far-away objects.
void CollisionLayer::ForgetStatics(IdList GridCell::*list) {
  grid.ForEachCell([list](GridCell& cell) { (cell.*list).Clear(); });
  staticIndex.Invalidate();
}

// The order is the file format, and ReadRecord must follow it step by step. The empty slots of all
// four arrays come before any object, and the grid comes last, so that its cells can be checked
// against arrays already read. The static index is not written.
void CollisionLayer::Save(Core::File& file) const {
  dynamicObjects.SaveEmptySlots(file);
  staticCircles.SaveEmptySlots(file);
  staticLineSegments.SaveEmptySlots(file);
  tileMaps.SaveEmptySlots(file);
  dynamicObjects.SaveObjects(file);
  staticCircles.SaveObjects(file);
  staticLineSegments.SaveObjects(file);
  tileMaps.SaveObjects(file);
  file.WriteValue(layerNumberCounter);
  file.WriteValue(layerNumber);
  rectangle.Save(file);
  point.Save(file);
  grid.Save(file);
}

// Reads into a temporary layer and moves it over this one only when the whole record is good, so a
// failed load leaves both this layer and the shared counter as they were.
bool CollisionLayer::Load(Core::File& file) {
  CollisionLayer loaded{Unnumbered{}};
  std::uint8_t counter = 0;
  if (!loaded.ReadRecord(file, counter)) {
    // ReadRecord can also refuse a record whose bytes were all readable, for instance when a cell
    // names an unknown slot. Marking the file makes that visible to callers that look only at the
    // file.
    file.MarkFailed();
    return false;
  }
  *this = std::move(loaded);
  // The counter is shared by all layers: if the record holds 3, the next layer created anywhere
  // takes number 3.
  layerNumberCounter = counter;
  return true;
}

// Fills this object in the order Save wrote it. The shared counter is only handed back, so that
// Load can apply it once everything has passed. On false the object may be half filled and should
// be dropped.
bool CollisionLayer::ReadRecord(Core::File& file, std::uint8_t& counter) {
  if (!dynamicObjects.LoadEmptySlots(file) || !staticCircles.LoadEmptySlots(file) ||
      !staticLineSegments.LoadEmptySlots(file) || !tileMaps.LoadEmptySlots(file)) {
    return false;
  }
  const auto readDynamic = [](Core::File& in, std::int32_t slot) {
    std::unique_ptr<DynamicObject> object(new DynamicObject(in));
    // A dynamic object brings its own index from the file. One that says 5 but is read for slot 4
    // is discarded, and null is returned.
    if (in.HasFailed() || object->GetIndex() != slot) object.reset();
    return object;
  };
  const auto readCircle = [](Core::File& in, std::int32_t) { return ReadStaticShape<StaticCollisionCircle>(in); };
  const auto readSegment = [](Core::File& in, std::int32_t) {
    return ReadStaticShape<StaticCollisionLineSegment>(in);
  };
  const auto readTileMap = [](Core::File& in, std::int32_t slot) {
    std::unique_ptr<TileMap> map = TileMap::Read(in);
    // The map's index is set from the slot being read, not compared with it as for dynamic
    // objects.
    if (map) map->SetIndex(slot);
    return map;
  };
  if (!dynamicObjects.LoadObjects(file, readDynamic) || !staticCircles.LoadObjects(file, readCircle) ||
      !staticLineSegments.LoadObjects(file, readSegment) || !tileMaps.LoadObjects(file, readTileMap)) {
    return false;
  }
  file.ReadValue(counter);
  file.ReadValue(layerNumber);
  // This one test also covers the two values read just above, whose results are not looked at.
  if (file.HasFailed() || !rectangle.Load(file)) return false;
  point.Load(file);
  // The order matters: the cells exist only after grid.Load, and the arrays they are compared with
  // were filled earlier.
  return !file.HasFailed() && grid.Load(file) && CellsNameKnownSlots();
}

bool CollisionLayer::CellsNameKnownSlots() const {
  // ForEachCell offers no early exit here, so `known &&` skips the scans once one cell has failed.
  // A grid without cells passes.
  bool known = true;
  grid.ForEachCell([this, &known](const GridCell& cell) {
    known = known && ListsKnownSlots(cell.dynamicObjects, dynamicObjects.GetNext()) &&
            ListsKnownSlots(cell.staticCircles, staticCircles.GetNext()) &&
            ListsKnownSlots(cell.staticLineSegments, staticLineSegments.GetNext());
  });
  return known;
}

namespace {

// The result is false every time, so a check can store its message and fail in a single return
// statement.
bool Broken(std::string& reason, const std::string& what) {
  reason = what;
  return false;
}

// A pool's record at the used count exists for its next writer: used within
// the allocated count, which the records cover, with the one at the used
// count among them.
template <typename Record>
bool PoolHoldsItsRecords(const PoolVector<Record>& pool, std::int32_t used, std::int32_t allocated) {
  // With 10 allocated and 3 used, 10 records are enough; with all 10 used, an eleventh must exist.
  // The size is compared in 64 bits so that a large pool is not cut to 32.
  const auto records = static_cast<std::int64_t>(pool.size());
  return used >= 0 && used <= allocated && records >= allocated && records > used;
}

bool GeometryRecordSound(const DGEO_C& record) {
  return IsValidGrowthStep(record.GetDeltaBuffer()) &&
         PoolHoldsItsRecords(record.GetLineSegments(), record.GetCurrentLineSegmentsNumber(),
                             record.GetBufferLineSegments()) &&
         PoolHoldsItsRecords(record.GetCircles(), record.GetCurrentCirclesNumber(), record.GetBufferCircles());
}

// Tile-map records are filled by index after the count grows, so no record
// past the used ones needs to exist.
bool TileMapRecordSound(const TMAP_C& record) {
  // With 10 allocated and all 10 used, 10 records are enough here, where PoolHoldsItsRecords would
  // ask for 11.
  const auto fits = [](std::size_t records, std::int32_t used, std::int32_t allocated) {
    return used >= 0 && used <= allocated && static_cast<std::int64_t>(records) >= allocated;
  };
  return IsValidGrowthStep(record.GetDeltaBuffer()) &&
         fits(record.GetNewEntries().size(), record.GetCurrentNewIdsNumber(), record.GetBufferNewIds()) &&
         fits(record.GetStaticEntries().size(), record.GetCurrentStaticIdsNumber(), record.GetBufferStaticIds());
}

// Which pool of the store breaks its rules; null when none does.
const char* BrokenPool(const CollisionResultStore& store) {
  // The text returned is a string literal that DynamicObjectSound sets into its message. The
  // store's own pools are tested first; then every geometry and tile-map record is opened,
  // including those past the used count, because each holds pools of its own.
  if (!IsValidGrowthStep(store.GetDeltaBuffer())) return "growth step";
  if (!PoolHoldsItsRecords(store.GetSpriteResults(), store.GetCurrentSpriteResultsNumber(),
                           store.GetBufferSpriteResults())) {
    return "sprite";
  }
  if (!PoolHoldsItsRecords(store.GetGeometryResults(), store.GetCurrentGeometryResultsNumber(),
                           store.GetBufferGeometryResults())) {
    return "geometry";
  }
  if (!PoolHoldsItsRecords(store.GetCircleResults(), store.GetCurrentCircleResultsNumber(),
                           store.GetBufferCircleResults())) {
    return "circle";
  }
  if (!PoolHoldsItsRecords(store.GetLineSegmentResults(), store.GetCurrentLineSegmentResultsNumber(),
                           store.GetBufferLineSegmentResults())) {
    return "line segment";
  }
  if (!PoolHoldsItsRecords(store.GetTileMapResults(), store.GetCurrentTileMapResultsNumber(),
                           store.GetBufferTileMapResults())) {
    return "tile map";
  }
  for (const DGEO_C& record : store.GetGeometryResults()) {
    if (!GeometryRecordSound(record)) return "geometry record's";
  }
  for (const TMAP_C& record : store.GetTileMapResults()) {
    if (!TileMapRecordSound(record)) return "tile-map record's";
  }
  return nullptr;
}

// Stops at the first broken rule and writes it to `reason` behind the slot number; `reason` is
// left alone when the object passes.
bool DynamicObjectSound(const DynamicObject& object, std::int32_t slot, std::string& reason) {
  const std::string where = "dynamic slot " + std::to_string(slot) + ": ";
  if (object.GetType() != MainCollisionObject::DynamicObjectKind) return Broken(reason, where + "not a dynamic object");
  if (object.GetIndex() != slot) {
    return Broken(reason, where + "the object says it is in slot " + std::to_string(object.GetIndex()));
  }
  if (object.GetCandidatesCount() < 0 || object.GetCandidatesCount() > object.GetCandidatesCapacity()) {
    return Broken(reason, where + std::to_string(object.GetCandidatesCount()) + " candidates for a capacity of " +
                              std::to_string(object.GetCandidatesCapacity()));
  }
  if (object.GetInterpolationValue() < 1) return Broken(reason, where + "fewer than one sub-step");
  if (const char* pool = BrokenPool(*object.GetCollisionResults())) {
    return Broken(reason, where + "the result store's " + pool + " pool has no record at its used count");
  }
  return true;
}

template <typename Shape>
bool StaticsSound(const SlotArray<Shape>& statics, std::int32_t kind, const char* name, std::string& reason) {
  // ForEach visits the remaining slots even after a breach, so `sound` is tested first to keep the
  // first message from being overwritten.
  bool sound = true;
  statics.ForEach([&](std::int32_t slot, const Shape& shape) {
    if (sound && shape.GetType() != kind) {
      sound = Broken(reason, std::string(name) + " slot " + std::to_string(slot) + ": an object of another kind");
    }
  });
  return sound;
}

bool TileMapSound(const TileMap& map, std::int32_t slot, std::string& reason) {
  const std::string where = "tile-map slot " + std::to_string(slot) + ": ";
  if (map.GetIndex() != slot) {
    return Broken(reason, where + "the map says it is in slot " + std::to_string(map.GetIndex()));
  }
  // BrokenRule gives null when the map keeps its rules, otherwise the text to report.
  if (const char* rule = map.BrokenRule()) return Broken(reason, where + rule);
  return true;
}

bool ListSound(const IdList& list, std::int32_t next, const char* name, std::string& reason) {
  // Append raises the capacity before it stores an id, and Read refuses a count above it, so the
  // count should never be the larger.
  if (list.GetCount() > list.GetCapacity()) {
    return Broken(reason, std::string(name) + " list holds more ids than its capacity");
  }
  if (!ListsKnownSlots(list, next)) return Broken(reason, std::string(name) + " list names a slot never filled");
  return true;
}

}  // namespace

// Checks the layer from the inside out: slot arrays, the objects in them, then the grid's lists,
// which are measured against the arrays' slot counts. It ends at the first breach, with the text
// in `reasonOut`. That pointer may be null; if given, the string is emptied first and stays empty
// when the layer is sound.
bool CollisionLayer::Validate(std::string* reasonOut) const {
  std::string scratch;
  std::string& reason = reasonOut ? *reasonOut : scratch;
  reason.clear();
  if (!dynamicObjects.Validate("dynamic objects", reason) || !staticCircles.Validate("static circles", reason) ||
      !staticLineSegments.Validate("static line segments", reason) || !tileMaps.Validate("tile maps", reason)) {
    return false;
  }
  bool sound = true;
  dynamicObjects.ForEach([&](std::int32_t slot, const DynamicObject& object) {
    // Once `sound` is false no further object is examined, so `reason` keeps describing the first
    // bad slot.
    sound = sound && DynamicObjectSound(object, slot, reason);
  });
  if (!sound || !StaticsSound(staticCircles, MainCollisionObject::StaticCircleKind, "static circle", reason) ||
      !StaticsSound(staticLineSegments, MainCollisionObject::StaticLineSegmentKind, "static line segment", reason)) {
    return false;
  }
  tileMaps.ForEach([&](std::int32_t slot, const TileMap& map) {
    sound = sound && TileMapSound(map, slot, reason);
  });
  if (!sound) return false;
  // Without cells there are no lists to check, and such a layer counts as sound.
  if (!grid.HasCells()) return true;
  for (std::int32_t column = 0; column < grid.GetColumns(); ++column) {
    for (std::int32_t row = 0; row < grid.GetRows(); ++row) {
      const GridCell* cell = grid.CellAt(column, row);
      const std::string where = "cell (" + std::to_string(column) + ", " + std::to_string(row) + ")";
      if (!cell) return Broken(reason, where + " is missing");
      if (!ListSound(cell->dynamicObjects, dynamicObjects.GetNext(), "dynamic", reason) ||
          !ListSound(cell->staticCircles, staticCircles.GetNext(), "static-circle", reason) ||
          !ListSound(cell->staticLineSegments, staticLineSegments.GetNext(), "static-line-segment", reason)) {
        // ListSound does not know which cell it was given, so the place is put in front here, as
        // in "cell (2, 5): dynamic list names a slot never filled".
        reason = where + ": " + reason;
        return false;
      }
    }
  }
  return true;
}

}  // namespace Collision2D
