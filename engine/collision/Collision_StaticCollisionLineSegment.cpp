/*
 * Hands a static line segment to Lua as a single pushed value and reports that it has no script.
 */
#include "Collision_StaticCollisionLineSegment.h"

#include "Math_Geometry2D.h"

namespace Collision2D {

LuaScript* StaticCollisionLineSegment::GetScript() { return nullptr; }

int StaticCollisionLineSegment::VovoToLua(lua_State* L) {
  Math::PushGeometryToLua(L, this, "StaticCollisionLineSegment");
  return 1;
}

}  // namespace Collision2D
