/*
 * Turns a CollisionId into a layer and a slot, and passes each request on to the object or layer
 * found there. Id lookups go through Resolve, and the typed getters built on it let the setters
 * reduce a wrong or stale kind to a null test. Update drives the layers through a step in phases,
 * with one set of crowd shares common to them. Save and Load write and read the layers in order,
 * because a layer's position in the vector must equal the number it carries.
 */
#include "Collision_Engine.h"

#include "Collision_CollisionResultStore.h"
#include "Collision_DynamicObject.h"
#include "Collision_StaticCollisionCircle.h"
#include "Collision_StaticCollisionLineSegment.h"
#include "Collision_TileMap.h"
#include "Core_File.h"
#include "Math_Geometry2D.h"

namespace Collision2D {

// Clear also restarts the class-wide counters, so destroying an engine has that effect too, not
// just freeing its layers.
CollisionEngine::~CollisionEngine() { Clear(); }

LuaScript* CollisionEngine::GetScript() { return nullptr; }

int CollisionEngine::VovoToLua(lua_State* L) {
  Math::PushGeometryToLua(L, this, "CollisionEngine");
  return 1;
}

std::int32_t CollisionEngine::AddLayer() {
  // The vector holds owning pointers, so a CollisionLayer pointer handed out earlier stays valid
  // when the vector grows.
  layers.push_back(std::make_unique<CollisionLayer>());
  return GetLayerCount() - 1;
}

CollisionLayer* CollisionEngine::GetLayer(std::int32_t layer) const {
  // The negative test has to come before the cast, which would turn -1 into a huge index.
  if (layer < 0 || layer >= GetLayerCount()) return nullptr;
  return layers[static_cast<std::size_t>(layer)].get();
}

void CollisionEngine::SetLayerGrid(std::uint32_t layer, Math::Point2D origin, std::int32_t width,
                                   std::int32_t height, std::int32_t cellSize) {
  if (layer >= layers.size()) return;
  layers[layer]->SetGridForArea(origin, width, height, cellSize);
}

CollisionId CollisionEngine::AddObject(MainCollisionObject* object, std::uint8_t layer, Math::Point2D position) {
  CollisionLayer* target = GetLayer(layer);
  return target ? target->AddObject(object, position) : 0;
}

// Callers need to test only the layer: it is null for an unknown kind as well as for a missing
// layer. A non-null layer does not mean the slot is occupied.
CollisionEngine::Target CollisionEngine::Resolve(CollisionId id) const {
  const DecodedCollisionId decoded = DecodeCollisionId(id);
  const CollisionSlot slot = LocateCollisionSlot(decoded.indexWithBase);
  if (slot.kind == MainCollisionObject::UnsetKind) return {nullptr, slot};
  return {GetLayer(decoded.layer), slot};
}

CollisionId CollisionEngine::CloneObject(CollisionId id, Math::Point2D position, Vantrel::GameObject* owner) {
  const Target target = Resolve(id);
  if (!target.layer) return 0;
  // The layer's CloneObject takes the index with its base still on, unlike the Remove calls, which
  // take the bare slot. Target keeps only the slot, hence the second decode.
  return target.layer->CloneObject(DecodeCollisionId(id).indexWithBase, position, owner);
}

void CollisionEngine::RemoveObject(CollisionId id) {
  const Target target = Resolve(id);
  if (!target.layer) return;
  switch (target.slot.kind) {
    case MainCollisionObject::DynamicObjectKind:
      target.layer->RemoveDynamicObject(target.slot.slot);
      break;
    case MainCollisionObject::StaticCircleKind:
      target.layer->RemoveStaticCircle(target.slot.slot);
      break;
    case MainCollisionObject::StaticLineSegmentKind:
      target.layer->RemoveStaticLineSegment(target.slot.slot);
      break;
    case MainCollisionObject::TileMapKind:
      target.layer->RemoveTileMap(target.slot.slot);
      break;
    default:
      break;
  }
}

// Dynamic objects and tile maps of the layer stay.
void CollisionEngine::ClearStaticObjects(std::int32_t layer) {
  CollisionLayer* target = GetLayer(layer);
  if (!target) return;
  target->RemoveAllStaticCircles();
  target->RemoveAllStaticLineSegments();
}

void CollisionEngine::Clear() {
  // The layers go before the counters restart, so no old layer is alive when numbering begins
  // again. The crowd shares, with any bounds set on them, are left alone.
  layers.clear();
  CollisionLayer::ResetLayerNumberCounter();
  StaticCollisionCircle::ResetIdCounter();
  StaticCollisionLineSegment::ResetIdCounter();
  TileMap::ResetIdCounter();
}

// One set of crowd shares, however many layers ask for them.
void CollisionEngine::Update(float dt) {
  shares.Begin();
  // Every layer finishes finding pairs before the first one tests any. Merging these loops would
  // let an early layer test against shares that do not yet know what later layers found.
  for (const auto& layer : layers) layer->FindPairs(dt, shares);
  for (const auto& layer : layers) layer->TestPairsFound(shares);
  // The callback gathers demands from all layers during settling, so it too must come after the
  // pair tests and before the static tests below.
  shares.SettleStatics([this] {
    for (const auto& layer : layers) layer->NoteWholeStaticDemands(shares);
  });
  for (const auto& layer : layers) layer->TestStaticsFound(shares);
}

MainCollisionObject* CollisionEngine::GetObject(CollisionId id) const {
  const Target target = Resolve(id);
  if (!target.layer) return nullptr;
  switch (target.slot.kind) {
    case MainCollisionObject::DynamicObjectKind:
      return target.layer->GetDynamicObject(target.slot.slot);
    case MainCollisionObject::StaticCircleKind:
      return target.layer->GetStaticCircle(target.slot.slot);
    case MainCollisionObject::StaticLineSegmentKind:
      return target.layer->GetStaticLineSegment(target.slot.slot);
    case MainCollisionObject::TileMapKind:
      return target.layer->GetTileMap(target.slot.slot);
    default:
      return nullptr;
  }
}

DynamicObject* CollisionEngine::GetDynamicObject(CollisionId id) const {
  const Target target = Resolve(id);
  // A slot number means something only together with its kind, so the kind is checked before the
  // slot is used.
  if (!target.layer || target.slot.kind != MainCollisionObject::DynamicObjectKind) return nullptr;
  return target.layer->GetDynamicObject(target.slot.slot);
}

TileMap* CollisionEngine::GetTileMap(CollisionId id) const {
  const Target target = Resolve(id);
  if (!target.layer || target.slot.kind != MainCollisionObject::TileMapKind) return nullptr;
  return target.layer->GetTileMap(target.slot.slot);
}

CollisionResultStore* CollisionEngine::GetCollisionResults(CollisionId id) const {
  DynamicObject* object = GetDynamicObject(id);
  return object ? object->GetCollisionResults() : nullptr;
}

// The answer is seen from the dynamic object's side: the id of a static or a tile map gives false
// even while something touches it.
bool CollisionEngine::ObjectInCollision(CollisionId id) const {
  const CollisionResultStore* results = GetCollisionResults(id);
  if (!results) return false;
  return results->GetCurrentSpriteResultsNumber() > 0 || results->GetCurrentGeometryResultsNumber() > 0 ||
         results->GetCurrentCircleResultsNumber() > 0 || results->GetCurrentLineSegmentResultsNumber() > 0 ||
         results->GetCurrentTileMapResultsNumber() > 0;
}

void CollisionEngine::SetObjectPosition(CollisionId id, const Math::Point2D& p) {
  // An id resolves to one kind, so at most one branch acts; ids of static circles and line
  // segments fall through without effect.
  if (DynamicObject* object = GetDynamicObject(id)) {
    object->SetPosition(p);
  } else if (TileMap* map = GetTileMap(id)) {
    map->SetPosition(p);
  }
}

void CollisionEngine::SetObjectOldPosition(CollisionId id, const Math::Point2D& p) {
  if (DynamicObject* object = GetDynamicObject(id)) object->SetOldPosition(p);
}

void CollisionEngine::SetObjectOrientation(CollisionId id, float degrees) {
  if (DynamicObject* object = GetDynamicObject(id)) object->SetOrientation(degrees);
}

void CollisionEngine::SetObjectOldOrientation(CollisionId id, float degrees) {
  if (DynamicObject* object = GetDynamicObject(id)) object->SetOldOrientation(degrees);
}

void CollisionEngine::SetObjectCenter(CollisionId id, const Math::Point2D& c) {
  if (DynamicObject* object = GetDynamicObject(id)) {
    object->SetCenter(c);
  } else if (TileMap* map = GetTileMap(id)) {
    map->SetCenter(c);
  }
}

void CollisionEngine::RestoreObjectCenter(CollisionId id, const Math::Point2D& c) {
  if (DynamicObject* object = GetDynamicObject(id)) {
    object->RestoreCenter(c);
  } else if (TileMap* map = GetTileMap(id)) {
    map->RestoreCenter(c);
  }
}

CollisionId CollisionEngine::SetObjectZCollision(CollisionId id, std::uint8_t z) {
  const DecodedCollisionId decoded = DecodeCollisionId(id);
  MainCollisionObject* object = GetObject(id);
  if (!object) return 0;
  std::uint8_t stored = z;
  // The casts below are unchecked, so the object's own type picks them.
  switch (object->GetType()) {
    case MainCollisionObject::DynamicObjectKind: {
      auto* dynamic = static_cast<DynamicObject*>(object);
      dynamic->SetZCollision(z);
      // Read back because the setter may change the value: 255 on a dynamic object is stored as
      // 254, and the new id must carry 254. On a tile map the id carries 255.
      stored = dynamic->GetZCollision();
      break;
    }
    case MainCollisionObject::StaticCircleKind:
      static_cast<StaticCollisionCircle*>(object)->SetZCollision(z);
      break;
    case MainCollisionObject::StaticLineSegmentKind:
      static_cast<StaticCollisionLineSegment*>(object)->SetZCollision(z);
      break;
    case MainCollisionObject::TileMapKind:
      static_cast<TileMap*>(object)->SetZCollision(z);
      break;
    default:
      return 0;
  }
  // Index and layer are unchanged, so the old id still finds the object, but GetObjectZCollision
  // on it would report the old depth.
  return EncodeCollisionId(decoded.indexWithBase, decoded.layer, stored);
}

// The two kinds take different rectangles: a dynamic object's is the one
// GetObjectBoundingRectangle returns, a tile map's the one GetCurrentObjectBoundingRectangle
// returns.
void CollisionEngine::SetObjectBoundingRectangle(CollisionId id, const QelRect& rectangle) {
  if (DynamicObject* object = GetDynamicObject(id)) {
    object->SetBoundingRectangle(rectangle);
  } else if (TileMap* map = GetTileMap(id)) {
    map->SetCurrentBoundingRectangle(rectangle);
  }
}

QelRect CollisionEngine::GetObjectBoundingRectangle(CollisionId id) const {
  if (const DynamicObject* object = GetDynamicObject(id)) return object->GetBoundingRectangle();
  if (const TileMap* map = GetTileMap(id)) return map->GetBoundingRectangle();
  return QelRect();
}

QelRect CollisionEngine::GetCurrentObjectBoundingRectangle(CollisionId id) const {
  if (const DynamicObject* object = GetDynamicObject(id)) return object->GetCurrentBoundingRectangle();
  if (const TileMap* map = GetTileMap(id)) return map->GetCurrentBoundingRectangle();
  return QelRect();
}

void CollisionEngine::Save(Core::File& file) const {
  // The count goes first because Load needs it to know how many records follow.
  file.WriteValue(GetLayerCount());
  for (const auto& layer : layers) layer->Save(file);
}

bool CollisionEngine::Load(Core::File& file) {
  std::int32_t count = 0;
  if (!file.ReadCount(count, CollisionLayer::MinimumFileBytes)) return false;
  // Layers collect here first, so a failure part way destroys the ones already read and leaves the
  // engine as it was.
  PoolVector<std::unique_ptr<CollisionLayer>> loaded;
  for (std::int32_t k = 0; k < count; ++k) {
    auto layer = std::make_unique<CollisionLayer>(file);
    // A layer in another place than its number would give ids naming a neighbour.
    if (file.HasFailed() || layer->GetLayerNumber() != static_cast<std::uint8_t>(GetLayerCount() + k)) {
      // A wrong number is not a read error in itself, so the file is marked for whoever checks it
      // later.
      file.MarkFailed();
      return false;
    }
    loaded.push_back(std::move(layer));
  }
  for (auto& layer : loaded) layers.push_back(std::move(layer));
  return true;
}

}  // namespace Collision2D
