#pragma once

#include "Collision_StaticCollisionShape.h"
#include "Math_LineSegment2D.h"

namespace Collision2D {

// A fixed line segment of a level layer, in world units.
class StaticCollisionLineSegment final
    : public StaticCollisionShape<Math::LineSegment2D, MainCollisionObject::StaticLineSegmentKind> {
 public:
  StaticCollisionLineSegment() = default;
  StaticCollisionLineSegment(const StaticCollisionLineSegment&) = default;

  virtual LuaScript* GetScript();
  virtual int VovoToLua(lua_State* L);

  // Null until a segment is set.
  const Math::LineSegment2D* GetLineSegment() const { return GetShape(); }
  // Takes ownership of `segment`.
  void SetLineSegment(Math::LineSegment2D* segment) { SetShape(segment); }

  static constexpr int FileBytes = HeadAndTailFileBytes + 16;
};

}  // namespace Collision2D
