#pragma once

#include <cstdint>

#include "Collision_DynamicCollisionShape.h"
#include "Math_LineSegment2D.h"

struct lua_State;
class LuaScript;

namespace Collision2D {

// A line segment of a collision frame, in the frame's local coordinates and
// its four flip variants, with the label game code tells the segment by.
// On file: each variant's four float32, then the user id (68 bytes).
class DynamicCollisionLineSegment final : public DynamicCollisionShape<Math::LineSegment2D, true, 16> {
 public:
  DynamicCollisionLineSegment() = default;
  DynamicCollisionLineSegment(const Math::LineSegment2D& segment, std::uint32_t userId, bool precomputeFlips)
      : DynamicCollisionShape(segment, userId, precomputeFlips) {}

  virtual LuaScript* GetScript();
  virtual int VovoToLua(lua_State* L);

  const Math::LineSegment2D& GetLineSegment(FlipVariant variant) const { return GetVariant(variant); }
  void SetLineSegment(FlipVariant variant, const Math::LineSegment2D& segment) { SetVariant(variant, segment); }
  using DynamicCollisionShape::GetUserId;
  using DynamicCollisionShape::SetUserId;
};

}  // namespace Collision2D
