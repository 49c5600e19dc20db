#pragma once

// What all scripts of a state share, as a fuzz target checks it after every
// input: the shared globals, each library's table, what the globals hold in
// place of each library (its read-only view), and the string metatable. No
// script may change any of it.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <lua.hpp>
#include <string>
#include <utility>
#include <vector>

namespace Fuzz {

class SharedScriptState {
 public:
  explicit SharedScriptState(lua_State* G) : G(G), taken(Take<Identity>()), described(Take<Description>()) {}

  // Empty when nothing changed; else the entries that came and went. The
  // check compares identities (a string's, a table's or a function's
  // address, a number's bits), which costs a fraction of describing them.
  std::string Changes() const {
    if (Take<Identity>() == taken) return "";
    const std::vector<Description> now = Take<Description>();
    std::string changes;
    for (const Description& entry : described) {
      if (!std::binary_search(now.begin(), now.end(), entry)) changes += "\n  gone: " + entry.text;
    }
    for (const Description& entry : now) {
      if (!std::binary_search(described.begin(), described.end(), entry)) changes += "\n  came: " + entry.text;
    }
    return changes;
  }

 private:
  struct Identity {
    int table = 0;
    int keyType = 0;
    std::uintptr_t key = 0;
    int valueType = 0;
    std::uintptr_t value = 0;

    static std::uintptr_t Of(lua_State* L, int index) {
      switch (lua_type(L, index)) {
        case LUA_TNUMBER: {
          const lua_Number number = lua_tonumber(L, index);
          std::uintptr_t bits = 0;
          std::memcpy(&bits, &number, sizeof bits < sizeof number ? sizeof bits : sizeof number);
          return bits;
        }
        case LUA_TSTRING:
          return reinterpret_cast<std::uintptr_t>(lua_tostring(L, index));
        case LUA_TBOOLEAN:
          return static_cast<std::uintptr_t>(lua_toboolean(L, index));
        default:
          return reinterpret_cast<std::uintptr_t>(lua_topointer(L, index));
      }
    }
    // Key at -2, value at -1; strings are interned, so one address is one text.
    Identity(lua_State* L, int table, const char*) : table(table) {
      keyType = lua_type(L, -2);
      key = Of(L, -2);
      valueType = lua_type(L, -1);
      value = Of(L, -1);
    }
    bool operator==(const Identity& other) const {
      return table == other.table && keyType == other.keyType && key == other.key && valueType == other.valueType &&
             value == other.value;
    }
    bool operator<(const Identity& other) const {
      if (table != other.table) return table < other.table;
      if (keyType != other.keyType) return keyType < other.keyType;
      if (key != other.key) return key < other.key;
      if (valueType != other.valueType) return valueType < other.valueType;
      return value < other.value;
    }
  };

  struct Description {
    std::string text;

    static std::string Of(lua_State* L, int index) {
      lua_pushvalue(L, index);  // lua_tostring would turn a number key into a string in place
      std::string text = luaL_typename(L, -1);
      if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
        text += std::string(":") + lua_tostring(L, -1);
      } else if (lua_type(L, -1) == LUA_TBOOLEAN) {
        text += lua_toboolean(L, -1) ? ":true" : ":false";
      } else {
        text += ":" + std::to_string(reinterpret_cast<std::uintptr_t>(lua_topointer(L, -1)));
      }
      lua_pop(L, 1);
      return text;
    }
    Description(lua_State* L, int, const char* where) : text(std::string(where) + "." + Of(L, -2) + "=" + Of(L, -1)) {}
    bool operator==(const Description& other) const { return text == other.text; }
    bool operator<(const Description& other) const { return text < other.text; }
  };

  // Every entry of the table on top, as the `table`th table; popped.
  template <typename Entry>
  static void Add(lua_State* L, int table, const char* where, std::vector<Entry>& entries) {
    if (lua_istable(L, -1)) {
      lua_pushnil(L);
      while (lua_next(L, -2)) {
        // The engine's own register of script threads, keyed by the thread.
        if (!lua_islightuserdata(L, -2)) entries.emplace_back(L, table, where);
        lua_pop(L, 1);
      }
    }
    lua_pop(L, 1);
  }

