// Every library function a script reaches (base, coroutine, table, string
// and math, as the engine opens them; it opens no os library), called with
// extreme numbers for its ranges, positions and counts: ±2^31, ±2^53,
// ranges huge and reversed, NaN and the infinities. No call crashes, and
// none holds its entry past the budget: each answers, fails with an error
// the script catches, or is stopped by the instruction budget's count. The
// instruction budget is the game's, every other limit is out of reach, so
// that a stop is the count's and not the machine's speed.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>

#include "Lua_ScriptEngine.h"
#include "NextScripts.h"
#include "ScriptLimits.h"
#include "ScriptLinesTest.h"

namespace {

enum class CallOutcome {
  Answers,  // the call's values, each through tostring, joined by commas
  Caught,   // an error the script catches, whose message holds the text
  Stopped,  // the entry stopped by its instruction budget at the call
};

struct LibraryCall {
  const char* call;  // a Lua expression
  CallOutcome outcome;
  const char* expected;  // the answers, or a piece of the caught message
};

// What the rows share: `sparse` holds 30 entries and has a length of 2^29
// (Lua's border search finds it), `long` is a 100,000-byte string, `huge`
// holds 7,000 numbers of 309 digits, and spread(m, n) says whether 64 draws
// of math.random(m, n) all lie in the interval and are not all the same.
constexpr const char* SharedLocals = R"lua(
local sparse = {}
for k = 29, 0, -1 do sparse[2 ^ k] = k end
local long = string.rep('x', 100000)
local huge = {}
for i = 1, 7000 do huge[i] = 1e308 end
local function spread(m, n)
  local low, high = math.huge, -math.huge
  for i = 1, 64 do
    local r = math.random(m, n)
    low, high = math.min(low, r), math.max(high, r)
  end
  return low >= m and high <= n and low < high
end
local function show(...)
  local parts = {}
  for i = 1, select('#', ...) do parts[i] = tostring((select(i, ...))) end
  return table.concat(parts, ',')
end
)lua";

