/*
 * Lets scripts reach a collision segment by pushing it to Lua as geometry under its class name.
 */
#include "Collision_DynamicCollisionLineSegment.h"

#include "Math_Geometry2D.h"

namespace Collision2D {

LuaScript* DynamicCollisionLineSegment::GetScript() { return nullptr; }

int DynamicCollisionLineSegment::VovoToLua(lua_State* L) {
  Math::PushGeometryToLua(L, this, "DynamicCollisionLineSegment");
  return 1;
}

}  // namespace Collision2D
