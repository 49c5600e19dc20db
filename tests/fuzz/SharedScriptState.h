#pragma once

// What all scripts of a state share, as a fuzz target checks it after every
// input: the shared globals, each library's table, what the globals hold in
// place of each library (its read-only view), and the string metatable. No
// script may change any of it.

#include <algorithm>
#include <cstdint>
#include <lua.hpp>
#include <string>
#include <utility>
#include <vector>

namespace Fuzz {

class SharedScriptState {
 public:
  explicit SharedScriptState(lua_State* G) : G(G), taken(Take()) {}

  bool Unchanged() const { return Take() == taken; }

 private:
  using Entries = std::vector<std::string>;

  static std::string Describe(lua_State* L, int index) {
    switch (lua_type(L, index)) {
      case LUA_TSTRING:
      case LUA_TNUMBER:
        return std::string(luaL_typename(L, index)) + ":" + lua_tostring(L, index);
      case LUA_TBOOLEAN:
        return lua_toboolean(L, index) ? "true" : "false";
      case LUA_TNIL:
        return "nil";
      default:
        return std::string(luaL_typename(L, index)) + ":" + std::to_string(reinterpret_cast<std::uintptr_t>(lua_topointer(L, index)));
    }
  }

  // Every entry of the table on top, under `where`; the table is popped.
  static void Add(lua_State* L, const std::string& where, Entries& entries) {
    if (!lua_istable(L, -1)) {
      entries.push_back(where + " " + Describe(L, -1));
      lua_pop(L, 1);
      return;
    }
    lua_pushnil(L);
    while (lua_next(L, -2)) {
      // Copies: lua_tostring would turn a number key into a string in place.
      lua_pushvalue(L, -2);
      const std::string key = Describe(L, -1);
      lua_pop(L, 1);
      entries.push_back(where + "." + key + "=" + Describe(L, -1));
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
  }

  Entries Take() const {
    Entries entries;
    const int top = lua_gettop(G);
    lua_pushvalue(G, LUA_GLOBALSINDEX);
    Add(G, "_G", entries);
    for (const char* name : {"string", "table", "math", "coroutine"}) {
      lua_getfield(G, LUA_GLOBALSINDEX, name);
      Add(G, std::string("view ") + name, entries);
      lua_getfield(G, LUA_REGISTRYINDEX, "_LOADED");
      lua_getfield(G, -1, name);
      lua_remove(G, -2);
      Add(G, name, entries);
    }
    lua_pushliteral(G, "");
    if (lua_getmetatable(G, -1)) Add(G, "string metatable", entries);
    lua_settop(G, top);
    std::sort(entries.begin(), entries.end());
    return entries;
  }

  lua_State* G;
  Entries taken;
};

// One-line attacks on the script engine: patterns that recurse or backtrack
// without end, code that would run with the count hook off, and writes to
// what scripts share.
inline std::vector<std::pair<std::string, std::string>> ScriptAttacks() {
  std::vector<std::pair<std::string, std::string>> attacks;
  const char* const calls[][2] = {
      {"find", "string.find(s, p)"},
      {"match", "string.match(s, p)"},
      {"gmatch", "for x in string.gmatch(s, p) do end"},
      {"gsub", "string.gsub(s, p, '%0')"},
  };
  for (const auto& call : calls) {
    attacks.emplace_back(std::string("deep_") + call[0],
                         std::string("local s, p = string.rep('a', 2e5), string.rep('a?', 2e5) ") + call[1]);
    attacks.emplace_back(std::string("backtrack_") + call[0],
                         std::string("local s, p = string.rep('a', 60), string.rep('a*', 14) .. 'b' ") + call[1]);
  }
  attacks.emplace_back("finaliser", "local p = newproxy(true) getmetatable(p).__gc = function() while true do end end "
                                    "p = nil collectgarbage()");
  attacks.emplace_back("xpcall", "xpcall(function() while true do end end, function() while true do end end)");
  attacks.emplace_back("xpcall_error", "xpcall(error, function() while true do end end)");
  attacks.emplace_back("shared",
                       "for _, f in ipairs({function() CreatePoint = nil end, function() _G.CreatePoint = nil end, "
                       "function() string.rep = nil end, function() rawset(string, 'rep', nil) end, "
                       "function() getmetatable('').__index = {} end, function() collectgarbage('stop') end, "
                       "function() setfenv(CreateArrayTable, {}) end, function() table.insert(math, 1) end, "
                       "function() getfenv(CreatePoint).select = error end, function() setmetatable(_G, {}) end}) "
                       "do pcall(f) end");
  attacks.emplace_back("library_loops", "local t = {} for i = 1, 1e4 do t[i] = 'x' end "
                                        "while true do table.concat(t) table.sort(t) string.upper(table.concat(t)) end");
  return attacks;
}

}  // namespace Fuzz
