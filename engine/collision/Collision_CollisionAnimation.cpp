/*
 * Gives the animation its Lua side: no script of its own, one pushed value.
 */
#include "Collision_CollisionAnimation.h"

#include "Math_Geometry2D.h"

namespace Collision2D {

LuaScript* CollisionAnimation::GetScript() { return nullptr; }

int CollisionAnimation::VovoToLua(lua_State* L) {
  Math::PushGeometryToLua(L, this, "CollisionAnimation");
  return 1;
}

}  // namespace Collision2D
