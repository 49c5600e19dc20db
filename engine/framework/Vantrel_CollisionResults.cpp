/*
 * Answers questions about one object's collisions by forwarding them to its result store, with an
 * empty answer when there is no store. Results name the other object by id only, so finding a game
 * object takes a second path: result, id, running collision engine, collision object, owner. That
 * lookup is made afresh on each call, so its answer depends on what the engine holds at that
 * moment, not only on the stored results.
 */
#include "Vantrel_CollisionResults.h"

#include "Collision_Engine.h"
#include "Collision_MainCollisionObject.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_RunningEngines.h"

namespace Vantrel {

namespace {

// Null has several causes here: no running engine, an id the engine does not know, an object of
// another kind, or an object without an owner. UnsetKind as the wanted kind switches the kind test
// off. For example, an id that now names a tile map gives null when DynamicObjectKind is asked
// for, but gives the tile map's owner with UnsetKind.
GameObject* OwnerOfKind(std::int32_t id, std::int32_t kind) {
  const Collision2D::CollisionEngine* collision = GetRunningCollisionEngine();
  if (!collision) return nullptr;
  const Collision2D::MainCollisionObject* object = collision->GetObject(static_cast<Collision2D::CollisionId>(id));
  if (!object || (kind != Collision2D::MainCollisionObject::UnsetKind && object->GetType() != kind)) return nullptr;
  return object->GetOwner();
}

}  // namespace

GameObject* OwnerOfCollisionId(std::int32_t id) { return OwnerOfKind(id, Collision2D::MainCollisionObject::UnsetKind); }

// Sprites are counted twice because bounding-rectangle results (false) and geometry results (true)
// are separate lists. With no rectangle results and two geometry results, the second test already
// settles the answer as true.
bool CollisionResults::Any() const {
  return store && (store->GetNumberOfCollidedSprites(false) != 0 || store->GetNumberOfCollidedSprites(true) != 0 ||
                   store->GetNumberOfCollidedCircles() != 0 || store->GetNumberOfCollidedLineSegments() != 0 ||
                   store->GetNumberOfCollidedTileMaps() != 0);
}

std::int32_t CollisionResults::GetNumberOfCollidedSprites(bool geometry) const {
  return store ? store->GetNumberOfCollidedSprites(geometry) : 0;
}

std::int32_t CollisionResults::GetNumberOfCollidedCircles() const {
  return store ? store->GetNumberOfCollidedCircles() : 0;
}

std::int32_t CollisionResults::GetNumberOfCollidedLineSegments() const {
  return store ? store->GetNumberOfCollidedLineSegments() : 0;
}

std::int32_t CollisionResults::GetNumberOfCollidedTileMaps() const {
  return store ? store->GetNumberOfCollidedTileMaps() : 0;
}

// Without a store the record comes back empty, so callers must check its geometry and rectangle
// pointers before using it, as GetCollidedSprite does.
Collision2D::CollisionResultStore::CollidedSpriteData CollisionResults::GetCollidedSpriteData(std::int32_t index,
                                                                                               bool geometry) const {
  return store ? store->GetCollidedSpriteData(index, geometry) : Collision2D::CollisionResultStore::CollidedSpriteData{};
}

const Collision2D::CIR_C* CollisionResults::GetCollidedCircleData(std::int32_t index) const {
  return store ? store->GetCollidedCircleData(index) : nullptr;
}

const Collision2D::LNS_C* CollisionResults::GetCollidedLineSegmentData(std::int32_t index) const {
  return store ? store->GetCollidedLineSegmentData(index) : nullptr;
}

const Collision2D::TMAP_C* CollisionResults::GetCollidedTileMapData(std::int32_t index) const {
  return store ? store->GetCollidedTileMapData(index) : nullptr;
}

GameObject* CollisionResults::GetCollidedSprite(std::int32_t index, bool geometry) const {
  const auto data = GetCollidedSpriteData(index, geometry);
  // An empty record has no result to take an id from, so this test has to come before GetId.
  if (!data.geometry && !data.rectangle) return nullptr;
  // Asking for the dynamic kind keeps an id that names a tile map from being reported as a sprite.
  return OwnerOfKind(data.GetId(), Collision2D::MainCollisionObject::DynamicObjectKind);
}

// Names are compared on the owners as they are now, and the first match ends the search. A result
// whose owner cannot be found is skipped rather than ending it: with owners null, "Door" and
// "Crate", a search for "Door" succeeds at index 1.
bool CollisionResults::IsCollidedWithSprite(const Core::String& name, bool geometry) const {
  const std::int32_t count = GetNumberOfCollidedSprites(geometry);
  for (std::int32_t i = 0; i < count; ++i) {
    const GameObject* owner = GetCollidedSprite(i, geometry);
    if (owner && owner->GetNameRef() == name) return true;
  }
  return false;
}

bool CollisionResults::IsCollidedWithTileMap(const Core::String& name) const {
  const std::int32_t count = GetNumberOfCollidedTileMaps();
  for (std::int32_t i = 0; i < count; ++i) {
    // The store needs no null test here: without one the count is 0 and the loop body never runs.
    const Collision2D::TMAP_C* result = store->GetCollidedTileMapData(i);
    const GameObject* owner = result ? OwnerOfKind(result->id, Collision2D::MainCollisionObject::TileMapKind) : nullptr;
    if (owner && owner->GetNameRef() == name) return true;
  }
  return false;
}

// In this and the user-id tests below, the store pointer is checked first, so a null store gives
// false without being dereferenced. False therefore does not tell a missing store from a missing
// collision; IsNull does.
bool CollisionResults::IsCollidedWithSpriteLineSegment(std::int32_t userId) const {
  return store && store->IsCollidedWithSpriteLineSegment(userId);
}

bool CollisionResults::IsCollidedWithSpriteCircle(std::int32_t userId) const {
  return store && store->IsCollidedWithSpriteCircle(userId);
}

bool CollisionResults::IsCollidedWithLineSegment(std::int32_t userId) const {
  return store && store->IsCollidedWithLineSegment(userId);
}

bool CollisionResults::IsCollidedWithCircle(std::int32_t userId) const {
  return store && store->IsCollidedWithCircle(userId);
}

bool CollisionResults::IsMyLineSegmentCollided(std::int32_t myUserId) const {
  return store && store->IsMyLineSegmentCollided(myUserId);
}

bool CollisionResults::IsMyCircleCollided(std::int32_t myUserId) const {
  return store && store->IsMyCircleCollided(myUserId);
}

// This object's id goes first and the other's second. Both are plain integers, so the compiler
// does not catch a swap.
bool CollisionResults::IsMyLineSegmentCollidedWith(std::int32_t myUserId, std::int32_t otherUserId) const {
  return store && store->IsMyLineSegmentCollidedWith(myUserId, otherUserId);
}

bool CollisionResults::IsMyCircleCollidedWith(std::int32_t myUserId, std::int32_t otherUserId) const {
  return store && store->IsMyCircleCollidedWith(myUserId, otherUserId);
}

// The list is emptied before the store is looked at, so a vector reused between calls cannot carry
// old entries into a false answer. If it held three bytes and there is no store, the caller gets
// false and an empty list. The three lookups below do the same.
bool CollisionResults::GetTileMapNewEntries_UsingBoundingRectangle(std::uint8_t id, std::int32_t cellX,
                                                                   std::int32_t cellY, std::int32_t collisionSide,
                                                                   std::int32_t resultIndex, std::int32_t firstEntry,
                                                                   std::vector<std::uint8_t>& out) const {
  out.clear();
  return store && store->GetTileMapNewEntries_UsingBoundingRectangle(id, cellX, cellY, collisionSide, resultIndex,
                                                                     firstEntry, out);
}

bool CollisionResults::GetTileMapStaticEntries_UsingBoundingRectangle(std::uint8_t id, std::int32_t cellX,
                                                                      std::int32_t cellY, std::int32_t collisionSide,
                                                                      std::int32_t resultIndex,
                                                                      std::int32_t firstEntry,
                                                                      std::vector<std::uint8_t>& out) const {
  out.clear();
  return store && store->GetTileMapStaticEntries_UsingBoundingRectangle(id, cellX, cellY, collisionSide, resultIndex,
                                                                        firstEntry, out);
}

// The hot spot index comes before the cell here, which shifts the later arguments by one place
// compared with the bounding-rectangle lookups.
bool CollisionResults::GetTileMapNewEntries_UsingHotSpot(std::uint8_t id, std::int32_t hotSpotIndex,
                                                         std::int32_t cellX, std::int32_t cellY,
                                                         std::int32_t collisionSide, std::int32_t resultIndex,
                                                         std::int32_t firstEntry,
                                                         std::vector<std::uint8_t>& out) const {
  out.clear();
  return store && store->GetTileMapNewEntries_UsingHotSpot(id, hotSpotIndex, cellX, cellY, collisionSide,
                                                           resultIndex, firstEntry, out);
}

// Unlike the other three lookups this one takes no collision side, so the result index follows the
// cell directly.
bool CollisionResults::GetTileMapStaticEntries_UsingHotSpot(std::uint8_t id, std::int32_t hotSpotIndex,
                                                            std::int32_t cellX, std::int32_t cellY,
                                                            std::int32_t resultIndex, std::int32_t firstEntry,
                                                            std::vector<std::uint8_t>& out) const {
  out.clear();
  return store &&
         store->GetTileMapStaticEntries_UsingHotSpot(id, hotSpotIndex, cellX, cellY, resultIndex, firstEntry, out);
}

}  // namespace Vantrel