const LibraryCall LibraryCalls[] = {
    // base
    {"unpack({}, 0, 2147483647)", CallOutcome::Caught, "too many results to unpack"},
    {"unpack({1, 2, 3}, -2147483648, -1)", CallOutcome::Caught, "too many results to unpack"},
    {"unpack({}, 1, 2^31 - 1)", CallOutcome::Caught, "too many results to unpack"},
    {"unpack({}, -2^53, 2^53)", CallOutcome::Caught, "too many results to unpack"},
    {"unpack({}, 1, 1/0)", CallOutcome::Caught, "too many results to unpack"},
    {"unpack({}, -1/0, -1/0)", CallOutcome::Caught, "too many results to unpack"},
    {"unpack({}, 0/0)", CallOutcome::Caught, "bad argument #2 to 'unpack' (not a number)"},
    {"unpack(sparse)", CallOutcome::Caught, "too many results to unpack"},
    {"unpack({1, 2, 3}, 2^31, -2^31)", CallOutcome::Answers, ""},
    {"unpack({1, 2, 3}, 2^40, 2^40 + 1)", CallOutcome::Answers, "nil,nil"},
    {"unpack({1, 2, 3}, -1, 2)", CallOutcome::Answers, "nil,nil,1,2"},
    {"select('#', unpack({}, 1, 200))", CallOutcome::Answers, "200"},
    {"select(-2^31, 1)", CallOutcome::Caught, "index out of range"},
    {"select(2^31, 1)", CallOutcome::Caught, "index out of range"},
    {"select(2^53, 1)", CallOutcome::Caught, "index out of range"},
    {"select(-1/0, 1)", CallOutcome::Caught, "index out of range"},
    {"select(0/0, 1)", CallOutcome::Caught, "index out of range"},
    {"select(2^31 - 1, 1, 2)", CallOutcome::Answers, ""},
    {"tonumber('7', 2^31)", CallOutcome::Caught, "base out of range"},
    {"tonumber('7', -1/0)", CallOutcome::Caught, "base out of range"},
    {"pcall(error, 'x', 2^31)", CallOutcome::Answers, "false,x"},
    {"pcall(error, 'x', 2^31 - 1)", CallOutcome::Answers, "false,x"},
    {"pcall(error, 'x', -2^53)", CallOutcome::Answers, "false,x"},
    {"getfenv(2^31)", CallOutcome::Caught, "level must be non-negative"},
    {"getfenv(2^31 - 1)", CallOutcome::Caught, "invalid level"},
    {"setfenv(-2^31, {})", CallOutcome::Caught, "level must be non-negative"},
    {"setfenv(2^31 - 1, {})", CallOutcome::Caught, "invalid level"},
    {"type(collectgarbage('step', 2^31))", CallOutcome::Answers, "boolean"},
    {"type(collectgarbage('step', -2^53))", CallOutcome::Answers, "boolean"},
    {"next({}, 2^53)", CallOutcome::Caught, "invalid key to 'next'"},
    {"rawget({}, 0/0)", CallOutcome::Answers, "nil"},
    {"rawset({}, 0/0, 1)", CallOutcome::Caught, "table index is NaN"},
    {"type(os)", CallOutcome::Answers, "nil"},
    // coroutine
    {"coroutine.resume(coroutine.create(function(...) return select('#', ...) end), unpack({}, 1, 100))", CallOutcome::Answers,
     "true,100"},
    {"(function() local ok, message = coroutine.resume(coroutine.create(function() return unpack({}, -2^31, 2^31 - 1) "
     "end)) return ok, message:match('too many results to unpack') end)()",
     CallOutcome::Answers, "false,too many results to unpack"},
    {"coroutine.wrap(function() return unpack({}, 0, 2^31 - 1) end)()", CallOutcome::Caught, "too many results to unpack"},
    {"(function() local function f() return coroutine.wrap(f)() end return f() end)()", CallOutcome::Caught, "C stack overflow"},
    {"coroutine.yield(2^31)", CallOutcome::Caught, "attempt to yield across metamethod/C-call boundary"},
    // table
    {"table.insert({}, -2147483647, 1)", CallOutcome::Stopped, ""},
    {"table.insert({}, 2^31, 1)", CallOutcome::Stopped, ""},
    {"table.insert({}, -1e8, 1)", CallOutcome::Stopped, ""},
    {"table.insert(sparse, 1, 0)", CallOutcome::Stopped, ""},
    {"(function() local t = {} table.insert(t, 2^31 - 1, 'v') return t[2^31 - 1] end)()", CallOutcome::Answers, "v"},
    {"(function() local t = {} table.insert(t, 0/0, 'v') return t[0] end)()", CallOutcome::Answers, "v"},
    {"(function() table.insert(sparse, 'v') return sparse[2^29 + 1] end)()", CallOutcome::Answers, "v"},
    {"table.remove(sparse, 1)", CallOutcome::Stopped, ""},
    {"table.remove(sparse)", CallOutcome::Answers, "29"},
    {"table.remove({1, 2, 3}, -2^31)", CallOutcome::Answers, ""},
    {"table.remove({1, 2, 3}, 2^31)", CallOutcome::Answers, ""},
    {"table.remove({1, 2, 3}, 2^53)", CallOutcome::Answers, ""},
    {"table.concat({}, '', -2^31, 2^31 - 1)", CallOutcome::Caught, "invalid value (nil) at index -2147483648"},
    {"table.concat({}, '', 2^31 - 1, 2^31 - 1)", CallOutcome::Caught, "invalid value (nil) at index 2147483647"},
    {"table.concat(sparse)", CallOutcome::Caught, "invalid value (nil) at index 3"},
    {"table.concat({'a', 'b'}, ',', 1, 2^53)", CallOutcome::Answers, ""},
    {"table.concat({'a', 'b'}, ',', 1, -2^31)", CallOutcome::Answers, ""},
    {"table.concat({'a', 'b'}, long, 2, 2)", CallOutcome::Answers, "b"},
    {"table.maxn(sparse)", CallOutcome::Answers, "536870912"},
    {"table.getn(sparse)", CallOutcome::Answers, "536870912"},
    {"table.setn({}, 2^31)", CallOutcome::Caught, "obsolete"},
    {"table.sort(sparse)", CallOutcome::Caught, "attempt to compare"},
    {"table.foreachi(sparse, function() end)", CallOutcome::Stopped, ""},
    {"table.foreach(sparse, function() end)", CallOutcome::Answers, ""},
    // string
    {"string.byte('abc', -2^53, 2^53)", CallOutcome::Answers, "97,98,99"},
    {"string.byte('abc', 2^31, -2^31)", CallOutcome::Answers, ""},
    {"string.byte('abc', 1/0)", CallOutcome::Answers, ""},
    {"string.byte(long, 1, -1)", CallOutcome::Caught, "string slice too long"},
    {"string.sub('abc', -2^53, 2^53)", CallOutcome::Answers, "abc"},
    {"string.sub('abc', 2^31, -2^31)", CallOutcome::Answers, ""},
    {"string.sub(long, 0/0, 1/0)", CallOutcome::Answers, ""},
    {"string.rep('x', 2^31)", CallOutcome::Stopped, ""},
    {"string.rep('x', 2^53)", CallOutcome::Stopped, ""},
    {"string.rep('x', 1/0)", CallOutcome::Stopped, ""},
    {"string.rep(long, 2^31 - 1)", CallOutcome::Stopped, ""},
    {"string.rep('x', -2^31)", CallOutcome::Answers, ""},
    {"string.rep('x', -1/0)", CallOutcome::Answers, ""},
    {"string.rep('x', 0/0)", CallOutcome::Answers, ""},
    {"string.char(2^31)", CallOutcome::Caught, "invalid value"},
    {"#string.char(-2^53)", CallOutcome::Answers, "1"},
    {"string.find('abc', 'b', 2^53)", CallOutcome::Answers, "nil"},
    {"string.find('abc', 'b', -2^53)", CallOutcome::Answers, "2,2"},
    {"string.find('abc', 'b', 0/0, true)", CallOutcome::Answers, "2,2"},
    {"string.match('abc', '.', 2^31)", CallOutcome::Answers, "nil"},
    {"string.gsub('abc', '%w', '%0%0', 2^31)", CallOutcome::Answers, "abc,0"},
    {"string.gsub('abc', '', '-', 2^53)", CallOutcome::Answers, "abc,0"},
    {"string.gsub('abc', '%w', '-', 2^31 - 1)", CallOutcome::Answers, "---,3"},
    {"string.format('%d', 2^31)", CallOutcome::Answers, "2147483648"},
    {"string.format('%x', -2^53)", CallOutcome::Answers, "ffe0000000000000"},
    {"#string.format('%c', 2^31)", CallOutcome::Answers, "0"},
    {"#string.format('%99.99f', -1e308)", CallOutcome::Answers, "410"},
    {"string.format('%.99f', -1/0)", CallOutcome::Answers, "-inf"},
    {"string.format('%5000d', 1)", CallOutcome::Caught, "invalid format"},
    {"string.format(string.rep('%99.99f', 7000), unpack(huge))", CallOutcome::Stopped, ""},
    {"#string.format(string.rep('%.99e', 1000), unpack(huge))", CallOutcome::Answers, "106000"},
    {"#string.format('%s', long)", CallOutcome::Answers, "100000"},
    // math
    {"spread(0, 2^31 - 1)", CallOutcome::Answers, "true"},
    {"spread(-2^31, 2^31 - 1)", CallOutcome::Answers, "true"},
    {"spread(2^31 - 2, 2^31 - 1)", CallOutcome::Answers, "true"},
    {"math.random(2^31)", CallOutcome::Caught, "interval is empty"},
    {"math.random(2^31 - 1, -2^31)", CallOutcome::Caught, "interval is empty"},
    {"math.random(0/0)", CallOutcome::Caught, "interval is empty"},
    {"math.randomseed(2^53)", CallOutcome::Answers, ""},
    {"math.max(unpack(huge))", CallOutcome::Answers, "1e+308"},
    {"math.ldexp(1, 2^31)", CallOutcome::Answers, "0"},
    {"math.ldexp(1, 2^31 - 1)", CallOutcome::Answers, "inf"},
    {"math.fmod(-2^63, -1)", CallOutcome::Answers, "-0"},
    {"math.fmod(1, 0) ~= math.fmod(1, 0)", CallOutcome::Answers, "true"},
    {"math.floor(1/0), math.ceil(-1/0), math.modf(-1/0)", CallOutcome::Answers, "inf,-inf,-inf,-0"},
};

