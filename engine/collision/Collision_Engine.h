#pragma once

#include <cstdint>
#include <memory>

#include "Collision_CollisionId.h"
#include "Collision_Layer.h"
#include "Collision_PoolVector.h"
#include "Collision_QelRect.h"
#include "Core_Base.h"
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

class CollisionResultStore;
class DynamicObject;
class MainCollisionObject;
class TileMap;

// The one entry point of 2D collision. It holds the collision layers in
// creation order (a layer's position is its number); every collision object
// lives in one layer and is known outside only by its CollisionId. Callers
// add objects, hand over poses and settings by id, run one collision step per
// game step and read that step's results by id; nothing here calls back into
// the game.
//
// Every operation taking an id decodes it, picks the layer by the layer bits
// and the kind and slot by the index; the Z bits play no part. An id that
// names nothing (below the first base, a base itself, a reserved range, a
// layer that does not exist, an empty slot) gives 0, null, false or no effect.
class CollisionEngine final : public Core::Base {
 public:
  CollisionEngine() = default;
  CollisionEngine(const CollisionEngine&) = delete;
  CollisionEngine& operator=(const CollisionEngine&) = delete;
  ~CollisionEngine();

  virtual LuaScript* GetScript();
  virtual int VovoToLua(lua_State* L);

  // A layer with its defaults, appended; returns its number.
  std::int32_t AddLayer();
  std::int32_t GetLayerCount() const { return static_cast<std::int32_t>(layers.size()); }
  // Null for a layer that does not exist.
  CollisionLayer* GetLayer(std::int32_t layer) const;
  // Rebuilds the layer's grid from the area: the cell raised to at least 50,
  // rows = height / cell + 1, columns = width / cell + 1.
  void SetLayerGrid(std::uint32_t layer, Math::Point2D origin, std::int32_t width, std::int32_t height,
                    std::int32_t cellSize);

  // The layer takes the object and returns its id; 0 for a layer that does
  // not exist or an object the layer refuses, which stays the caller's.
  CollisionId AddObject(MainCollisionObject* object, std::uint8_t layer, Math::Point2D position);
  // A copy in a new slot of the same kind and layer; dynamic and tile-map
  // copies take `position` and `owner`. The copy's id, or 0.
  CollisionId CloneObject(CollisionId id, Math::Point2D position, Vantrel::GameObject* owner);
  void RemoveObject(CollisionId id);
  // Every static circle and line segment of the layer, before it unloads.
  void ClearStaticObjects(std::int32_t layer);
  // Deletes every layer; layer numbers and the running ids of statics and
  // tile maps start again.
  void Clear();
  // Each layer's step, in layer order; layers never see each other, and
  // share what the step spends on crowds.
  void Update(float dt);
  // What the steps' crowds share: Core's bounds unless a test sets others,
  // to compare a scene with its bounds out of reach.
  void SetCrowdBounds(const CrowdShares::Bounds& bounds) { shares.SetBounds(bounds); }

  // The object in the slot the id names: check GetType() before casting.
  MainCollisionObject* GetObject(CollisionId id) const;
  // Null unless the id names a dynamic object.
  DynamicObject* GetDynamicObject(CollisionId id) const;
  // Null unless the id names a tile map.
  TileMap* GetTileMap(CollisionId id) const;
  CollisionResultStore* GetCollisionResults(CollisionId id) const;
  // True when the last step left any result of any kind in the object's store.
  bool ObjectInCollision(CollisionId id) const;

  // Dynamic objects and tile maps: the position handed over (stored minus
  // the centre), and a new centre that keeps the object where it stands.
  void SetObjectPosition(CollisionId id, const Math::Point2D& p);
  void SetObjectCenter(CollisionId id, const Math::Point2D& c);
  // After a load: the centre the owner's record kept, the stored position
  // left where the collision record put it.
  void RestoreObjectCenter(CollisionId id, const Math::Point2D& c);
  // Dynamic objects only.
  void SetObjectOldPosition(CollisionId id, const Math::Point2D& p);
  void SetObjectOrientation(CollisionId id, float degrees);
  void SetObjectOldOrientation(CollisionId id, float degrees);
  // Stores the depth (a dynamic object through its own setter, 255 becoming
  // 254; the others as given) and returns the id made again with the
  // object's new depth; the caller keeps that one. 0 when the id names
  // nothing.
  CollisionId SetObjectZCollision(CollisionId id, std::uint8_t z);
  // The depth the id carries, which is not re-read from the object.
  static std::uint8_t GetObjectZCollision(CollisionId id) { return DecodeCollisionId(id).z; }
  // A dynamic object's frame-relative rectangle until its next refresh, or a
  // tile map's world rectangle until its next update.
  void SetObjectBoundingRectangle(CollisionId id, const QelRect& rectangle);
  // Copies: the frame-relative (local) rectangle and the world one of a
  // dynamic object or tile map; a default (all-zero) rectangle for the others.
  QelRect GetObjectBoundingRectangle(CollisionId id) const;
  QelRect GetCurrentObjectBoundingRectangle(CollisionId id) const;

  // int32 layer count, then each layer's record in order.
  void Save(Core::File& file) const;
  // Appends the layers read (the game clears the engine first). Each must
  // carry the number of the place it takes. A bad or short record returns
  // false and appends nothing.
  bool Load(Core::File& file);

 private:
  struct Target {
    CollisionLayer* layer;
    CollisionSlot slot;
  };
  // Layer null when the id names no layer or no kind.
  Target Resolve(CollisionId id) const;

  PoolVector<std::unique_ptr<CollisionLayer>> layers;
  // Not on file: what each step's crowds are served.
  CrowdShares shares;
};

}  // namespace Collision2D
