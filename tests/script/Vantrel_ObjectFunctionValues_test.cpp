// The values one script hands another through "ObjectFunction", and those
// it gets back: copied from one script's stack to the other's while the
// other's call is under way. A value the caller gave that cannot be copied
// is the caller's error, raised in the caller, before the other script runs.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>

#include "Lua_ScriptEngine.h"
#include "ScriptCases.h"
#include "ScriptFolderTest.h"
#include "ScriptLimits.h"
#include "Vantrel_Sprite.h"

namespace {

// The called script counts its calls and gives back what it was given, and
// more: a function and a table of its own, which stay its own.
constexpr const char* Called = R"lua(
calls = 0
function Take(...) calls = calls + 1 return ... end
function Give() calls = calls + 1 return CreatePoint(), print, {}, self, 7 end
-- Fills the memory limit to its last bytes and keeps what it filled, then
-- gives back a point made before.
function Fill()
  local p = CreatePoint()
  local function tables() while true do t[#t + 1] = {} end end
  local function chain() while true do u = {u} end end
  t, u = {}, false
  pcall(tables)
  pcall(chain)
  return p
end
)lua";

class ObjectFunctionValuesTest : public ScriptFolderTest, protected ScriptTest::Cases {
 protected:
  void SetUp() override {
    ScriptFolderTest::SetUp();
    // A small memory limit, which one case fills, and no other limit in
    // reach: the filler ends at the memory limit on any machine.
    Lua::CloseState();
    Lua::Limits limits = ScriptTest::Checking(&Lua::Limits::memoryLimit);
    limits.memoryLimit = 8u * 1024u * 1024u;
    ASSERT_TRUE(Lua::OpenState(limits));
    L = Lua::GetState();
    called = ENGINE_NEW Vantrel::Sprite();
    called->SetScript(Core::String(Write("called.lua", Called)));
    called->SetScripted(true);
    called->RunScript(false);
    ASSERT_NE(called->GetScript(), nullptr);
    SetGlobal("called", called.Get());
  }
  void TearDown() override {
    called = nullptr;
    ScriptFolderTest::TearDown();
  }

  Core::SmartPtr<Vantrel::Sprite> called;
};

// A point, vector or colour table whose field is no number fails the
// caller's call with an error that names the argument and the field (after
// the caller's line); the caller's pcall catches it and the caller goes on,
// the called script never runs, and the caller's next call is whole.
TEST_F(ObjectFunctionValuesTest, AValueTableWithAFieldThatIsNoNumberIsTheCallersError) {
  struct Case {
    const char* value;
    const char* error;
  };
  const Case cases[] = {
      {"{ className = 'Point2D', X = 'a', Y = 1 }",
       "bad argument #4 to 'ObjectFunction' (Point2D field 'X' is string, not a number)"},
      {"{ className = 'Vector2D', X = 1 }",
       "bad argument #4 to 'ObjectFunction' (Vector2D field 'Y' is nil, not a number)"},
      {"{ className = 'Color', R = 1, G = 0, B = 0, A = {} }",
       "bad argument #4 to 'ObjectFunction' (Color field 'A' is table, not a number)"},
      // The fields are the table's own: one its metatable would give is none.
      {"setmetatable({ className = 'Point2D', Y = 2 }, { __index = function() error('no') end })",
       "bad argument #4 to 'ObjectFunction' (Point2D field 'X' is nil, not a number)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string calls = Global(called->GetScript(), "calls");
    const std::string call = std::string("local ok, e = pcall(function() return called:ObjectFunction('Take', 2, 1, ") +
                             c.value + ") end) return ok, (e:gsub('^.-:%d+: ', '')), 'and on'";
    EXPECT_EQ(Answers(call.c_str()), std::string("false ") + c.error + " and on");
    EXPECT_EQ(Global(called->GetScript(), "calls"), calls);
    ExpectAnswers({{"return called:ObjectFunction('Take', 2, 'next', 2)", "next 2"}});
    EXPECT_EQ(Global(called->GetScript(), "calls"), std::to_string(std::stoi(calls) + 1));
  }
  EXPECT_EQ(shownBoxes, 0);
}

// What copies goes both ways: numbers held as numbers in strings, value
// tables made afresh, engine objects pushed again; functions and other
// tables are left out. A table whose class comes from its metatable is no
// value table.
TEST_F(ObjectFunctionValuesTest, ValuesCopyBothWaysAndTheRestIsLeftOut) {
  ExpectAnswers({
      {"local p = called:ObjectFunction('Take', 1, { className = 'Point2D', X = '3', Y = 4 }) "
       "return p.className, p.X, p.Y, type(p.X)",
       "Point2D 3 4 number"},
      {"local a, b = called:ObjectFunction('Take', 2, setmetatable({}, { __index = CreatePoint() }), 5) return a, b",
       "5 nil"},
      {"local p, o, n = called:ObjectFunction('Give', 5) return p.className, o == called, n, type(p.X)",
       "Point2D true 7 number"},
      {"return select('#', called:ObjectFunction('Give', 5))", "3"},
  });
}

// Results move to the caller as they are, and are made the caller's own
// once the called script's call has ended: a copy the memory limit refuses
// is the caller's error at the call, and nothing of the caller after the
// call runs.
TEST_F(ObjectFunctionValuesTest, AResultTheCallerHasNoRoomForFailsTheCallerAtTheCall) {
  // The globals are there before: setting them takes no memory.
  ASSERT_EQ(ScriptTest::Run(L, "ok, e, after = 0, 0, false "
                               "ok, e = pcall(function() local p = called:ObjectFunction('Fill', 1) after = true end)"),
            "");
  // What the called script filled goes before the answers are read.
  lua_State* thread = called->GetScript()->GetThread();
  for (const char* filled : {"t", "u"}) {
    lua_pushnil(thread);
    lua_setfield(thread, LUA_GLOBALSINDEX, filled);
  }
  lua_gc(L, LUA_GCCOLLECT, 0);
  EXPECT_EQ(Answers("return ok, e, after"), "false not enough memory false");
}

}  // namespace
