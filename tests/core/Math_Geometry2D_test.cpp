/*
 * Checks that the 2D shapes push themselves to Lua as userdata that point back to the C++ object
 * and carry the metatable registered under their class name.
 */
#include <gtest/gtest.h>

#include <lua.hpp>

#include "Math_Circle2D.h"
#include "Math_Line2D.h"
#include "Math_LineSegment2D.h"
#include "Math_Ray2D.h"

namespace {

// Pushes `object` and checks the userdata holds its address under the
// metatable registered for `scriptName`.
template <typename T>
void ExpectPushedAs(lua_State* L, T& object, const char* scriptName) {
  SCOPED_TRACE(scriptName);
  EXPECT_EQ(object.GetScript(), nullptr);
  const int top = lua_gettop(L);
  EXPECT_EQ(object.VovoToLua(L), 1);
  ASSERT_EQ(lua_gettop(L), top + 1);
  ASSERT_TRUE(lua_isuserdata(L, -1));
  // The userdata holds a pointer, not a copy, so the C++ object must outlive its use in the
  // script.
  EXPECT_EQ(*static_cast<void**>(lua_touserdata(L, -1)), static_cast<void*>(&object));
  ASSERT_TRUE(lua_getmetatable(L, -1));
  lua_getfield(L, LUA_REGISTRYINDEX, scriptName);
  EXPECT_TRUE(lua_rawequal(L, -1, -2));
  // Drops the userdata and both tables, leaving the stack as it was for the next object.
  lua_settop(L, top);
}

}  // namespace

TEST(Geometry2D, ScriptObjectsCarryTheirClassMetatable) {
  lua_State* L = luaL_newstate();
  // Plain empty tables serve as metatables; they must be registered before the objects are pushed.
  for (const char* name : {"Ray2D", "LineSegment2D", "Line2D", "Circle2D"}) {
    lua_newtable(L);
    lua_setfield(L, LUA_REGISTRYINDEX, name);
  }
  Math::Ray2D ray;
  Math::LineSegment2D segment;
  Math::Line2D line;
  Math::Circle2D circle;
  ExpectPushedAs(L, ray, "Ray2D");
  ExpectPushedAs(L, segment, "LineSegment2D");
  ExpectPushedAs(L, line, "Line2D");
  ExpectPushedAs(L, circle, "Circle2D");
  lua_close(L);
}
