/*
 * Hands a static circle to Lua as one pushed value and reports that it has no script.
 */
#include "Collision_StaticCollisionCircle.h"

#include "Math_Geometry2D.h"

namespace Collision2D {

LuaScript* StaticCollisionCircle::GetScript() { return nullptr; }

int StaticCollisionCircle::VovoToLua(lua_State* L) {
  Math::PushGeometryToLua(L, this, "StaticCollisionCircle");
  return 1;
}

}  // namespace Collision2D
