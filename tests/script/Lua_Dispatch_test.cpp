/*
 * Tests the layer that carries calls between Lua scripts and C++ objects, using a small class of
 * its own called TestCounter. A method table and a property table are registered under that name,
 * a counter is pushed into a fresh state, and scripts then call, read and write it while the test
 * watches the C++ members. The last two tests leave the class aside and call the helpers that turn
 * Lua values into points and colours and copy values between Lua stacks, which depend on exact
 * stack positions.
 */
#include "Lua_Dispatch.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <lua.hpp>
#include <string>

#include "Lua_ScriptEngine.h"
#include "ScriptTestSupport.h"
#include "Lua_Values.h"
#include "Math_Ray2D.h"

namespace {

// A script class of the test's own, with a method of each kind and a
// property of each generic accessor.
class Counter : public Core::Object {
 public:
  // The name must be the one the class is registered under and the one CheckObject asks for below.
  int VovoToLua(lua_State* L) override { return PushToLua(L, "TestCounter"); }
  float speed = 1.5f;
  // A byte and not a bool, yet scripts see true and false, because the property goes through the
  // bool accessors.
  std::uint8_t enabled = 1;
  std::int32_t count = 0;
};

// A method gets the object's address apart from the stack, so the script's first argument is at
// position 1. It returns how many values it pushed.
const Lua::Method CounterMethods[] = {
    {"Add",
     [](void* address, lua_State* L) {
       Counter& self = Lua::Self<Counter>(address);
       // With no argument the stack is empty, so the method answers nothing and the count stays.
       if (lua_gettop(L) < 1) return 0;
       // An argument that is no number raises the Lua error inside luaL_checkinteger, before
       // anything is added.
       self.count += static_cast<std::int32_t>(luaL_checkinteger(L, 1));
       lua_pushinteger(L, self.count);
       return 1;
     }},
    {"CopyFrom",
     [](void* address, lua_State* L) {
       Lua::Self<Counter>(address).count = Lua::CheckObject<Counter>(L, 1, "TestCounter").count;
       return 0;
     }},
};

// Each entry pairs a name with a setter, a getter and a function that finds the member. The
// accessors must fit the member's type, since they work on its address.
const Lua::Property CounterProperties[] = {
    {"speed", &Lua::SetFloatProperty, &Lua::GetFloatProperty, &Lua::MemberOf<Counter, float, &Counter::speed>},
    {"enabled", &Lua::SetBoolProperty, &Lua::GetBoolProperty, &Lua::MemberOf<Counter, std::uint8_t, &Counter::enabled>},
    {"count", &Lua::SetIntProperty, &Lua::GetIntProperty, &Lua::MemberOf<Counter, std::int32_t, &Counter::count>},
};

// The 2 and the 3 are the lengths of the two tables and must grow with them. Being at namespace
// scope, the registration is done before a test opens a state.
const Lua::ClassRegistrar counterClass({"TestCounter", Lua::Holds::Object, CounterMethods, 2, CounterProperties, 3});

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Lua::OpenState());
    L = Lua::GetState();
  }
  void TearDown() override { Lua::CloseState(); }

  void SetGlobal(const char* name, Core::Object& object) {
    object.VovoToLua(L);
    lua_setfield(L, LUA_GLOBALSINDEX, name);
  }
  std::string Run(const char* text) { return ScriptTest::Run(L, text); }
  // Reads a global and pops it again. lua_tonumber gives 0 for nil, so a missing global looks like
  // 0; where that matters the tests assert in Lua instead.
  double Number(const char* name) {
    lua_getfield(L, LUA_GLOBALSINDEX, name);
    const double value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
  }

  lua_State* L = nullptr;
};

TEST_F(DispatchTest, MethodsReceiveTheirArgumentsFromPositionOne) {
  Counter counter;
  SetGlobal("c", counter);
  EXPECT_EQ(Run("r = c:Add(4) r = c:Add(3)"), "");
  EXPECT_EQ(counter.count, 7);
  EXPECT_EQ(Number("r"), 7);
  // Too few arguments: nothing changes, nothing is answered.
  EXPECT_EQ(Run("none = c:Add()"), "");
  EXPECT_EQ(counter.count, 7);
  EXPECT_EQ(Run("assert(none == nil)"), "");
}

// The dot calls pass the receiver by hand, so a wrong object can be put in its place. Each case
// must end in a Lua error that names the problem, and none may change the counter.
TEST_F(DispatchTest, UserdataAreCheckedBeforeAnyWrapperRuns) {
  Counter counter;
  Core::Object plain;
  Math::Ray2D ray;
  SetGlobal("c", counter);
  SetGlobal("plain", plain);
  // Pushed by hand, since SetGlobal takes only a Core::Object.
  ray.VovoToLua(L);
  lua_setfield(L, LUA_GLOBALSINDEX, "ray");
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {"c.Add(plain, 1)", "TestCounter expected"},
      {"c.Add({}, 1)", "TestCounter expected"},
      {"c:CopyFrom(plain)", "TestCounter expected"},
      {"c:CopyFrom(ray)", "TestCounter expected"},
      {"c:Add('x')", "number expected"},
      {"c.unknown = 1", "no property 'unknown'"},
      {"c:Missing()", "attempt to call method 'Missing'"},
  };
  for (const Case& c : cases) {
    const std::string message = Run(c.text);
    EXPECT_NE(message.find(c.says), std::string::npos) << c.text << ": " << message;
  }
  EXPECT_EQ(counter.count, 0);
  // Scripts get false in place of the metatable, so they can neither read nor replace it.
  EXPECT_EQ(Run("assert(getmetatable(c) == false)"), "");
}