class LibraryArgumentsTest : public ScriptLinesTest {
 protected:
  void SetUp() override {
    ScriptLinesTest::SetUp();
    Lua::CloseState();
    ASSERT_TRUE(Lua::OpenState(ScriptTest::Checking(&Lua::Limits::instructionBudget)));
  }

  // The row's call run at the top level of a script of its own, under pcall.
  LuaScript* Run(const LibraryCall& row) {
    const std::string text =
        std::string(SharedLocals) + "ok, answer = pcall(function() return show(" + row.call + ") end) done = true";
    return ScriptTest::MakeAndRun(Writer(), "row.lua", text);
  }
};

TEST_F(LibraryArgumentsTest, ExtremeArgumentsAnswerFailOrStopByTheBudget) {
  for (const LibraryCall& row : LibraryCalls) {
    SCOPED_TRACE(row.call);
    lines.clear();
    LuaScript* script = Run(row);
    ASSERT_NE(script, nullptr);
    switch (row.outcome) {
      case CallOutcome::Answers:
        EXPECT_EQ(Global(script, "ok"), "true") << Global(script, "answer");
        EXPECT_EQ(Global(script, "answer"), row.expected);
        break;
      case CallOutcome::Caught:
        EXPECT_EQ(Global(script, "ok"), "false");
        EXPECT_NE(Global(script, "answer").find(row.expected), std::string::npos) << Global(script, "answer");
        break;
      case CallOutcome::Stopped:
        EXPECT_EQ(Global(script, "done"), "nil");
        ASSERT_EQ(lines.size(), 1u) << Lines();
        EXPECT_NE(lines[0].find("row.lua (top level) ran past its instruction budget"), std::string::npos) << lines[0];
        break;
    }
    if (row.outcome != CallOutcome::Stopped) {
      EXPECT_EQ(Global(script, "done"), "true");
      EXPECT_TRUE(lines.empty()) << Lines();
    }
    DestroyScript(script);
  }
  ScriptTest::ExpectThreeNextScriptsRunWhole(Writer());
}

