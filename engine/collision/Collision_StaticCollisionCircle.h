#pragma once

#include "Collision_StaticCollisionShape.h"
#include "Math_Circle2D.h"

namespace Collision2D {

// A fixed circle of a level layer, in world units.
class StaticCollisionCircle final : public StaticCollisionShape<Math::Circle2D, MainCollisionObject::StaticCircleKind> {
 public:
  StaticCollisionCircle() = default;
  StaticCollisionCircle(const StaticCollisionCircle&) = default;

  virtual LuaScript* GetScript();
  virtual int VovoToLua(lua_State* L);

  // Null until a circle is set.
  const Math::Circle2D* GetCircle() const { return GetShape(); }
  // Takes ownership of `circle`.
  void SetCircle(Math::Circle2D* circle) { SetShape(circle); }

  static constexpr int FileBytes = HeadAndTailFileBytes + 12;
};

}  // namespace Collision2D