TEST_F(DispatchTest, PropertiesReadAndWriteTheirMembers) {
  Counter counter;
  SetGlobal("c", counter);
  // Lua evaluates the three reads before the writes that follow, so s, e and n hold the starting
  // values 1.5, true and 0.
  EXPECT_EQ(Run("s, e, n = c.speed, c.enabled, c.count c.speed = 2.25 c.enabled = false c.count = 9"), "");
  EXPECT_EQ(Number("s"), 1.5);
  EXPECT_EQ(Run("assert(e == true)"), "");
  EXPECT_EQ(Number("n"), 0);
  EXPECT_EQ(counter.speed, 2.25f);
  EXPECT_EQ(counter.enabled, 0);
  EXPECT_EQ(counter.count, 9);
  EXPECT_NE(Run("c.speed = 'fast'").find("number expected"), std::string::npos);
}

// After the pushes the point is at position 1, the colour at 2 and the number 5 at 3. What is no
// table converts to a default, the point (0, 0) or opaque black. A table that lacks a field is an
// error instead.
TEST_F(DispatchTest, ValueTablesConvertBothWays) {
  EXPECT_EQ(Run("p = CreatePoint() p.X, p.Y = 3, -4 col = { R = 0.5, G = 0.25, B = 1, A = 0.75 } bad = { X = 1 }"), "");
  lua_getfield(L, LUA_GLOBALSINDEX, "p");
  lua_getfield(L, LUA_GLOBALSINDEX, "col");
  lua_pushnumber(L, 5);
  EXPECT_EQ(Lua::ToPoint2D(L, 1), Math::Point2D(3, -4));
  EXPECT_EQ(Lua::ToVector2D(L, 1), Math::Vector2D(3, -4));
  const Math::Color color = Lua::ToColor(L, 2);
  EXPECT_EQ(color.r, 0.5f);
  EXPECT_EQ(color.a, 0.75f);
  EXPECT_EQ(Lua::ToPoint2D(L, 3), Math::Point2D(0, 0));
  const Math::Color black = Lua::ToColor(L, 3);
  EXPECT_EQ(black.a, 1.0f);
  EXPECT_EQ(black.r, 0.0f);
  lua_settop(L, 0);

  // A missing field is the reader's error, raised in the state.
  lua_pushcfunction(L, [](lua_State* state) {
    lua_getfield(state, LUA_GLOBALSINDEX, "bad");
    Lua::ToPoint2D(state, lua_gettop(state));
    return 0;
  });
  // The conversion must run under lua_pcall, because an error raised outside a protected call
  // would end the program.
  EXPECT_NE(lua_pcall(L, 0, 0, 0), 0);
  lua_settop(L, 0);

  // The answer is the stack index of the new table, 1 because the stack was emptied just before.
  const int at = Lua::VovoColor(L, 0.1f, 0.2f, 0.3f, 0.4f);
  EXPECT_EQ(at, 1);
  lua_getfield(L, at, "className");
  EXPECT_STREQ(lua_tostring(L, -1), "Color");
  lua_getfield(L, at, "B");
  EXPECT_FLOAT_EQ(static_cast<float>(lua_tonumber(L, -1)), 0.3f);
  lua_settop(L, 0);
}

// With a skip of 0 the count picks the last values, at most all there are. With a skip of 1
// copying starts at the third value, so 1, 'a', true, nil gives 'boolean nil' and two values give
// nothing. Plain tables and functions are left out.
TEST_F(DispatchTest, CopyValuesPicksPositionsAndKinds) {
  lua_State* to = lua_newthread(L);
  // The reference keeps the collector from freeing the new thread. It also pops it, so only the
  // chunk's values are on the stack when they are counted.
  const int anchor = luaL_ref(L, LUA_REGISTRYINDEX);
  struct Case {
    const char* what;
    const char* values;  // a chunk returning the source stack
    int skip;
    int count;
    const char* copied;  // the types arriving, joined
  };
  const Case cases[] = {
      {"skip 1 of two", "return 1, 2", 1, 0, ""},
      {"skip 1 of four", "return 1, 'a', true, nil", 1, 0, "boolean nil"},
      {"nothing asked", "return 1, 2", 0, 0, ""},
      {"the last values", "return 1, 'a', true", 0, 2, "string boolean"},
      {"more than the stack", "return 1, 'a'", 0, 5, "number string"},
      {"value tables only", "return CreatePoint(), {}, print, CreateColor()", 0, 4, "table table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(luaL_dostring(L, c.values), 0);
    const int n = lua_gettop(L);
    const int pushed = Lua::CopyValues(L, to, c.skip, c.count);
    // Copying must leave the source stack as it was, and the number returned must match what
    // arrived.
    EXPECT_EQ(lua_gettop(L), n);
    EXPECT_EQ(pushed, lua_gettop(to));
    std::string types;
    for (int i = 1; i <= lua_gettop(to); ++i) types += std::string(i > 1 ? " " : "") + luaL_typename(to, i);
    EXPECT_EQ(types, c.copied);
    lua_settop(L, 0);
    lua_settop(to, 0);
  }
  // Engine objects arrive as themselves; a shape's userdata is not an object.
  Counter counter;
  Math::Ray2D ray;
  counter.VovoToLua(L);
  ray.VovoToLua(L);
  EXPECT_EQ(Lua::CopyValues(L, to, 0, 2), 1);
  EXPECT_EQ(*static_cast<Core::Object**>(lua_touserdata(to, 1)), &counter);
  lua_settop(L, 0);
  // Given up last, since the thread may be collected from here on.
  luaL_unref(L, LUA_REGISTRYINDEX, anchor);
}

}  // namespace
