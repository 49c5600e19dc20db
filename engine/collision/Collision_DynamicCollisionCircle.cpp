/*
 * Lets scripts reach a collision circle by pushing it to Lua as geometry under its class name.
 */
#include "Collision_DynamicCollisionCircle.h"

#include "Math_Geometry2D.h"

namespace Collision2D {

LuaScript* DynamicCollisionCircle::GetScript() { return nullptr; }

int DynamicCollisionCircle::VovoToLua(lua_State* L) {
  Math::PushGeometryToLua(L, this, "DynamicCollisionCircle");
  return 1;
}

}  // namespace Collision2D
