#include "Collision_ScriptRectangle.h"

#include <gtest/gtest.h>

#include <lua.hpp>
#include <memory>

#include "Collision_DynamicObject.h"
#include "DynamicObjectTestSupport.h"

using namespace Collision2D;

namespace {

struct LuaStateDeleter {
  void operator()(lua_State* L) const { lua_close(L); }
};

// The rectangle a "QelRect" userdata names, as the script's methods read it.
const QelRect& RectangleAt(lua_State* L, int index) { return **static_cast<QelRect**>(lua_touserdata(L, index)); }

// A script keeps the rectangle it was handed after the object is gone.
TEST(ScriptRectangle, GettersHandOutACopyTheScriptOwns) {
  const std::unique_ptr<lua_State, LuaStateDeleter> state(luaL_newstate());
  lua_State* L = state.get();
  luaL_newmetatable(L, "QelRect");
  lua_pop(L, 1);

  CollisionTest::FrameSpec frame;
  frame.bounds = QelRect(10, -4, 6, -2);
  const auto actor = CollisionTest::MakeActor(frame);
  {
    auto object = std::make_unique<DynamicObject>();
    object->AddCollisionData(actor.get(), 0, 0);
    CollisionTest::PlaceForStep(*object, {0, 0}, 0, {100, 50}, 0);
    EXPECT_EQ(object->ScriptGetCurrentBoundingRectangle(L), 1);
    EXPECT_EQ(object->ScriptGetBoundingRectangle(L), 1);
    // Moving the object after the call leaves the script's values alone.
    CollisionTest::PlaceForStep(*object, {100, 50}, 0, {500, 500}, 0);
  }
  lua_gc(L, LUA_GCCOLLECT, 0);
  ASSERT_EQ(lua_gettop(L), 2);
  EXPECT_EQ(RectangleAt(L, 1), QelRect(60, 96, 106, 48));
  EXPECT_EQ(RectangleAt(L, 2), QelRect(10, -4, 6, -2));
  EXPECT_NE(&RectangleAt(L, 1), &RectangleAt(L, 2));

  ASSERT_TRUE(lua_getmetatable(L, 1));
  luaL_getmetatable(L, "QelRect");
  EXPECT_TRUE(lua_rawequal(L, -1, -2));
}

TEST(ScriptRectangle, EachPushIsItsOwnCopy) {
  const std::unique_ptr<lua_State, LuaStateDeleter> state(luaL_newstate());
  lua_State* L = state.get();
  QelRect source(1, 2, 3, 4);
  PushRectangleCopy(L, source);
  source.top = 9;
  PushRectangleCopy(L, source);
  EXPECT_EQ(RectangleAt(L, 1).top, 1);
  EXPECT_EQ(RectangleAt(L, 2).top, 9);
}

}  // namespace
