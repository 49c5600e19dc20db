#pragma once

#include <cmath>
#include <cstdint>
#include <lua.hpp>
#include <string>

#include "Core_Object.h"
#include "Core_String.h"
#include "Lua_Arguments.h"
#include "Lua_Dispatch.h"
#include "Lua_Values.h"

// What the GUI's script tables share: argument readers and result pushers.
// Numbers and strings are checked (Lua's argument error otherwise), booleans
// read by Lua's truth.
namespace GuiLua {

using ScriptArgs::HasArguments;
using ScriptArgs::PushBool;
using ScriptArgs::PushNumber;
using ScriptArgs::PushString;
using ScriptArgs::ToFloat;
using ScriptArgs::ToName;
using ScriptArgs::ToPath;
using ScriptArgs::ToString;
using ScriptArgs::ToText;
inline bool ToBool(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }

// The engine object a userdata holds, when it is a `T`; null for anything
// else that is no userdata, and for a userdata whose object has gone (the
// script sees nothing there). A userdata of another class is Lua's argument
// error, naming `expected`.
template <typename T>
T* ToControlArgument(lua_State* L, int index, const char* expected) {
  if (lua_type(L, index) != LUA_TUSERDATA) return nullptr;
  const Lua::ScriptClass* scriptClass = Lua::ClassOf(L, index);
  auto* object = scriptClass && Lua::HoldsObject(*scriptClass)
                     ? *static_cast<Core::Object**>(lua_touserdata(L, index))
                     : nullptr;
  if (scriptClass && Lua::HoldsObject(*scriptClass) && !object) return nullptr;
  T* found = dynamic_cast<T*>(object);
  if (!found) luaL_error(L, "bad argument #%d (%s expected, got %s)", index, expected, luaL_typename(L, index));
  return found;
}

// A number read as an index: false for NaN and the infinities, and for a
// value outside the int range, which no list of controls or forms reaches.
inline bool ToIndex(lua_State* L, int index, int& out) {
  std::int64_t value = 0;
  if (!ScriptArgs::ToIndex(L, index, value) || value < INT32_MIN || value > INT32_MAX) return false;
  out = static_cast<int>(value);
  return true;
}

}  // namespace GuiLua
