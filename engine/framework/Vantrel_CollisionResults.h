#pragma once

#include <cstdint>
#include <vector>

#include "Collision_CollisionResultStore.h"
#include "Core_String.h"

namespace Vantrel {

class GameObject;

// What a game object touched in the last collision step, as the object's
// GetCollisionResults hands it out: a small value over its collision
// object's result store. The handle of an object without a dynamic
// collision object holds no store and answers false, 0, null or an empty
// list to everything: such an object has collided with nothing.
//
// The store is the collision engine's and lives until the collision object
// is removed; a handle is for reading at once, not for keeping.
class CollisionResults {
 public:
  CollisionResults() = default;
  explicit CollisionResults(const Collision2D::CollisionResultStore* store) : store(store) {}

  const Collision2D::CollisionResultStore* GetStore() const { return store; }
  bool IsNull() const { return store == nullptr; }
  // Any current result of any of the five kinds.
  bool Any() const;

  std::int32_t GetNumberOfCollidedSprites(bool geometry) const;
  std::int32_t GetNumberOfCollidedCircles() const;
  std::int32_t GetNumberOfCollidedLineSegments() const;
  std::int32_t GetNumberOfCollidedTileMaps() const;
  Collision2D::CollisionResultStore::CollidedSpriteData GetCollidedSpriteData(std::int32_t index,
                                                                               bool geometry) const;
  const Collision2D::CIR_C* GetCollidedCircleData(std::int32_t index) const;
  const Collision2D::LNS_C* GetCollidedLineSegmentData(std::int32_t index) const;
  const Collision2D::TMAP_C* GetCollidedTileMapData(std::int32_t index) const;

  // The game object owning the other object of the index-th geometry (or
  // bounding-rectangle) result, found through the collision engine by the
  // result's id: null once that object has left the engine, and for an index
  // outside the count.
  GameObject* GetCollidedSprite(std::int32_t index, bool geometry) const;
  // Some current result's other object is owned by an object of that name.
  bool IsCollidedWithSprite(const Core::String& name, bool geometry) const;
  // Some current tile-map result's tile map is owned by an object of that name.
  bool IsCollidedWithTileMap(const Core::String& name) const;

  bool IsCollidedWithSpriteLineSegment(std::int32_t userId) const;
  bool IsCollidedWithSpriteCircle(std::int32_t userId) const;
  bool IsCollidedWithLineSegment(std::int32_t userId) const;
  bool IsCollidedWithCircle(std::int32_t userId) const;
  bool IsMyLineSegmentCollided(std::int32_t myUserId) const;
  bool IsMyCircleCollided(std::int32_t myUserId) const;
  bool IsMyLineSegmentCollidedWith(std::int32_t myUserId, std::int32_t otherUserId) const;
  bool IsMyCircleCollidedWith(std::int32_t myUserId, std::int32_t otherUserId) const;

  bool GetTileMapNewEntries_UsingBoundingRectangle(std::uint8_t id, std::int32_t cellX, std::int32_t cellY,
                                                   std::int32_t collisionSide, std::int32_t resultIndex,
                                                   std::int32_t firstEntry, std::vector<std::uint8_t>& out) const;
  bool GetTileMapStaticEntries_UsingBoundingRectangle(std::uint8_t id, std::int32_t cellX, std::int32_t cellY,
                                                      std::int32_t collisionSide, std::int32_t resultIndex,
                                                      std::int32_t firstEntry, std::vector<std::uint8_t>& out) const;
  bool GetTileMapNewEntries_UsingHotSpot(std::uint8_t id, std::int32_t hotSpotIndex, std::int32_t cellX,
                                         std::int32_t cellY, std::int32_t collisionSide, std::int32_t resultIndex,
                                         std::int32_t firstEntry, std::vector<std::uint8_t>& out) const;
  bool GetTileMapStaticEntries_UsingHotSpot(std::uint8_t id, std::int32_t hotSpotIndex, std::int32_t cellX,
                                            std::int32_t cellY, std::int32_t resultIndex, std::int32_t firstEntry,
                                            std::vector<std::uint8_t>& out) const;

 private:
  const Collision2D::CollisionResultStore* store = nullptr;
};

// The game object owning the collision object an id names, through the
// running collision engine; null when nothing owns it or no engine runs.
GameObject* OwnerOfCollisionId(std::int32_t id);

}  // namespace Vantrel
