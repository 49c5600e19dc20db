#pragma once

#include <cstdint>

#include "Collision_DynamicCollisionShape.h"
#include "Math_Circle2D.h"

struct lua_State;
class LuaScript;

namespace Collision2D {

// A circle of a collision frame, in the frame's local coordinates and
// its four flip variants, with the label game code tells the circle by.
// On file: each variant's centre x, centre y and radius as float32, then the
// user id (52 bytes).
class DynamicCollisionCircle final : public DynamicCollisionShape<Math::Circle2D, true, 12> {
 public:
  DynamicCollisionCircle() = default;
  DynamicCollisionCircle(const Math::Circle2D& circle, std::uint32_t userId, bool precomputeFlips)
      : DynamicCollisionShape(circle, userId, precomputeFlips) {}

  virtual LuaScript* GetScript();
  virtual int VovoToLua(lua_State* L);

  const Math::Circle2D& GetCircle(FlipVariant variant) const { return GetVariant(variant); }
  void SetCircle(FlipVariant variant, const Math::Circle2D& circle) { SetVariant(variant, circle); }
  using DynamicCollisionShape::GetUserId;
  using DynamicCollisionShape::SetUserId;
};

}  // namespace Collision2D
