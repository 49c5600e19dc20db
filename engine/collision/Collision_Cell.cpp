/*
 * Gives the grid cell its Lua side: no script, one pushed value.
 */
#include "Collision_Cell.h"

#include "Math_Geometry2D.h"

namespace Collision2D {

LuaScript* Cell::GetScript() { return nullptr; }

int Cell::VovoToLua(lua_State* L) {
  Math::PushGeometryToLua(L, this, "Cell");
  return 1;
}

}  // namespace Collision2D
