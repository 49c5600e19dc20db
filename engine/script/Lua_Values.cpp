#include "Lua_Values.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <lua.hpp>
#include <string_view>

#include "Lua_Dispatch.h"

namespace Lua {
namespace {

float NumberField(lua_State* L, int index, const char* name) {
  lua_getfield(L, index, name);
  const auto value = static_cast<float>(luaL_checknumber(L, -1));
  lua_pop(L, 1);
  return value;
}

void SetNumberField(lua_State* L, int table, const char* name, float value) {
  lua_pushnumber(L, value);
  lua_setfield(L, table, name);
}

constexpr const char* PointFields[] = {"X", "Y"};
constexpr const char* ColorFields[] = {"R", "G", "B", "A"};
constexpr const char* SizeFields[] = {"Width", "Height"};

struct ValueKind {
  const char* className;
  const char* creator;
  const char* const* fields;
  int fieldCount;
};

constexpr ValueKind ValueKinds[] = {
    {"Point2D", "CreatePoint", PointFields, 2},
    {"Vector2D", "CreateVector", PointFields, 2},
    {"Color", "CreateColor", ColorFields, 4},
};

// The copy between two scripts' stacks reads the table's own fields, never
// through its metatable: it runs on one thread inside a protected call on
// the other, where no code of the table's script may run and no error may be
// raised on its thread. The names are the prelude's, whose functions keep
// them, so pushing one allocates nothing. `index` is a position from the
// bottom.
void PushRawField(lua_State* L, int index, const char* name) {
  lua_pushstring(L, name);
  lua_rawget(L, index);
}

const ValueKind* KindOf(lua_State* L, int index) {
  PushRawField(L, index, "className");
  const ValueKind* found = nullptr;
  if (lua_type(L, -1) == LUA_TSTRING) {
    for (const ValueKind& kind : ValueKinds) {
      if (std::string_view(lua_tostring(L, -1)) == kind.className) found = &kind;
    }
  }
  lua_pop(L, 1);
  return found;
}

// The first field of the value table that holds no number, or null.
const char* NonNumberField(lua_State* L, int index, const ValueKind& kind) {
  for (int i = 0; i < kind.fieldCount; ++i) {
    PushRawField(L, index, kind.fields[i]);
    const bool number = lua_isnumber(L, -1) != 0;
    lua_pop(L, 1);
    if (!number) return kind.fields[i];
  }
  return nullptr;
}

// The engine object the userdata holds, or null for any other value and
// for one whose object has gone. Only an engine object's userdata holds a
// Core::Object*; the shapes' hold plain values, which have no VovoToLua.
Core::Object* HeldObject(lua_State* L, int index) {
  const ScriptClass* scriptClass = ClassOf(L, index);
  if (!scriptClass || !HoldsObject(*scriptClass)) return nullptr;
  return *static_cast<Core::Object**>(lua_touserdata(L, index));
}

// A new value table of `kind` on `to` with the fields of the one at `index`
// of `from`, which holds numbers in them all.
void CopyValueTable(lua_State* from, int index, lua_State* to, const ValueKind& kind) {
  const int table = NewValueTable(to, kind.creator);
  for (int i = 0; i < kind.fieldCount; ++i) {
    PushRawField(from, index, kind.fields[i]);
    const auto value = static_cast<float>(lua_tonumber(from, -1));
    lua_pop(from, 1);
    SetNumberField(to, table, kind.fields[i], value);
  }
}

// One value of `from` at `index` onto `to`; false when it is left out.
// Nothing is raised on `from`, nor does any of its code run.
bool CopyValue(lua_State* from, int index, lua_State* to) {
  switch (lua_type(from, index)) {
    case LUA_TNIL:
      lua_pushnil(to);
      return true;
    case LUA_TBOOLEAN:
      lua_pushboolean(to, lua_toboolean(from, index));
      return true;
    case LUA_TLIGHTUSERDATA:
      lua_pushlightuserdata(to, lua_touserdata(from, index));
      return true;
    case LUA_TNUMBER:
      lua_pushnumber(to, lua_tonumber(from, index));
      return true;
    case LUA_TSTRING: {
      std::size_t length = 0;
      const char* text = lua_tolstring(from, index, &length);
      lua_pushlstring(to, text, length);
      return true;
    }
    case LUA_TUSERDATA: {
      Core::Object* object = HeldObject(from, index);
      if (!object) return false;
      object->VovoToLua(to);
      return true;
    }
    case LUA_TTABLE: {
      const ValueKind* kind = KindOf(from, index);
      if (!kind || NonNumberField(from, index, *kind)) return false;
      CopyValueTable(from, index, to, *kind);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

Math::Point2D ToPoint2D(lua_State* L, int index) {
  if (!lua_istable(L, index)) return Math::Point2D(0.0f, 0.0f);
  return Math::Point2D(NumberField(L, index, "X"), NumberField(L, index, "Y"));
}

Size ToSize(lua_State* L, int index) {
  if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(L) + index + 1;
  if (!lua_istable(L, index)) return Size{};
  return Size{NumberField(L, index, "Width"), NumberField(L, index, "Height")};
}

Math::Vector2D ToVector2D(lua_State* L, int index) {
  if (!lua_istable(L, index)) return Math::Vector2D(0.0f, 0.0f);
  return Math::Vector2D(NumberField(L, index, "X"), NumberField(L, index, "Y"));
}

Math::Color ToColor(lua_State* L, int index) {
  if (!lua_istable(L, index)) return Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
  return Math::Color(NumberField(L, index, "R"), NumberField(L, index, "G"), NumberField(L, index, "B"),
                     NumberField(L, index, "A"));
}

namespace {

int VovoNumbers(lua_State* L, const char* creator, const char* const* fields, const float* values, int count) {
  const int table = NewValueTable(L, creator);
  for (int i = 0; i < count; ++i) SetNumberField(L, table, fields[i], values[i]);
  return table;
}

}  // namespace

int NewValueTable(lua_State* L, const char* creator) {
  lua_getfield(L, LUA_GLOBALSINDEX, creator);
  if (lua_pcall(L, 0, 1, 0) != 0 || !lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_newtable(L);
  }
  return lua_gettop(L);
}

int VovoPoint2D(lua_State* L, const Math::Point2D& point) {
  const float values[] = {point.x, point.y};
  return VovoNumbers(L, "CreatePoint", PointFields, values, 2);
}

int VovoSize(lua_State* L, float width, float height) {
  const float values[] = {width, height};
  return VovoNumbers(L, "CreateSize", SizeFields, values, 2);
}

int VovoVector2D(lua_State* L, float x, float y) {
  const float values[] = {x, y};
  return VovoNumbers(L, "CreateVector", PointFields, values, 2);
}

int VovoColor(lua_State* L, float r, float g, float b, float a) {
  const float values[] = {r, g, b, a};
  return VovoNumbers(L, "CreateColor", ColorFields, values, 4);
}

int CopyValues(lua_State* from, lua_State* to, int skip, int count) {
  const int n = lua_gettop(from);
  if (!lua_checkstack(to, n + 1)) return 0;
  int first = 1;
  int last = 0;
  if (skip != 0) {
    first = skip + 2;
    last = n;
  } else if (count > 0 && count < n) {
    first = n - count + 1;
    last = n;
  } else if (count > 0) {
    last = n;  // positions above the top hold nothing
  }
  int pushed = 0;
  for (int index = first; index <= last; ++index) {
    if (CopyValue(from, index, to)) ++pushed;
    lua_settop(from, n);
  }
  return pushed;
}

void CheckCopyable(lua_State* L, int first, const char* function) {
  for (int index = first; index <= lua_gettop(L); ++index) {
    if (lua_type(L, index) != LUA_TTABLE) continue;
    const ValueKind* kind = KindOf(L, index);
    if (!kind) continue;
    if (const char* field = NonNumberField(L, index, *kind)) {
      PushRawField(L, index, field);
      luaL_error(L, "bad argument #%d to '%s' (%s field '%s' is %s, not a number)", index, function, kind->className,
                 field, luaL_typename(L, -1));
    }
  }
}

int KeepCopyable(lua_State* L, int first) {
  luaL_checkstack(L, 4, "no room to copy values");
  for (int index = lua_gettop(L); index >= first; --index) {
    switch (lua_type(L, index)) {
      case LUA_TNIL:
      case LUA_TBOOLEAN:
      case LUA_TLIGHTUSERDATA:
      case LUA_TNUMBER:
      case LUA_TSTRING:
        continue;
      default:
        break;
    }
    // Pushed again or made afresh at the top, then put in the moved value's place.
    if (CopyValue(L, index, L)) {
      lua_replace(L, index);
    } else {
      lua_remove(L, index);
    }
  }
  return lua_gettop(L) - first + 1;
}

std::int64_t CheckTruncated(lua_State* L, int index) {
  const double value = luaL_checknumber(L, index);
  if (std::isnan(value)) return 0;
  // 2^63 itself does not fit; everything from it up is held at the top.
  constexpr double Limit = 9223372036854775808.0;
  if (value >= Limit) return std::numeric_limits<std::int64_t>::max();
  if (value <= -Limit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

int GetFloatProperty(lua_State* L, void* member) {
  lua_pushnumber(L, *static_cast<float*>(member));
  return 1;
}

int SetFloatProperty(lua_State* L, void* member) {
  *static_cast<float*>(member) = static_cast<float>(luaL_checknumber(L, 3));
  return 0;
}

int GetBoolProperty(lua_State* L, void* member) {
  lua_pushboolean(L, *static_cast<std::uint8_t*>(member) != 0);
  return 1;
}

int SetBoolProperty(lua_State* L, void* member) {
  *static_cast<std::uint8_t*>(member) = lua_toboolean(L, 3) ? 1 : 0;
  return 0;
}

int GetIntProperty(lua_State* L, void* member) {
  lua_pushinteger(L, *static_cast<std::int32_t*>(member));
  return 1;
}

int SetIntProperty(lua_State* L, void* member) {
  *static_cast<std::int32_t*>(member) = static_cast<std::int32_t>(luaL_checkinteger(L, 3));
  return 0;
}

}  // namespace Lua