// The moves a position far before the table asks for are charged before
// the first is made: the stop leaves the table as it was, where the moves,
// which start from its end, would have shifted its last element first.
TEST_F(LibraryArgumentsTest, AnInsertFarBeforeTheTableIsStoppedBeforeItsMoves) {
  LuaScript* script = ScriptTest::MakeAndRun(
      Writer(), "insert.lua", "t = {1, 2, 3} table.insert(t, -2147483647, 0) done = true");
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(Global(script, "done"), "nil");
  ASSERT_EQ(lines.size(), 1u) << Lines();
  EXPECT_NE(lines[0].find("insert.lua (top level) ran past its instruction budget"), std::string::npos) << lines[0];
  // Read raw: the spent entry's thread runs no instruction more.
  lua_State* thread = script->GetThread();
  lua_getfield(thread, LUA_GLOBALSINDEX, "t");
  ASSERT_TRUE(lua_istable(thread, -1));
  std::string slots;
  for (int i = 1; i <= 4; ++i) {
    lua_rawgeti(thread, -1, i);
    slots += lua_isnil(thread, -1) ? "nil" : std::to_string(lua_tointeger(thread, -1));
    slots += i < 4 ? "," : "";
    lua_pop(thread, 1);
  }
  lua_pop(thread, 1);
  EXPECT_EQ(slots, "1,2,3,nil");
  DestroyScript(script);
}

}  // namespace
