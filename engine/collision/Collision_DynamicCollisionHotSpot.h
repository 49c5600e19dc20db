#pragma once

#include "Collision_DynamicCollisionShape.h"
#include "Math_Point2D.h"

struct lua_State;
class LuaScript;

namespace Collision2D {

// A marked point of a collision frame (tile maps test with them), in the
// frame's local coordinates and its four flip variants. It has no user id.
// On file: each variant's x and y as float32 (32 bytes).
class DynamicCollisionHotSpot final : public DynamicCollisionShape<Math::Point2D, false, 8> {
 public:
  DynamicCollisionHotSpot() = default;
  DynamicCollisionHotSpot(const Math::Point2D& point, bool precomputeFlips)
      : DynamicCollisionShape(point, 0, precomputeFlips) {}

  virtual LuaScript* GetScript();
  virtual int VovoToLua(lua_State* L);

  const Math::Point2D& GetHotSpot(FlipVariant variant) const { return GetVariant(variant); }
  void SetHotSpot(FlipVariant variant, const Math::Point2D& point) { SetVariant(variant, point); }
};

}  // namespace Collision2D
