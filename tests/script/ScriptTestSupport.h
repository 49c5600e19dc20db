#pragma once

#include <lua.hpp>
#include <string>

namespace ScriptTest {

// Runs `text` on L; answers its error message, or "" when it ran.
inline std::string Run(lua_State* L, const char* text) {
  if (luaL_dostring(L, text) == 0) return "";
  std::string message = lua_tostring(L, -1);
  lua_pop(L, 1);
  return message;
}

}  // namespace ScriptTest