  template <typename Entry>
  std::vector<Entry> Take() const {
    static constexpr const char* Libraries[] = {"string", "table", "math", "coroutine"};
    std::vector<Entry> entries;
    const int top = lua_gettop(G);
    lua_pushvalue(G, LUA_GLOBALSINDEX);
    Add(G, 0, "_G", entries);
    int table = 1;
    for (const char* name : Libraries) {
      lua_getfield(G, LUA_GLOBALSINDEX, name);
      Add(G, table++, name, entries);  // the view, which holds nothing
      lua_getfield(G, LUA_REGISTRYINDEX, "_LOADED");
      lua_getfield(G, -1, name);
      lua_remove(G, -2);
      Add(G, table++, name, entries);
    }
    lua_pushliteral(G, "");
    if (lua_getmetatable(G, -1)) Add(G, table, "string metatable", entries);
    lua_settop(G, top);
    std::sort(entries.begin(), entries.end());
    return entries;
  }

  lua_State* G;
  std::vector<Identity> taken;
  std::vector<Description> described;
};

// Collects what the state's scripts dropped, protected: a finaliser may
// raise, and shrinking the string table may be refused by the memory limit.
// An input that ends with its garbage collected leaves as many blocks as it
// found, so libFuzzer's leak check runs only after an input that kept some,
// instead of after nearly every one and then (its limit of attempts spent)
// after none.
inline void CollectScriptGarbage(lua_State* L) {
  lua_cpcall(
      L,
      [](lua_State* state) {
        lua_gc(state, LUA_GCCOLLECT, 0);
        return 0;
      },
      nullptr);
}

// One-line attacks on the script engine: patterns that recurse or backtrack
// without end, code that would run with the count hook off, writes to what
// scripts share, instructions the count cannot weigh, library calls that
// work long inside C, compiles that grow with the square of the text, and
// memory filled with the error caught.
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
  // One instruction on a megabyte string: compared (in a coroutine, caught),
  // joined to a result that exists, converted to a number.
  const char* const longStrings[][2] = {
      {"long_compare", "pcall(coroutine.wrap(function() while true do local x = s < s end end))"},
      {"long_concat", "while true do local x = s .. 'b' end"},
      {"long_conversion", "while true do local x = n + 1 end"},
  };
  for (const auto& loop : longStrings) {
    attacks.emplace_back(loop[0], std::string("local s, n = string.rep('a', 1e6), string.rep(' ', 1e6) .. '1' ") + loop[1]);
  }
  // Work inside one library call: sorts comparing long strings (of letters,
  // of zero bytes), joins of long strings, conversions of long numbers.
  const std::string refs = "local t = {} for i = 1, 20000 do t[i] = s end ";
  attacks.emplace_back("sort_long", "local s = string.rep('a', 2^20) " + refs + "table.sort(t)");
  attacks.emplace_back("sort_zeros", "local s = string.rep('\\0', 2^16) " + refs + "table.sort(t, nil)");
  attacks.emplace_back("concat_long", "local s = string.rep('a', 2^20) " + refs + "local x = table.concat(t) .. s");
  attacks.emplace_back("convert_long", "local s = string.rep(' ', 2^20) .. '1' " + refs +
                                           "while true do math.max(unpack(t, 1, 100)) string.format('%d', s) end");
  // Compiles: chains past the chunk limit, in one text or in pieces, and a
  // loop of the costliest chain the limit lets through.
  attacks.emplace_back("chain_or", "loadstring('return ' .. string.rep('a or ', 60000) .. 'a')");
  attacks.emplace_back("chain_elseif", "loadstring('if a then ' .. string.rep('elseif a then ', 1e5) .. 'end')");
  attacks.emplace_back("chain_pieces", "local n = 0 load(function() n = n + 1 "
                                       "if n == 1 then return 'return a' elseif n <= 60000 then return ' or a' end end)");
  attacks.emplace_back("chain_loop", "local c = 'return a ' .. string.rep('or{}', 8000) while true do loadstring(c) end");
  // The memory limit filled by the top level and hooks in turn (one entry's
  // budget fills less than a small limit), the error caught, then let go and
  // a chunk compiled in the garbage: as a string and in pieces.
  attacks.emplace_back("fill_caught",
                       "t = {} local text = string.rep('a = 1 ', 4000) local function fill() "
                       "pcall(function() while true do "
                       "t[#t + 1] = string.rep(string.char(65 + #t % 26), 4000 + #t % 4000) end end) end "
                       "Constructor, OnStart, Update = fill, fill, fill "
                       "function OnEnd() t = nil f = loadstring(text) "
                       "local n = 0 g = load(function() n = n + 1 return n < 100 and 'a = 1 ' or nil end) end fill()");
  return attacks;
}

}  // namespace Fuzz
