#pragma once

#include <initializer_list>
#include <lua.hpp>

#include "Lua_ScriptEngine.h"

namespace ScriptTest {

// The shared global table `tally` in which a test's scripts count what they
// did (their starts, their requests): each of `fields` at 0.
inline void StartTally(std::initializer_list<const char*> fields) {
  lua_State* L = Lua::GetState();
  lua_newtable(L);
  for (const char* field : fields) {
    lua_pushnumber(L, 0);
    lua_setfield(L, -2, field);
  }
  lua_setglobal(L, "tally");
}

// The count of `field` in the scripts' tally.
inline int ReadTally(const char* field) {
  lua_State* L = Lua::GetState();
  lua_getglobal(L, "tally");
  lua_getfield(L, -1, field);
  const int count = static_cast<int>(lua_tonumber(L, -1));
  lua_pop(L, 2);
  return count;
}

}  // namespace ScriptTest
