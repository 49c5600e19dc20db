#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <lua.hpp>
#include <string>

#include "Core_Bounds.h"
#include "Core_String.h"
#include "Lua_ScriptEngine.h"
#include "Lua_Values.h"

// How every folder's script tables read their arguments and push their
// results: numbers and strings are checked (Lua's argument error otherwise),
// arguments count from 1, each pusher answers the values it pushed.
namespace ScriptArgs {

inline bool HasArguments(lua_State* L, int count) { return lua_gettop(L) >= count; }
inline float ToFloat(lua_State* L, int index) { return static_cast<float>(luaL_checknumber(L, index)); }
inline std::int32_t ToInt(lua_State* L, int index) { return static_cast<std::int32_t>(Lua::CheckTruncated(L, index)); }
inline Core::String ToString(lua_State* L, int index) {
  std::size_t length = 0;
  const char* text = luaL_checklstring(L, index, &length);
  return Core::String(std::string(text, length).c_str());
}

// A size past the bound of what the engine keeps or works by: the script
// error "<method> refused: <what> of <value> <unit> is <beyond> its bound of
// <bound>" ("... a game of 70 players is larger than its bound of 64"), in
// one line (Lua::RefuseCall).
inline void RefuseBeyondBound(lua_State* L, const char* method, const char* what, double value, const char* unit,
                              const char* beyond, double bound) {
  char refusal[200];
  std::snprintf(refusal, sizeof refusal, "%s of %.15g %s is %s its bound of %.15g", what, value, unit, beyond, bound);
  Lua::RefuseCall(L, method, refusal);
}

// A string argument the engine keeps, no longer than `bound` bytes: a longer
// one is the script error "<method> refused: <what> of N bytes is longer than
// its bound of M", in one line, before anything is copied.
inline Core::String ToBoundedString(lua_State* L, int index, const char* method, std::size_t bound,
                                    const char* what) {
  std::size_t length = 0;
  luaL_checklstring(L, index, &length);
  if (length > bound) {
    RefuseBeyondBound(L, method, what, static_cast<double>(length), "bytes", "longer than", static_cast<double>(bound));
  }
  return ToString(L, index);
}
inline Core::String ToName(lua_State* L, int index, const char* method) {
  return ToBoundedString(L, index, method, Core::MaxNameLength, "a name");
}
inline Core::String ToText(lua_State* L, int index, const char* method) {
  return ToBoundedString(L, index, method, Core::MaxTextLength, "a text");
}
inline Core::String ToPath(lua_State* L, int index, const char* method) {
  return ToBoundedString(L, index, method, Core::MaxPathLength, "a file name");
}

// An index or count read from a script: false (nothing to do) for NaN and
// the infinities, which no truncation makes a meaningful position.
inline bool ToIndex(lua_State* L, int index, std::int64_t& out) {
  const double value = luaL_checknumber(L, index);
  if (!std::isfinite(value)) return false;
  out = Lua::CheckTruncated(L, index);
  return true;
}

inline int PushNumber(lua_State* L, double value) {
  lua_pushnumber(L, value);
  return 1;
}
inline int PushBool(lua_State* L, bool value) {
  lua_pushboolean(L, value ? 1 : 0);
  return 1;
}
inline int PushString(lua_State* L, const Core::String& text) {
  lua_pushstring(L, text.c_str());
  return 1;
}

}  // namespace ScriptArgs
