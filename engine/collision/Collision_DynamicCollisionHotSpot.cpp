/*
 * Lets scripts reach a hot spot by pushing it to Lua as geometry under its class name.
 */
#include "Collision_DynamicCollisionHotSpot.h"

#include "Math_Geometry2D.h"

namespace Collision2D {

LuaScript* DynamicCollisionHotSpot::GetScript() { return nullptr; }

int DynamicCollisionHotSpot::VovoToLua(lua_State* L) {
  Math::PushGeometryToLua(L, this, "DynamicCollisionHotSpot");
  return 1;
}

}  // namespace Collision2D
