#pragma once

#include <lua.hpp>
#include <string>
#include <vector>

#include "Lua_Dispatch.h"

namespace ScriptTest {

// Runs `text` on L; answers its error message, or "" when it ran.
inline std::string Run(lua_State* L, const char* text) {
  if (luaL_dostring(L, text) == 0) return "";
  std::string message = lua_tostring(L, -1);
  lua_pop(L, 1);
  return message;
}

// The chunk's answers, each through tostring, joined by spaces; its error
// message when it fails. The stack is left as it was.
inline std::string Answers(lua_State* L, const char* text) {
  const int top = lua_gettop(L);
  if (luaL_loadstring(L, text) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
    std::string message = lua_tostring(L, -1);
    lua_settop(L, top);
    return message;
  }
  std::string joined;
  for (int i = top + 1; i <= lua_gettop(L); ++i) {
    if (i > top + 1) joined += " ";
    lua_getglobal(L, "tostring");
    lua_pushvalue(L, i);
    lua_call(L, 1, 1);
    joined += lua_tostring(L, -1);
    lua_pop(L, 1);
  }
  lua_settop(L, top);
  return joined;
}

// The method names of a registered script class, in table order.
inline std::vector<std::string> NamesOf(const char* className) {
  std::vector<std::string> names;
  const Lua::ScriptClass* scriptClass = Lua::FindClass(className);
  if (!scriptClass) return names;
  for (std::size_t i = 0; i < scriptClass->methodCount; ++i) names.push_back(scriptClass->methods[i].name);
  return names;
}

// The entries of a table, counted by traversal.
inline int CountEntries(lua_State* L, int index) {
  int count = 0;
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    ++count;
    lua_pop(L, 1);
  }
  return count;
}

// One chunk and the answers it should give.
struct Case {
  const char* chunk;
  const char* answers;
};

}  // namespace ScriptTest
