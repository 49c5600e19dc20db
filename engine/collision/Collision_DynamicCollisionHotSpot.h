#pragma once

#include "Collision_FlipVariant.h"
#include "Core_Base.h"
#include "Math_Point2D.h"

struct lua_State;
class LuaScript;

namespace Core {
class File;
}

namespace Collision2D {

// A marked point of a collision frame (tile maps test with them), in the
// frame's local coordinates and its four flip variants. It has no user id.
class DynamicCollisionHotSpot final : public Core::Base {
 public:
  DynamicCollisionHotSpot() = default;
  DynamicCollisionHotSpot(const Math::Point2D& point, bool precomputeFlips) : hotSpots(point, precomputeFlips) {}

  virtual LuaScript* GetScript();
  virtual int VovoToLua(lua_State* L);

  const Math::Point2D& GetHotSpot(FlipVariant variant) const { return hotSpots.Get(variant); }
  void SetHotSpot(FlipVariant variant, const Math::Point2D& point) { hotSpots.Set(variant, point); }

  // The four variants, x and y as float32 each: 32 bytes.
  void Save(Core::File& file) const;
  bool Load(Core::File& file);

  static constexpr int FileBytes = 32;

 private:
  FlipVariantSet<Math::Point2D> hotSpots;
};

}  // namespace Collision2D
