#include "Collision_ScriptRectangle.h"

#include <lua.hpp>
#include <new>
#include <type_traits>

namespace Collision2D {

namespace {

// The address slot must come first: the "QelRect" methods read it as they
// read the address in a borrowed rectangle's userdata.
struct OwnedRectangle {
  QelRect* address;
  QelRect copy;
};

// Lua frees userdata without running destructors.
static_assert(std::is_trivially_destructible<QelRect>::value, "a script-owned rectangle needs no destructor");

}  // namespace

int PushRectangleCopy(lua_State* L, const QelRect& rectangle) {
  void* block = lua_newuserdata(L, sizeof(OwnedRectangle));
  // Lua never moves a userdata's memory, so the address stays valid for its life.
  auto* owned = new (block) OwnedRectangle{nullptr, rectangle};
  owned->address = &owned->copy;
  lua_getfield(L, LUA_REGISTRYINDEX, "QelRect");
  lua_setmetatable(L, -2);
  return 1;
}

}  // namespace Collision2D
