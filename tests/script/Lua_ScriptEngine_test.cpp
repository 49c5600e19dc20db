#include "Lua_ScriptEngine.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <lua.hpp>
#include <string>
#include <vector>

#include "Core_Random.h"
#include "HeadlessTest.h"
#include "NextScripts.h"
#include "OS_Events.h"
#include "OS_MessageBox.h"
#include "ScriptLimits.h"
#include "ScriptTestSupport.h"
#include "Vantrel_OwnScript.h"

namespace {

std::vector<std::string> reportedLines;
std::vector<OS::MessageBoxRequest> shownBoxes;

void RecordLine(const std::string& line) { reportedLines.push_back(line); }
OS::MessageResult RecordBox(const OS::MessageBoxRequest& request) {
  shownBoxes.push_back(request);
  return OS::MessageResult::Ok;
}

// The budget and the memory limit, small, end the fixture's scripts; the
// CPU time limit is out of reach, so that a slow machine ends them alike.
Lua::Limits SmallLimits() {
  Lua::Limits limits = ScriptTest::Checking(&Lua::Limits::instructionBudget, &Lua::Limits::memoryLimit);
  limits.instructionBudget = 4000000;
  limits.memoryLimit = 16u * 1024u * 1024u;
  return limits;
}

class ScriptEngineTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    reportedLines.clear();
    shownBoxes.clear();
    previousReporter = Lua::SetLineReporter(&RecordLine);
    previousBox = OS::SetMessageBoxReporter(&RecordBox);
    ASSERT_TRUE(Lua::OpenState(limits));
    folder = std::filesystem::temp_directory_path() / ("zept_scripts_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    Lua::CloseState();
    Lua::SetLineReporter(previousReporter);
    OS::SetMessageBoxReporter(previousBox);
    std::filesystem::remove_all(folder);
    HeadlessTest::TearDown();
  }

  std::string Write(const std::string& name, const std::string& text) {
    const std::filesystem::path path = folder / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  // A script started from a file, as an object's script is.
  LuaScript* Start(const std::string& path, Core::Object* self = nullptr) {
    LuaScript* script = CreateScript();
    EXPECT_NE(script, nullptr);
    if (self) script->SetSelf(self);
    if (LuaScript* found = FindScriptByFile(path.c_str())) {
      script->RunLoaded(*found);
    } else {
      script->Run(path.c_str());
    }
    return script;
  }

  static std::string Global(LuaScript* script, const char* name) { return ScriptTest::GlobalText(script, name); }

  Lua::Limits limits = SmallLimits();
  std::filesystem::path folder;
  Lua::LineReporter previousReporter = nullptr;
  OS::MessageBoxReporter previousBox = nullptr;
};

constexpr const char* HookAndCloneTypeLog = R"lua(
log = ""
function Constructor() log = log .. "C" end
function OnStart() log = log .. "S" end
function Update(dt) log = log .. "U" .. dt end
function OnEnd() log = log .. "E" end
function OnClone(source) log = log .. "K" .. type(source) end
)lua";

TEST_F(ScriptEngineTest, HooksRunInTheOrderTheEngineCallsThem) {
  Core::Object owner;
  LuaScript* script = Start(Write("log.lua", HookAndCloneTypeLog), &owner);
  ASSERT_TRUE(script->IsStarted());
  EXPECT_TRUE(script->CallHook("Constructor"));
  EXPECT_TRUE(script->CallHook("OnStart"));
  EXPECT_TRUE(script->CallHook("Update", 0.5f));
  EXPECT_TRUE(script->CallHook("OnEnd"));
  EXPECT_EQ(Global(script, "log"), "CSU0.5E");
  // "self" is the owner, as the object's own class pushes it.
  lua_State* thread = script->GetThread();
  lua_getfield(thread, LUA_GLOBALSINDEX, "self");
  ASSERT_EQ(lua_type(thread, -1), LUA_TUSERDATA);
  EXPECT_EQ(*static_cast<Core::Object**>(lua_touserdata(thread, -1)), &owner);
  lua_pop(thread, 1);
  EXPECT_FALSE(script->CallHook("NotDefined"));
}

TEST_F(ScriptEngineTest, ACloneRunsTheKeptChunkWithoutTheFile) {
  const std::string path = Write("clone.lua", HookAndCloneTypeLog);
  Core::Object source;
  Core::Object copy;
  LuaScript* first = Start(path, &source);
  std::filesystem::remove(path);
  LuaScript* second = Start(path, &copy);
  EXPECT_TRUE(second->IsStarted());
  EXPECT_TRUE(second->GetFileName().empty());
  EXPECT_EQ(second->GetChunkSize(), first->GetChunkSize());
  EXPECT_TRUE(second->CallHook("OnClone", &source));
  EXPECT_EQ(Global(second, "log"), "Kuserdata");
  // The third object finds the first script again, not the second.
  EXPECT_EQ(FindScriptByFile(path.c_str()), first);
  EXPECT_TRUE(shownBoxes.empty());
}

TEST_F(ScriptEngineTest, GlobalAssignmentsArePrivateAndReadsFallBackToTheSharedGlobals) {
  LuaScript* a = Start(Write("a.lua", "x = 1 seen = type(math.floor)"));
  LuaScript* b = Start(Write("b.lua", "y = x"));
  EXPECT_EQ(Global(a, "x"), "1");
  EXPECT_EQ(Global(a, "seen"), "function");
  EXPECT_EQ(Global(b, "y"), "nil");
  lua_getfield(Lua::GetState(), LUA_GLOBALSINDEX, "x");
  EXPECT_TRUE(lua_isnil(Lua::GetState(), -1));
  lua_pop(Lua::GetState(), 1);
}

TEST_F(ScriptEngineTest, OnlyOnCloneReachesAScriptThatNeverStarted) {
  LuaScript* script = CreateScript();
  lua_State* thread = script->GetThread();
  ASSERT_EQ(luaL_loadstring(thread, "function Update() hit = true end function OnClone() cloned = true end"), 0);
  ASSERT_EQ(lua_pcall(thread, 0, 0, 0), 0);
  EXPECT_FALSE(script->IsStarted());
  EXPECT_FALSE(script->CallHook("Update", 0.1f));
  EXPECT_TRUE(script->CallHook("OnClone", static_cast<Core::Object*>(nullptr)));
  EXPECT_EQ(Global(script, "hit"), "nil");
  EXPECT_EQ(Global(script, "cloned"), "true");
}

TEST_F(ScriptEngineTest, ThreadStackStaysFlatOverSteps) {
  struct Case {
    const char* what;
    const char* text;
  };
  const Case cases[] = {
      {"no Update hook", "x = 1"},
      {"an Update that fails", "function Update(dt) error('no') end"},
      {"an Update that returns values", "function Update(dt) return 1, 2, 3 end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LuaScript* script = Start(Write("flat.lua", c.text));
    const int top = lua_gettop(script->GetThread());
    for (int step = 0; step < 10000; ++step) script->CallHook("Update", 1.0f / 60.0f);
    EXPECT_EQ(lua_gettop(script->GetThread()), top);
    DestroyScript(script);
  }
}

TEST_F(ScriptEngineTest, DestroyedScriptsLeaveNothingOnTheGlobalState) {
  lua_State* G = Lua::GetState();
  const std::string path = Write("many.lua", HookAndCloneTypeLog);
  Core::Object source;
  LuaScript* first = Start(path, &source);
  // The registry's free list of references starts with the first release.
  DestroyScript(Start(path, &source));
  lua_gc(G, LUA_GCCOLLECT, 0);
  const int top = lua_gettop(G);
  const int registry = ScriptTest::CountEntries(G, LUA_REGISTRYINDEX);
  const int globals = ScriptTest::CountEntries(G, LUA_GLOBALSINDEX);
  const std::size_t memory = Lua::GetMemoryInUse();
  for (int i = 0; i < 1000; ++i) {
    Core::Object copy;
    LuaScript* clone = Start(path, &copy);
    clone->CallHook("OnClone", &source);
    DestroyScript(clone);
  }
  // The objects' userdata have finalizers: one cycle runs them, the next frees them.
  lua_gc(G, LUA_GCCOLLECT, 0);
  lua_gc(G, LUA_GCCOLLECT, 0);
  EXPECT_EQ(lua_gettop(G), top);
  EXPECT_EQ(ScriptTest::CountEntries(G, LUA_REGISTRYINDEX), registry);
  EXPECT_EQ(ScriptTest::CountEntries(G, LUA_GLOBALSINDEX), globals);
  // Freed threads' memory returns; the registry's array keeps its size.
  EXPECT_LT(Lua::GetMemoryInUse(), memory + 64 * 1024);
  EXPECT_EQ(GetScriptCount(), 1u);
  DestroyScript(first);
  DestroyScript(first);  // no longer in the list: ignored
  EXPECT_EQ(GetScriptCount(), 0u);
}

TEST_F(ScriptEngineTest, AScriptDestroyedByItsOwnHookGoesWhenTheHookReturns) {
  LuaScript* script = Start(Write("self.lua", "function Update() DestroyMe() after = collectgarbage('count') end"));
  lua_State* G = Lua::GetState();
  lua_pushlightuserdata(G, script);
  lua_pushcclosure(G, [](lua_State* L) {
    DestroyScript(static_cast<LuaScript*>(lua_touserdata(L, lua_upvalueindex(1))));
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
  }, 1);
  lua_setfield(G, LUA_GLOBALSINDEX, "DestroyMe");
  EXPECT_TRUE(script->CallHook("Update", 0.1f));
  EXPECT_EQ(GetScriptCount(), 0u);
  EXPECT_EQ(FindScriptByFile((folder / "self.lua").string().c_str()), nullptr);
}

TEST_F(ScriptEngineTest, EndlessLoopsEndWithinTheBudget) {
  struct Case {
    const char* what;
    const char* text;
    const char* hook;
  };
  const Case cases[] = {
      {"top level", "while true do end", nullptr},
      {"Update", "function Update(dt) while true do end end", "Update"},
      {"Update catching its errors", "function Update(dt) while true do pcall(function() while true do end end) end end",
       "Update"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reportedLines.clear();
    LuaScript* script = Start(Write("loop.lua", c.text));
    if (c.hook) {
      EXPECT_FALSE(script->CallHook(c.hook, 0.1f));
    }
    ASSERT_EQ(reportedLines.size(), 1u);
    EXPECT_NE(reportedLines[0].find("loop.lua"), std::string::npos);
    EXPECT_NE(reportedLines[0].find(c.hook ? c.hook : "top level"), std::string::npos);
    DestroyScript(script);
  }
  // The next entry has its whole budget again.
  LuaScript* after = Start(Write("after.lua", "function Update() for i = 1, 100000 do end done = true end"));
  EXPECT_TRUE(after->CallHook("Update", 0.1f));
  EXPECT_EQ(Global(after, "done"), "true");
}

TEST_F(ScriptEngineTest, UnboundedAllocationEndsWithAMemoryError) {
  // Distinct strings: Lua interns strings, so the same one stored again
  // would take no more memory.
  LuaScript* script = Start(Write("grow.lua",
                                  "function Update() local t = {} while true do t[#t + 1] = string.rep('x', 1e6) .. #t end end"));
  EXPECT_FALSE(script->CallHook("Update", 0.1f));
  ASSERT_EQ(reportedLines.size(), 1u);
  EXPECT_NE(reportedLines[0].find("grow.lua (Update) ran out of memory"), std::string::npos) << reportedLines[0];
  // What the failed entry made is garbage, and gone before the next script.
  EXPECT_LT(Lua::GetMemoryInUse(), 1024u * 1024u);
  LuaScript* after = Start(Write("after.lua", "function Update() done = string.rep('y', 1000) end"));
  EXPECT_TRUE(after->CallHook("Update", 0.1f));
}

TEST_F(ScriptEngineTest, GarbageUpToTheLimitDoesNotRefuseANewScript) {
  // The collector held back, a script fills the limit with ever smaller
  // garbage and catches its own memory errors, so no entry fails.
  lua_gc(Lua::GetState(), LUA_GCSTOP, 0);
  LuaScript* filler = Start(Write("fill.lua",
                                  "function Update() pcall(function() local n, size = 0, 100000 "
                                  "while size >= 8 do pcall(function() "
                                  "while true do n = n + 1 local s = string.rep('x', size) .. n end end) "
                                  "size = math.floor(size / 2) end end) end"));
  EXPECT_TRUE(filler->CallHook("Update", 0.1f));
  EXPECT_GT(Lua::GetMemoryInUse(), 15u * 1024u * 1024u);
  LuaScript* next = CreateScript();
  ASSERT_NE(next, nullptr);
  lua_gc(Lua::GetState(), LUA_GCRESTART, 0);
  DestroyScript(next);
}

TEST_F(ScriptEngineTest, WorkInsideLibraryFunctionsCountsAgainstTheBudget) {
  // Each call repeats work the allocator does not see again: Lua keeps one
  // copy of equal strings, so a result made before allocates nothing, and
  // the loop's own instructions are few. The work the calls do ends them.
  const char* const loops[] = {
      "local t = {} while true do t[#t + 1] = string.rep('x', 1e6) end",
      "local s = string.rep('a', 1e5) while true do string.find(s, 'b') end",
      "local s = string.rep('ab', 1e5) while true do string.gsub(s, '%w', '%0') end",
      "local s = string.rep('a', 1e5) while true do local x = s:upper() end",
      "local t = {} for i = 1, 1e5 do t[i] = 'x' end while true do local x = table.concat(t) end",
      "local t = {} for i = 1, 1e5 do t[i] = i end while true do table.sort(t) end",
      "local t = {} for i = 1, 1e5 do t[i] = i end while true do table.insert(t, 1, 0) table.remove(t, 1) end",
      "local t = {} for i = 1, 1e5 do t['k' .. i] = i end while true do table.maxn(t) end",
      "local s = string.rep(' ', 6e4) while true do loadstring(s) end",
      "local s = string.rep(' ', 6e4) while true do load(function() return s end) end",
      "local s = string.rep('1', 1e5) while true do tonumber(s) end",
      "local s = string.rep(' ', 1e5) .. '1' while true do math.floor(s) end",
      "local s = string.rep('a', 1e6) while true do collectgarbage() end",
  };
  for (const char* loop : loops) {
    SCOPED_TRACE(loop);
    reportedLines.clear();
    LuaScript* script = Start(Write("work.lua", std::string("function Update() ") + loop + " end"));
    EXPECT_FALSE(script->CallHook("Update", 0.1f));
    ASSERT_EQ(reportedLines.size(), 1u);
    EXPECT_NE(reportedLines[0].find("work.lua (Update) ran past its instruction budget"), std::string::npos);
    DestroyScript(script);
  }
}

TEST_F(ScriptEngineTest, AYieldAtTopLevelEndsTheChunkAndTheScriptLivesOn) {
  LuaScript* script = Start(Write("yield.lua", "function Update() updated = true end a = 1 coroutine.yield() a = 2"));
  EXPECT_EQ(Global(script, "a"), "1");
  EXPECT_TRUE(script->CallHook("Update", 0.1f));
  EXPECT_EQ(Global(script, "updated"), "true");
}

TEST_F(ScriptEngineTest, AFileThatCannotBeRunIsReportedAndQuitIsRequested) {
  lua_State* G = Lua::GetState();
  std::string bytecode;
  luaL_loadstring(G, "return 1");
  lua_dump(
      G,
      [](lua_State*, const void* p, std::size_t n, void* out) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(p), n);
        return 0;
      },
      &bytecode);
  lua_pop(G, 1);
  struct Case {
    const char* what;
    std::string path;
    const char* says;
  };
  const Case cases[] = {
      {"syntax error", Write("bad.lua", "function ("), "bad.lua"},
      {"missing file", (folder / "missing.lua").string(), "missing.lua"},
      {"precompiled", Write("binary.lua", bytecode), "precompiled"},
      {"precompiled after a # line", Write("hash.lua", "#!lua\n" + bytecode), "precompiled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shownBoxes.clear();
    while (!OS::PumpEvents()) {
    }
    LuaScript* script = Start(c.path);
    ASSERT_EQ(shownBoxes.size(), 1u);
    EXPECT_EQ(shownBoxes[0].caption, "Script Error");
    EXPECT_EQ(shownBoxes[0].icon, OS::MessageIcon::Error);
    EXPECT_EQ(shownBoxes[0].buttons, OS::MessageButtons::Ok);
    EXPECT_NE(shownBoxes[0].text.find(c.says), std::string::npos) << shownBoxes[0].text;
    EXPECT_FALSE(OS::PumpEvents());
    EXPECT_TRUE(script->IsStarted());
    EXPECT_EQ(script->GetChunkSize(), 0u);
    EXPECT_EQ(lua_gettop(script->GetThread()), 0);
    DestroyScript(script);
  }
}

TEST_F(ScriptEngineTest, ScriptsCannotLoadBytecodeOrFiles) {
  LuaScript* script = Start(Write("probe.lua", R"lua(
    local dumped = string.dump(function() return 1 end)
    viaString = select(2, loadstring(dumped))
    local given = false
    viaReader = select(2, load(function() if given then return nil end given = true return dumped end))
    textStillLoads = loadstring("return 7")()
    noFiles = tostring(dofile) .. tostring(loadfile)
  )lua"));
  EXPECT_EQ(Global(script, "viaString"), "precompiled chunks are refused");
  EXPECT_NE(Global(script, "viaReader").find("precompiled chunks are refused"), std::string::npos);
  EXPECT_EQ(Global(script, "textStillLoads"), "7");
  EXPECT_EQ(Global(script, "noFiles"), "nilnil");
}

// The library functions the engine charges or replaces answer as Lua 5.1's
// own: the same script, run in the engine and in a state with Lua's plain
// libraries, writes the same results and error texts. Errors are raised
// from a Lua function's call, where Lua names the function.
constexpr const char* SameAsLua = R"lua(
local out = {}
local function show(...)
  local parts = {}
  for i = 1, select('#', ...) do
    local v = select(i, ...)
    parts[i] = type(v) == 'function' and 'function' or type(v) == 'table' and 'table' or tostring(v)
  end
  return table.concat(parts, ',')
end
local function try(name, f)
  out[#out + 1] = name .. '=' .. show(pcall(f))
end
-- A generator of its own, so that both states sort the same numbers.
local seed = 1
local function random(n) seed = (seed * 214013 + 2531011) % 4294967296 return math.floor(seed / 65536) % n end
local function array(n, range)
  local t = {}
  for i = 1, n do t[i] = random(range) end
  return t
end
local orders = {
  none = nil,
  greater = function(a, b) return a > b end,
  always = function() return true end,
  never = function() return false end,
  coin = function() return random(2) == 0 end,
  lessOrEqual = function(a, b) return a <= b end,
}
for _, name in ipairs({'none', 'greater', 'always', 'never', 'coin', 'lessOrEqual'}) do
  for _, n in ipairs({0, 1, 2, 3, 4, 7, 16, 100, 1000}) do
    local t = array(n, n < 16 and 4 or 50)
    try('sort ' .. name .. ' ' .. n, function() table.sort(t, orders[name]) return table.concat(t, ' ') end)
  end
end
local words = {}
for i = 1, 200 do words[i] = string.rep('ab\0', random(4)) .. string.char(65 + random(26)) .. random(100) end
try('sort words', function() table.sort(words) return table.concat(words, ' ') end)
try('sort mixed', function() local x = table.sort({1, 'x', 2}) return x end)
try('sort tables', function() local x = table.sort({{}, {}}) return x end)
try('sort no function', function() local x = table.sort({}, 5) return x end)
try('sort no table', function() local x = table.sort('x') return x end)
try('upper', function() local x = string.upper() return x end)
try('lower', function() local x = ('ABC'):lower() return x end)
try('reverse', function() local x = string.reverse('abc') return x end)
try('rep', function() local x = string.rep('x') return x end)
try('rep text count', function() local x = string.rep('x', ' 3 ') return x end)
try('rep bad count', function() local x = string.rep('x', 'y') return x end)
try('sub', function() local x = string.sub() return x end)
try('sub text', function() local x = ('abcdef'):sub('2', -2) return x end)
try('byte', function() local a, b, c = string.byte('abc', 1, -1) return a, b, c end)
try('byte bad', function() local x = string.byte('abc', {}) return x end)
try('char', function() local x = string.char(72, '105') return x end)
try('char bad', function() local x = string.char(256) return x end)
try('format', function() local x = string.format('%5.2f|%s|%q|%d', 3.14159, 'a', 'b\0c\n', '12') return x end)
try('format bad', function() local x = string.format('%d', 'x') return x end)
try('concat', function() local x = table.concat({1, 2, 3}, ', ', 2, 3) return x end)
try('concat bad', function() local x = table.concat({1, {}}) return x end)
try('insert', function() local t = {1, 2} table.insert(t, 1, 0) table.insert(t, 9) return table.concat(t, ' ') end)
try('insert bad position', function() local x = table.insert({}, 'x', 1) return x end)
try('insert too many', function() local x = table.insert({}, 1, 2, 3) return x end)
try('remove', function() local t = {1, 2, 3} local x = table.remove(t, 1) return x, table.concat(t, ' ') end)
try('remove bad', function() local x = table.remove({}, 'x') return x end)
try('maxn', function() local x = table.maxn({1, 2, [10] = 3}) return x end)
try('foreach', function() local x = table.foreach({a = 1}, function(k, v) return k .. v end) return x end)
try('foreach bad', function() local x = table.foreach({}, 1) return x end)
try('foreachi', function() local x = table.foreachi({10, 20, 30}, function(i, v) if v == 20 then return i end end) return x end)
try('foreachi bad', function() local x = table.foreachi(1) return x end)
try('floor', function() local x = math.floor(' 2.5 ') return x end)
try('floor bad', function() local x = math.floor('x') return x end)
try('max', function() local x = math.max(3, '7', 5) return x end)
try('max none', function() local x = math.max() return x end)
try('unpack', function() return unpack({1, 2, 3}, 2) end)
try('unpack text', function() return unpack({1, 2, 3}, '2', ' 3') end)
try('unpack bad', function() local x = unpack({}, 'x') return x end)
try('unpack holes', function() return unpack({1, nil, 3}, 1, 3) end)
try('unpack empty range', function() return unpack({1, 2}, 3, 1) end)
try('unpack below one', function() return unpack({1, 2}, -1, 1) end)
try('unpack fractions', function() return unpack({1, 2, 3}, 1.9, 2.5) end)
try('unpack no table', function() local x = unpack() return x end)
try('concat numbers', function() return table.concat({1, 2.5, 'x'}, 0) end)
try('concat empty range', function() return table.concat({1, 2}, ',', 3, 2) end)
try('concat missing', function() return table.concat({1}, '', 1, 3) end)
try('concat text range', function() return table.concat({1, 2, 3}, '-', ' 2 ', '3') end)
try('concat no table', function() local x = table.concat('x') return x end)
try('concat bad separator', function() local x = table.concat({}, {}) return x end)
try('remove last', function() local t = {1, 2, 3} return table.remove(t), #t end)
try('remove outside', function() local t = {1} return table.remove(t, 5), table.remove(t, 0), #t end)
try('remove text position', function() local t = {1, 2, 3} return table.remove(t, ' 2 '), table.concat(t, ' ') end)
try('remove no table', function() local x = table.remove() return x end)
try('insert past the end', function() local t = {1} table.insert(t, 5, 2) return t[5], t[2] end)
try('insert before the start', function() local t = {1, 2} table.insert(t, 0, 9) return t[0], t[1], t[2], t[3] end)
try('insert text position', function() local t = {1, 2} table.insert(t, '1', 9) return table.concat(t, ' ') end)
try('random empty', function() return math.random(0) end)
try('random reversed', function() return math.random(2, 1) end)
try('random too many', function() return math.random(1, 2, 3) end)
try('random bad', function() return math.random('x') end)
try('tonumber', function() return tonumber('0x10'), tonumber('z', 36), tonumber('  5  ') end)
try('loadstring none', function() local x = loadstring() return x end)
try('loadstring syntax', function() return loadstring('x =') end)
try('loadstring named', function() return loadstring('x =', 'name') end)
try('loadstring runs', function() return loadstring('return 1 + ...')(2) end)
try('loadstring empty', function() return loadstring('')() end)
try('loadstring long', function() return loadstring('return ' .. string.rep('1 + ', 5000) .. '1')() end)
try('load none', function() local x = load(1) return x end)
try('load bad piece', function() return load(function() return {} end) end)
try('load empty', function() return load(function() return nil end) end)
try('load failing reader', function() return load(function() error('no') end) end)
try('load pieces', function()
  local pieces = {'return ', 1, ' + ', '2', ''}
  local i = 0
  return load(function() i = i + 1 return pieces[i] end, 'pieces')()
end)
try('load syntax', function()
  local done = false
  return load(function() if done then return nil end done = true return 'x =' end, '=pieces')
end)
try('gfind', function() return string.gfind == string.gmatch, type(string.gfind) end)
result = table.concat(out, '\n')
)lua";

TEST_F(ScriptEngineTest, LibraryFunctionsAnswerAsLua51s) {
  const std::string path = Write("same.lua", SameAsLua);
  LuaScript* script = Start(path);
  lua_State* plain = luaL_newstate();
  luaL_openlibs(plain);
  const std::string chunkName = "@" + path;
  ASSERT_EQ(luaL_loadbuffer(plain, SameAsLua, std::char_traits<char>::length(SameAsLua), chunkName.c_str()), 0);
  ASSERT_EQ(lua_pcall(plain, 0, 0, 0), 0) << lua_tostring(plain, -1);
  // Read whole: the results hold zero bytes.
  const auto result = [](lua_State* L) {
    lua_getfield(L, LUA_GLOBALSINDEX, "result");
    std::size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    std::string whole = text ? std::string(text, length) : "nil";
    lua_pop(L, 1);
    return whole;
  };
  const std::string expected = result(plain);
  lua_close(plain);
  const std::string answered = result(script->GetThread());
  // Line by line, so that a difference reads as one case.
  std::istringstream expectedLines(expected);
  std::istringstream answeredLines(answered);
  std::string expectedLine;
  std::string answeredLine;
  while (std::getline(expectedLines, expectedLine)) {
    ASSERT_TRUE(std::getline(answeredLines, answeredLine)) << expectedLine;
    EXPECT_EQ(answeredLine, expectedLine);
  }
  EXPECT_FALSE(std::getline(answeredLines, answeredLine)) << answeredLine;
  EXPECT_TRUE(reportedLines.empty());
}

// math.random draws the engine's generator, which math.randomseed seeds: the
// numbers the library draws from a 15-bit runtime generator, the same in
// every run, with the interval's forms and a number's text as the library
// reads them, and the engine's own draws come after them.
TEST_F(ScriptEngineTest, MathRandomDrawsTheEnginesGenerator) {
  LuaScript* script = Start(Write("random.lua", R"lua(
math.randomseed(7)
drawn = table.concat({math.random(), math.random(10), math.random(-5, 5), math.random(3, 3),
                      math.random('4', ' 9 ')}, ' ')
)lua"));
  Core::Random expected(7);
  const auto fraction = [&expected] {
    return static_cast<double>(expected.Next() % Core::Random::MaxValue) / Core::Random::MaxValue;
  };
  const double first = fraction();
  const double tenths = fraction();
  const double elevenths = fraction();
  fraction();
  const double sixths = fraction();
  std::ostringstream drawn;
  drawn.precision(14);
  drawn << first << ' ' << std::floor(tenths * 10) + 1 << ' ' << std::floor(elevenths * 11) - 5 << " 3 "
        << std::floor(sixths * 6) + 4;
  EXPECT_EQ(ScriptTest::GlobalText(script, "drawn"), drawn.str());
  EXPECT_EQ(Core::Random::Engine().GetState(), expected.GetState());
  EXPECT_TRUE(reportedLines.empty());
}

// Hostile one-line scripts under the budget, the memory limit and the chunk
// limit a game runs with. The CPU time limit, which a slower machine meets
// after fewer instructions, is out of reach; the fixtures below that check
// it set it in reach and the others out.
class HostileScriptTest : public ScriptEngineTest {
 protected:
  HostileScriptTest() {
    limits = ScriptTest::Checking(&Lua::Limits::instructionBudget, &Lua::Limits::memoryLimit,
                                  &Lua::Limits::chunkLimit);
  }

  // The next script still runs whole: patterns, the shared helpers, the
  // library and the string methods, after `definitions` (more of the script
  // to compile and run first).
  void ExpectTheNextScriptWorks(const std::string& definitions = "") {
    LuaScript* next = Start(Write("next.lua", definitions +
                                                  "function Update() found = string.find('abc', 'b%a') .. "
                                                  "CreatePoint().className .. string.rep('x', 2) .. ('y'):rep(2) .. "
                                                  "math.floor(2.5) end"));
    EXPECT_TRUE(next->CallHook("Update", 0.1f));
    EXPECT_EQ(Global(next, "found"), "2Point2Dxxyy2");
    DestroyScript(next);
  }

  // A script file of 300 KB: one chain of 60,000 `or` terms, which Lua's
  // compiler takes seconds over.
  static std::string OrChainFile() {
    std::string chain = "return ";
    for (int i = 0; i < 60000; ++i) chain += "a or ";
    return chain + "a";
  }

  // The script caught an error saying `said`, in its globals "ok" and "message".
  static void ExpectCaught(LuaScript* script, const char* said) {
    EXPECT_EQ(Global(script, "ok"), "false");
    EXPECT_NE(Global(script, "message").find(said), std::string::npos) << Global(script, "message");
  }
};

TEST_F(HostileScriptTest, PatternsThatRecurseOrBacktrackEndWithAClearFailure) {
  struct Case {
    const char* what;
    const char* call;  // of the subject s and the pattern p
  };
  const Case calls[] = {
      {"find", "string.find(s, p)"},
      {"match", "string.match(s, p)"},
      {"gmatch", "for x in string.gmatch(s, p) do end"},
      {"gsub", "string.gsub(s, p, '')"},
  };
  for (const Case& c : calls) {
    SCOPED_TRACE(c.what);
    // Deep: one C frame per optional item.
    reportedLines.clear();
    LuaScript* deep = Start(Write("deep.lua", std::string("ok, message = pcall(function() "
                                                          "local s, p = string.rep('a', 2e5), string.rep('a?', 2e5) ") +
                                                  c.call + " end)"));
    ExpectCaught(deep, "pattern too complex");
    EXPECT_TRUE(reportedLines.empty());
    DestroyScript(deep);
    // Backtracking: 14 nested repetitions over 60 characters, that never match.
    LuaScript* slow = Start(Write("slow.lua", std::string("local s, p = string.rep('a', 60), string.rep('a*', 14) .. 'b' ") +
                                                  c.call + " done = true"));
    EXPECT_EQ(Global(slow, "done"), "nil");
    ASSERT_EQ(reportedLines.size(), 1u);
    EXPECT_NE(reportedLines[0].find("slow.lua (top level) ran past its instruction budget"), std::string::npos);
    DestroyScript(slow);
    ExpectTheNextScriptWorks();
  }
}

TEST_F(HostileScriptTest, NoScriptCodeRunsWithTheHookOff) {
  struct Case {
    const char* what;
    const char* text;
    const char* said;  // in the script's "message", or null when the budget ends it
  };
  const Case cases[] = {
      {"a finaliser of its own", "ok, message = pcall(function() local p = newproxy(true) "
                                 "getmetatable(p).__gc = function() while true do end end p = nil collectgarbage() end)",
       "newproxy"},
      {"a looping handler of a loop", "xpcall(function() while true do end end, function() while true do end end)", nullptr},
      {"a looping handler of an error", "xpcall(error, function() while true do end end)", nullptr},
      {"a handler that catches the budget's error and runs on",
       "ok, message = xpcall(function() while true do end end, function(e) for i = 1, 1e9 do end return e end)", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reportedLines.clear();
    LuaScript* script = Start(Write("handler.lua", c.text));
    if (c.said) {
      ExpectCaught(script, c.said);
      EXPECT_TRUE(reportedLines.empty());
    } else {
      ASSERT_EQ(reportedLines.size(), 1u);
      EXPECT_NE(reportedLines[0].find("ran past its instruction budget"), std::string::npos);
    }
    DestroyScript(script);
    ExpectTheNextScriptWorks();
  }
  // A handler still gets the error and gives the second result.
  LuaScript* handled = Start(Write("handled.lua", "ok, message = xpcall(function() error('x', 0) end, "
                                                  "function(e) return 'handled ' .. e end)"));
  EXPECT_EQ(Global(handled, "ok"), "false");
  EXPECT_EQ(Global(handled, "message"), "handled x");
}

// Work inside one C function of the library, and compiles: the budget or
// the memory limit ends each, or the chunk limit refuses it, with a clear
// failure; the next script runs.
TEST_F(HostileScriptTest, LibraryWorkAndCompilesEndWithAClearFailure) {
  struct Case {
    const char* what;
    std::string text;  // sets "done" if it runs to its end
    const char* reported;  // in the one report line, or null for none
    const char* said;  // in the script's "message", or null
  };
  const std::string refs = "local t = {} for i = 1, 20000 do t[i] = s end ";
  const Case cases[] = {
      {"sort of one 1 MiB string", "local s = string.rep('a', 2^20) " + refs + "table.sort(t) done = true",
       "ran past its instruction budget", nullptr},
      {"sort of one 4 MiB string", "local s = string.rep('a', 2^22) " + refs + "table.sort(t) done = true",
       "ran past its instruction budget", nullptr},
      {"sort of a 1 MiB string of zero bytes", "local s = string.rep('\\0', 2^20) " + refs + "table.sort(t) done = true",
       "ran past its instruction budget", nullptr},
      {"sort of two 1 MiB strings that differ at their ends",
       "local a, b = string.rep('a', 2^20) .. 'a', string.rep('a', 2^20) .. 'b' "
       "local t = {} for i = 1, 20000 do t[i] = i % 3 == 0 and a or b end table.sort(t) done = true",
       "ran past its instruction budget", nullptr},
      {"concatenation of 1 MiB strings", "local s = string.rep('a', 2^20) " + refs + "local x = table.concat(t) done = true",
       "ran past its instruction budget", nullptr},
      {"concatenations whose result exists",
       "local s = string.rep('a', 2^22) local t = {s, s, s, s} while true do local x = table.concat(t) end",
       "ran past its instruction budget", nullptr},
      {"formatting a 4 MiB string", "local s = string.rep('a', 2^22) while true do local x = string.format('%s', s) end",
       "ran past its instruction budget", nullptr},
      {"conversions of a 1 MiB number", "local s = string.rep(' ', 2^20) .. '1' local t = {} for i = 1, 100 do t[i] = s end "
       "while true do math.max(unpack(t)) end", "ran past its instruction budget", nullptr},
      {"an or chain of 60,000 terms",
       "f, message = loadstring('return ' .. string.rep('a or ', 60000) .. 'a') done = true", nullptr, "chunk too large"},
      {"an or chain of 200,000 terms",
       "f, message = loadstring('return ' .. string.rep('a or ', 200000) .. 'a') done = true", nullptr, "chunk too large"},
      {"an elseif chain of 100,000 branches",
       "f, message = loadstring('if a then ' .. string.rep('elseif a then ', 1e5) .. 'end') done = true", nullptr,
       "chunk too large"},
      {"an or chain read in pieces",
       "local n = 0 f, message = load(function() n = n + 1 "
       "if n == 1 then return 'return a' elseif n <= 60000 then return ' or a' end end) done = true",
       nullptr, "chunk too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reportedLines.clear();
    LuaScript* script = Start(Write("work.lua", c.text));
    if (c.reported) {
      EXPECT_EQ(Global(script, "done"), "nil");
      ASSERT_EQ(reportedLines.size(), 1u);
      EXPECT_NE(reportedLines[0].find(std::string("work.lua (top level) ") + c.reported), std::string::npos)
          << reportedLines[0];
    } else {
      EXPECT_EQ(Global(script, "done"), "true");
      EXPECT_TRUE(reportedLines.empty());
      EXPECT_EQ(Global(script, "f"), "nil");
      EXPECT_NE(Global(script, "message").find(c.said), std::string::npos) << Global(script, "message");
    }
    DestroyScript(script);
    ExpectTheNextScriptWorks();
  }
}

TEST_F(HostileScriptTest, AScriptFileOverTheChunkLimitIsRefusedUncompiled) {
  LuaScript* script = Start(Write("chain.lua", OrChainFile()));
  ASSERT_EQ(shownBoxes.size(), 1u);
  EXPECT_NE(shownBoxes[0].text.find("chain.lua: chunk too large"), std::string::npos) << shownBoxes[0].text;
  EXPECT_EQ(script->GetChunkSize(), 0u);
  EXPECT_TRUE(reportedLines.empty());
  DestroyScript(script);
  ExpectTheNextScriptWorks();
}

// The costliest chains the chunk limit lets through compile whole and run as
// in Lua, within the limits a game runs with.
TEST_F(HostileScriptTest, ChainsAtTheChunkLimitCompileWhole) {
  LuaScript* script = Start(Write("chains.lua", "local limit = " + std::to_string(limits.chunkLimit) + R"lua(
    local function fill(head, term, tail)
      return head .. string.rep(term, math.floor((limit - #head - #tail) / #term)) .. tail
    end
    a = 7
    orChain = loadstring(fill('return a ', 'or{}', ''))()
    andChain = loadstring(fill("return 1 ", "and''", ''))() .. 'empty'
    local ok
    ok, elseifChain = pcall(loadstring(fill('if false then ', 'elseif false then ', 'else return 9 end')))
  )lua"));
  EXPECT_EQ(Global(script, "orChain"), "7");
  EXPECT_EQ(Global(script, "andChain"), "empty");
  EXPECT_EQ(Global(script, "elseifChain"), "9");
  EXPECT_TRUE(reportedLines.empty());
}

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The CPU time limit alone ends these tests' scripts, at the game's two
// seconds: the budget, the memory limit and the chunk limit are out of reach.
class GameCpuTimeLimitTest : public HostileScriptTest {
 protected:
  GameCpuTimeLimitTest() { limits = ScriptTest::Checking(&Lua::Limits::cpuTimeLimit); }
};

// The default limit of two seconds stops a loop the budget cannot weigh at
// most half a second later, whether the entry's arming starts the CPU timer
// or finds it running (an entry just before left it ticking). Each case runs
// in a child of its own, where the first arming makes the timer afresh, and
// the child measures the CPU time of the stopped call; the children run side
// by side.
TEST_F(GameCpuTimeLimitTest, TheCpuTimeLimitStopsALoopAQuarterPastTheLimitAtMost) {
  ASSERT_EQ(limits.cpuTimeLimit, 2.0);
  LuaScript* script = Start(Write("spin.lua", "local s = string.rep('a', 1e6) function Warm() end "
                                              "function Update() while true do local x = s < s end end"));
  struct Case {
    const char* what;
    bool timerRunning;
    pid_t child = -1;
    int spentPipe[2] = {-1, -1};
  };
  Case cases[] = {{"fresh timer", false}, {"timer already running", true}};
  for (Case& c : cases) {
    ASSERT_EQ(pipe(c.spentPipe), 0);
    c.child = fork();
    ASSERT_GE(c.child, 0);
    if (c.child > 0) {
      close(c.spentPipe[1]);
      continue;
    }
    // A limit that never stops the loop ends the child instead of the suite,
    // at a minute of the child's own CPU time: time spent waiting for a core
    // on a busy machine does not count towards it.
    const rlimit cpuMinute{60, 60};
    setrlimit(RLIMIT_CPU, &cpuMinute);
    if (c.timerRunning) script->CallHook("Warm");
    const double start = ProcessCpuSeconds();
    const bool returned = script->CallHook("Update", 0.1f);
    const double spent = ProcessCpuSeconds() - start;
    const bool stoppedByTime =
        !returned && reportedLines.size() == 1 &&
        reportedLines[0].find("spin.lua (Update) ran past its CPU time limit") != std::string::npos;
    const bool written = write(c.spentPipe[1], &spent, sizeof spent) == static_cast<ssize_t>(sizeof spent);
    _exit(stoppedByTime && written ? 0 : 1);
  }
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    double spent = 0;
    const bool read = ::read(c.spentPipe[0], &spent, sizeof spent) == static_cast<ssize_t>(sizeof spent);
    close(c.spentPipe[0]);
    int status = 0;
    ASSERT_EQ(waitpid(c.child, &status, 0), c.child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0 && read)
        << "the loop was not stopped by the CPU time limit";
    EXPECT_LE(spent, 2.5);
  }
}

// The memory cases fill the limit: a quarter of the game's keeps each fill
// quick under the sanitizers, and a full limit refuses the same at any size.
class FullMemoryTest : public HostileScriptTest {
 protected:
  FullMemoryTest() {
    limits = ScriptTest::Checking(&Lua::Limits::memoryLimit);
    limits.memoryLimit = 16u * 1024u * 1024u;
  }

  // The next scripts run whole: a short one whose top level allocates, and
  // one of 16 KB of function definitions before its hook.
  void ExpectTheNextScriptsRunWhole() {
    LuaScript* small = Start(Write("small.lua", "local t = {} for i = 1, 1000 do t[i] = 'x' .. i end count = #t"));
    EXPECT_EQ(Global(small, "count"), "1000");
    DestroyScript(small);
    ExpectTheNextScriptWorks(ScriptTest::FunctionDefinitions(16 * 1024));
  }

  // A script made and run from `text` in the test's folder (see ScriptTest::MakeAndRun).
  LuaScript* MakeAndRun(const std::string& name, const std::string& text, Core::Object* self = nullptr) {
    return ScriptTest::MakeAndRun(Writer(), name, text, self);
  }

  void ExpectThreeNextScriptsRunWhole() { ScriptTest::ExpectThreeNextScriptsRunWhole(Writer()); }

  ScriptTest::ScriptWriter Writer() {
    return [this](const std::string& name, const std::string& text) { return Write(name, text); };
  }
};

// Memory a script filled, and caught the error of, is there again once the
// script lets it go: for a compile in the script itself, and for the next
// script once the script is destroyed.
TEST_F(FullMemoryTest, MemoryFilledWithTheErrorCaughtIsThereAgainOnceLetGo) {
  struct Case {
    const char* what;
    std::string text;  // sets "done" when it runs to its end
    const char* said;  // in the script's "message"
  };
  // Fills the memory limit with strings in the global t and catches the
  // error. Its globals exist before: setting them then takes no memory.
  // Strings that differ only in their last bytes would share Lua 5.1's hash
  // of a long string (a sample of its bytes) and take seconds to intern.
  const std::string fill = "ok, message, done = 0, 0, 0 t = {} ok, message = pcall(function() local i = 0 "
                           "while true do i = i + 1 t[i] = string.rep('x', 4000 + i) end end) ";
  // A 20 KB chunk, made before the fill: the text, its pieces and a reader
  // of them. It answers "compiled whole" only when its first piece was in it.
  const std::string chunk =
      "local parts = {} "
      "for i = 1, 500 do parts[i] = 'function Step' .. i .. '(a, b) return a + b * ' .. i .. ' end ' end "
      "parts[501] = \"return Step1 and 'compiled whole'\" local text = table.concat(parts) "
      "local n = 0 local function read() n = n + 1 return parts[n] end ";
  const Case cases[] = {
      {"the script destroyed", fill + "done = true", "not enough memory"},
      {"a chunk compiled in the script",
       chunk + fill + "t = nil local g, e = loadstring(text) message = g and g() or e done = true", "compiled whole"},
      {"a chunk read in pieces in the script",
       chunk + fill +
           "t = nil local g, e = load(read) message = (g and g() or e) .. ' after ' .. n .. ' reads' done = true",
       "compiled whole after 502 reads"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reportedLines.clear();
    LuaScript* script = Start(Write("full.lua", c.text));
    EXPECT_EQ(Global(script, "done"), "true");
    EXPECT_TRUE(reportedLines.empty());
    EXPECT_NE(Global(script, "message").find(c.said), std::string::npos) << Global(script, "message");
    DestroyScript(script);
    ExpectTheNextScriptsRunWhole();
  }
}

// A load made in a heap that the script's garbage fills to its last bytes
// finds the room the script let go: what the load allocates before its
// compile (the table it keeps the reader's pieces in) is made again after a
// full collection, as the compile is. The collector stands still, so that
// the garbage stays until the engine collects it.
TEST_F(FullMemoryTest, ALoadInAHeapFullOfGarbageFindsTheRoomTheScriptLetGo) {
  lua_gc(Lua::GetState(), LUA_GCSTOP, 0);
  LuaScript* script = Start(Write("load.lua", R"lua(
    local given = false
    local function reader() if given then return nil end given = true return 'return 7' end
    result = 0
    pcall(function()
      local n, size = 0, 100000
      while size >= 1 do
        pcall(function() while true do n = n + 1 local s = string.rep('x', size) .. n end end)
        size = math.floor(size / 2)
      end
    end)
    local f, problem = load(reader)
    result = f and f() or problem
  )lua"));
  EXPECT_EQ(Global(script, "result"), "7");
  EXPECT_TRUE(reportedLines.empty()) << reportedLines[0];
  lua_gc(Lua::GetState(), LUA_GCRESTART, 0);
}

// Memory the limit still refuses after a collection is the limit's doing,
// not the file's: its line is reported, and no box stops the game.
TEST_F(FullMemoryTest, AScriptFileStillRefusedMemoryAfterACollectionIsReportedAndTheGameGoesOn) {
  // Holds all but one string of what it filled, leaving room for a script's
  // thread but not for a 16 KB compile. It fills without garbage: its table
  // has its slots before, and each string is one string.rep makes whole.
  LuaScript* filler = Start(Write("fill.lua", "t = {} for i = 1, 20000 do t[i] = false end local n = 0 "
                                              "pcall(function() for _, c in ipairs({'x', 'y', 'z'}) do "
                                              "for length = 4000, 8000 do "
                                              "n = n + 1 t[n] = string.rep(c, length) end end end) "
                                              "t[n - 1] = nil"));
  const std::string text = ScriptTest::FunctionDefinitions(16 * 1024);
  while (!OS::PumpEvents()) {
  }
  reportedLines.clear();
  LuaScript* refused = Start(Write("refused.lua", text));
  ASSERT_EQ(reportedLines.size(), 1u);
  EXPECT_NE(reportedLines[0].find("refused.lua (compile) ran out of memory"), std::string::npos) << reportedLines[0];
  EXPECT_TRUE(shownBoxes.empty());
  EXPECT_TRUE(OS::PumpEvents());
  EXPECT_EQ(refused->GetChunkSize(), 0u);
  DestroyScript(refused);
  DestroyScript(filler);
  ExpectTheNextScriptsRunWhole();
}

// A script that fills the memory limit with small objects stops within a few
// bytes of it, wherever the last one ends: once it is destroyed, all it held
// is free again for the scripts after it, and so is all its "self" reaches
// (every owner's script has one: a userdata with a finaliser). Each filler
// first sets a global of each size below, since the bytes the fill leaves
// over are what a release would have to live on.
TEST_F(FullMemoryTest, ADestroyedFillerLeavesItsMemoryToTheNextScripts) {
  struct Filler {
    std::string text;
    const char* hook;  // called once through the engine when not null
    const char* says = nullptr;  // the hook's one line, when it runs out of memory uncaught
    bool self = false;  // the script is given an owner as its "self"
  };
  struct Case {
    const char* what;
    std::vector<Filler> fillers;  // each made, run and destroyed before the next
  };
  const std::string closures = "t = {} ok = pcall(function() local i = 0 while true do i = i + 1 local j = i "
                               "t[i] = function() return j end end end)";
  const std::string tables = "t = {} ok = pcall(function() local i = 0 while true do i = i + 1 t[i] = {} end end)";
  const std::string strings =
      "t = {} ok = pcall(function() local i = 0 while true do i = i + 1 t[i] = 'x' .. i end end)";
  // Each coroutine suspended 150 calls deep, a table in each call: a thread
  // with a grown stack, and small objects to the last bytes.
  const std::string coroutines =
      "local function deep(n) local kept = {} if n == 0 then coroutine.yield() else deep(n - 1) end end "
      "t = {} ok = pcall(function() local i = 0 while true do i = i + 1 "
      "local co = coroutine.create(deep) coroutine.resume(co, 150) t[i] = co end end)";
  const std::string runaway = "log = {} function Update() for i = 1, 1e9 do log[#log + 1] = {i} end end";
  // Update fills with what `make` makes of i, catches the error and lets the
  // last few go: the next thread then fits without a second collection.
  const auto fromAHook = [](const std::string& make) {
    return "t = {} function Update() pcall(function() local i = 0 while true do i = i + 1 " + make +
           " end end) for k = 1, 40 do t[#t] = nil end end";
  };
  const char* ranOut = "fill.lua (Update) ran out of memory";
  const Case cases[] = {
      {"closures kept in a global", {{closures, nullptr}}},
      {"tables", {{tables, nullptr}}},
      {"150-deep suspended coroutines", {{coroutines, nullptr}}},
      {"three fillers in a row", {{strings, nullptr}, {tables, nullptr}, {coroutines, nullptr}}},
      {"a runaway Update", {{runaway, "Update", ranOut}}},
      {"tables from a hook, with self", {{fromAHook("t[i] = {}"), "Update", nullptr, true}}},
      {"closures from a hook, with self",
       {{fromAHook("local j = i t[i] = function() return j end"), "Update", nullptr, true}}},
      {"short strings from a hook, with self", {{fromAHook("t[i] = 'x' .. i"), "Update", nullptr, true}}},
      {"a runaway Update, with self", {{runaway, "Update", ranOut, true}}},
  };
  // Bytes of the global string: its size in memory shifts where each fill ends.
  const int globalSizes[] = {8, 24, 40, 136, 264, 520};
  for (const Case& c : cases) {
    for (const int size : globalSizes) {
      SCOPED_TRACE(std::string(c.what) + " after a global of " + std::to_string(size) + " bytes");
      // A state of its own: a case that fails leaves the next one whole.
      Lua::CloseState();
      ASSERT_TRUE(Lua::OpenState(limits));
      const std::string global = ScriptTest::GlobalOfSize(size);
      Core::Object owner;
      for (const Filler& filler : c.fillers) {
        reportedLines.clear();
        LuaScript* script = MakeAndRun("fill.lua", global + filler.text, filler.self ? &owner : nullptr);
        if (!script) break;
        if (filler.hook) {
          EXPECT_EQ(script->CallHook(filler.hook, 0.1f), filler.says == nullptr);
          ASSERT_EQ(reportedLines.size(), filler.says ? 1u : 0u);
          if (filler.says) {
            EXPECT_NE(reportedLines[0].find(filler.says), std::string::npos) << reportedLines[0];
          }
        }
        DestroyScript(script);
      }
      ExpectThreeNextScriptsRunWhole();
    }
  }
}

// A script that cannot be made for its owner is named in one line, for a
// script run from its file and for a copy's, and the game goes on.
TEST_F(FullMemoryTest, AScriptThatCannotBeMadeIsNamedInOneLine) {
  // Live closures up to the limit, filled again after a collection and from
  // a hook, so that its code and all it made live on: what is left is too
  // little for a thread, collected or not.
  LuaScript* filler = Start(Write("fill.lua", "t = {} function Fill() local i = #t while true do i = i + 1 local j = i "
                                              "t[i] = function() return j end end end "
                                              "function Update() pcall(Fill) pcall(collectgarbage) pcall(Fill) end"));
  EXPECT_TRUE(filler->CallHook("Update", 0.1f));
  struct Case {
    const char* what;
    LuaScript* (*make)(ScriptHold& hold, Core::Object& owner, const Core::String& name);
  };
  const Case cases[] = {
      {"run from its file",
       [](ScriptHold& hold, Core::Object& owner, const Core::String& name) {
         return Vantrel::StartOwnScript(hold, owner, name, false);
       }},
      {"a copy's",
       [](ScriptHold& hold, Core::Object& owner, const Core::String& name) {
         const Vantrel::ManagedObjects source(owner);
         Vantrel::ManagedObjects copy(owner);
         return Vantrel::CloneManagedObjects(hold, name, source, copy);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reportedLines.clear();
    Core::Object owner;
    ScriptHold hold;
    EXPECT_EQ(c.make(hold, owner, Core::String("unmade.lua")), nullptr);
    ASSERT_EQ(reportedLines.size(), 1u);
    EXPECT_NE(reportedLines[0].find("unmade.lua: the memory limit refused"), std::string::npos) << reportedLines[0];
  }
  EXPECT_TRUE(shownBoxes.empty());
  EXPECT_TRUE(OS::PumpEvents());
  DestroyScript(filler);
  ExpectThreeNextScriptsRunWhole();
}

// The CPU time limit's cases run under a short limit: what stops a script
// is the same at any limit, and the default's two seconds a case would be
// most of the suite's time.
class CpuTimeLimitTest : public GameCpuTimeLimitTest {
 protected:
  CpuTimeLimitTest() { limits.cpuTimeLimit = 0.25; }
};

TEST_F(CpuTimeLimitTest, LongStringInstructionsEndAtTheCpuTimeLimit) {
  // One instruction on a megabyte string works through all of it, and
  // allocates nothing once its result exists: the budget counts too few of
  // them to end the loop in time, and the CPU time limit ends it.
  struct Case {
    const char* what;
    const char* loop;  // over s, a megabyte of letters, and n, a megabyte of spaces before a digit
  };
  const Case cases[] = {
      {"comparison", "while true do local x = s < s end"},
      {"concatenation whose result exists", "while true do local x = s .. 'b' end"},
      {"conversion to a number", "while true do local x = n + 1 end"},
      {"in a coroutine", "coroutine.wrap(function() while true do local x = s < s end end)()"},
      {"caught and run again", "while true do pcall(function() while true do local x = s < s end end) end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reportedLines.clear();
    LuaScript* script = Start(Write("long.lua", std::string("local s, n = string.rep('a', 1e6), string.rep(' ', 1e6) .. '1' ") +
                                                    c.loop + " done = true"));
    EXPECT_EQ(Global(script, "done"), "nil");
    ASSERT_EQ(reportedLines.size(), 1u);
    EXPECT_NE(reportedLines[0].find("long.lua (top level) ran past its CPU time limit"), std::string::npos)
        << reportedLines[0];
    DestroyScript(script);
    ExpectTheNextScriptWorks();
  }
}

// Compiles that run past the CPU time limit are stopped between two pieces
// of their text. The chunk limit is out of reach, so that one compile takes
// far longer than the limit (a chain of 60,000 terms, some seconds) and is
// never refused for its size first, however fast the machine.
using CompileTimeTest = CpuTimeLimitTest;

TEST_F(CompileTimeTest, ACompileEndsAtTheCpuTimeLimit) {
  struct Case {
    const char* what;
    const char* text;
  };
  const Case cases[] = {
      {"loadstring", "local f = loadstring('return ' .. string.rep('a or ', 60000) .. 'a') done = true"},
      {"loadstring of an elseif chain", "local f = loadstring('if a then ' .. string.rep('elseif a then ', 2e5) .. 'end') done = true"},
      {"load in pieces", "local n = 0 local f = load(function() n = n + 1 "
                         "if n == 1 then return 'return a' elseif n <= 60000 then return ' or a' end end) done = true"},
      {"caught and compiled again", "while true do pcall(loadstring, 'return ' .. string.rep('a or ', 60000) .. 'a') end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reportedLines.clear();
    LuaScript* script = Start(Write("compile.lua", c.text));
    EXPECT_EQ(Global(script, "done"), "nil");
    ASSERT_EQ(reportedLines.size(), 1u);
    EXPECT_NE(reportedLines[0].find("compile.lua (top level) ran past its CPU time limit"), std::string::npos)
        << reportedLines[0];
    DestroyScript(script);
    ExpectTheNextScriptWorks();
  }
}

TEST_F(CompileTimeTest, AScriptFileCompilesUnderADeadlineOfItsOwn) {
  LuaScript* script = Start(Write("chain.lua", OrChainFile()));
  ASSERT_EQ(reportedLines.size(), 1u);
  EXPECT_NE(reportedLines[0].find("chain.lua (compile) ran past its CPU time limit"), std::string::npos)
      << reportedLines[0];
  ASSERT_EQ(shownBoxes.size(), 1u);
  EXPECT_NE(shownBoxes[0].text.find("chain.lua"), std::string::npos) << shownBoxes[0].text;
  EXPECT_EQ(script->GetChunkSize(), 0u);
  DestroyScript(script);
  ExpectTheNextScriptWorks();
}

TEST_F(CpuTimeLimitTest, ALoopOfCompilesEndsAtTheCpuTimeLimit) {
  LuaScript* loop = Start(Write("loop.lua", "local chain = 'return a ' .. string.rep('or{}', 8000) "
                                            "while true do loadstring(chain) end"));
  ASSERT_EQ(reportedLines.size(), 1u);
  EXPECT_NE(reportedLines[0].find("loop.lua (top level) ran past its CPU time limit"), std::string::npos)
      << reportedLines[0];
  DestroyScript(loop);
  ExpectTheNextScriptWorks();
}

// The instruction budget alone ends the script here.
class AllocationBudgetTest : public HostileScriptTest {
 protected:
  AllocationBudgetTest() { limits = ScriptTest::Checking(&Lua::Limits::instructionBudget); }
};

TEST_F(AllocationBudgetTest, AnAllocationThatSpendsTheBudgetStopsTheScriptAtItsNextInstruction) {
  // Every concatenation makes a new string of 100 kB (garbage at once, so
  // the memory limit stays far): the allocations are charged, and the one
  // that spends the budget is the last, not up to a thousand instructions
  // (two hundred concatenations) before the next count.
  LuaScript* script = Start(Write("alloc.lua", "local s = string.rep('a', 1e5) n = 0 "
                                               "while true do n = n + 1 local x = s .. n end"));
  ASSERT_EQ(reportedLines.size(), 1u);
  EXPECT_NE(reportedLines[0].find("alloc.lua (top level) ran past its instruction budget"), std::string::npos)
      << reportedLines[0];
  constexpr double BytesPerInstruction = 16;
  EXPECT_LE(std::stod(Global(script, "n")), static_cast<double>(limits.instructionBudget) * BytesPerInstruction / 1e5 + 1);
}

// The outer script's Update calls the inner script's through the engine, as
// a method that runs another object's hook does.
LuaScript* innerScript = nullptr;
int CallInner(lua_State*) {
  innerScript->CallHook("Update", 0.1f);
  return 0;
}
int PushCallInner(lua_State* L, void*) {
  lua_pushcfunction(L, &CallInner);
  return 1;
}
int PushFalse(lua_State* L, void*) {
  lua_pushboolean(L, 0);
  return 1;
}

// Under the game's limit of two seconds, not a quarter of one: the entries
// after the stop must run whole, and the CPU time a thread is charged can
// leap by a tenth of a second at once on a busy virtual machine (time the
// host kept the processor away counts as the thread's), so that a short
// limit can end an entry of a few milliseconds.
TEST_F(GameCpuTimeLimitTest, AStopInANestedEntryEndsTheOuterOneAndLeavesTheInnerScriptWhole) {
  innerScript = Start(Write("inner.lua", "local s = string.rep('a', 1e6) stuck = true "
                                         "function Update() calls = (calls or 0) + 1 "
                                         "while stuck do local x = s < s end for i = 1, 1e5 do end end"));
  LuaScript* outer = Start(Write("outer.lua", "function Update() Inner() after = (after or 0) + 1 end"));
  outer->SetGlobal("Inner", &PushCallInner, nullptr);
  EXPECT_FALSE(outer->CallHook("Update", 0.1f));
  EXPECT_EQ(Global(outer, "after"), "nil");
  ASSERT_EQ(reportedLines.size(), 1u);
  EXPECT_NE(reportedLines[0].find("outer.lua (Update) ran past its CPU time limit"), std::string::npos)
      << reportedLines[0];
  // Its next entries, nested or its own, count as any other: a loop of 100,000 runs whole.
  innerScript->SetGlobal("stuck", &PushFalse, nullptr);
  EXPECT_TRUE(outer->CallHook("Update", 0.1f));
  EXPECT_EQ(Global(outer, "after"), "1");
  EXPECT_TRUE(innerScript->CallHook("Update", 0.1f));
  EXPECT_EQ(Global(innerScript, "calls"), "3");
  EXPECT_EQ(reportedLines.size(), 1u);
}

// Engine code that enters scripts from a script's call: upvalue 1 the
// script it enters. One counts the entries that ran.
int nestedEntries = 0;
int EnterAgain(lua_State* L) {
  ++nestedEntries;
  static_cast<LuaScript*>(lua_touserdata(L, lua_upvalueindex(1)))->CallHook("Again");
  return 0;
}
int PushEnterAgain(lua_State* L, void* script) {
  lua_pushlightuserdata(L, script);
  lua_pushcclosure(L, &EnterAgain, 1);
  return 1;
}
int PushRunCopy(lua_State* L, void* source);
// A copy of the script, run from its chunk with this same function as its global "Copy".
int RunCopy(lua_State* L) {
  ++nestedEntries;
  LuaScript* copy = CreateScript();
  copy->SetGlobal("Copy", &PushRunCopy, lua_touserdata(L, lua_upvalueindex(1)));
  copy->RunLoaded(*static_cast<LuaScript*>(lua_touserdata(L, lua_upvalueindex(1))));
  return 0;
}
int PushRunCopy(lua_State* L, void* source) {
  lua_pushlightuserdata(L, source);
  lua_pushcclosure(L, &RunCopy, 1);
  return 1;
}

// Entries the engine begins inside a script's call, by routes no method
// checks, nest to the depth limit and no further: the entry past it is
// refused in one line and the calls under way end as they would.
TEST_F(ScriptEngineTest, EntriesNestNoDeeperThanTheLimit) {
  struct Case {
    const char* what;
    const char* file;
    const char* text;
    void (*enter)(LuaScript& script);
    const char* refused;
  };
  const Case cases[] = {
      {"a hook entered from its own call", "again.lua", "function Again() Enter() end",
       [](LuaScript& script) {
         script.SetGlobal("Enter", &PushEnterAgain, &script);
         EXPECT_TRUE(script.CallHook("Again"));
       },
       "again.lua (Again)"},
      {"a copy's top level run from its source's", "copies.lua", "if Copy then Copy() end",
       [](LuaScript& script) {
         script.SetGlobal("Copy", &PushRunCopy, &script);
         EXPECT_EQ(script.RunLoaded(script), 0);
       },
       "copies.lua (top level)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reportedLines.clear();
    nestedEntries = 0;
    LuaScript* script = Start(Write(c.file, c.text));
    c.enter(*script);
    EXPECT_EQ(nestedEntries, Lua::EntryDepthLimit);
    ASSERT_EQ(reportedLines.size(), 1u);
    EXPECT_NE(reportedLines[0].find(std::string(c.refused) + " would nest script entries deeper than 32"),
              std::string::npos)
        << reportedLines[0];
  }
}

TEST_F(HostileScriptTest, ScriptsCannotChangeWhatOtherScriptsShare) {
  struct Case {
    const char* text;
    const char* said;  // in the error, or null when the write stays the script's own
  };
  const Case cases[] = {
      {"CreatePoint = function() return 'evil' end", nullptr},
      {"_G.CreatePoint = nil _G.string = nil", nullptr},
      {"getfenv(CreatePoint).CreatePoint = nil", nullptr},
      {"getfenv(0).math = nil", nullptr},
      {"string.rep = nil", "cannot change string.rep"},
      {"string.rep = function() return '' end", "cannot change string.rep"},
      {"math.floor = nil", "cannot change math.floor"},
      {"coroutine.wrap = nil", "cannot change coroutine.wrap"},
      {"table[1] = 1", "cannot change table"},
      {"rawset(string, 'rep', nil)", "rawset cannot change a library table"},
      {"table.insert(math, 1)", "table.insert cannot change a library table"},
      {"setmetatable(string, nil)", "protected metatable"},
      {"setmetatable(_G, nil)", "protected metatable"},
      {"getmetatable(_G).__index.CreatePoint = nil", "index"},
      {"getmetatable('').__index = {}", "index"},
      {"setfenv(CreatePoint, {})", "shared function"},
      {"setfenv(CreateArrayTable, {select = error})", "shared function"},
      {"collectgarbage('stop')", "not allowed"},
      {"collectgarbage('setpause', 1000)", "not allowed"},
      {"local f, t = pairs(string) rawset(t, 'rep', nil)", "rawset cannot change a library table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LuaScript* attack = Start(Write("attack.lua", std::string("ok, message = pcall(function() ") + c.text + " end)"));
    if (c.said) {
      ExpectCaught(attack, c.said);
    } else {
      EXPECT_EQ(Global(attack, "ok"), "true") << Global(attack, "message");
    }
    // The script keeps what it wrote to its own globals; the next sees none of it.
    DestroyScript(attack);
    ExpectTheNextScriptWorks();
  }
  // Reading the libraries is whole: a script can walk them and read raw.
  LuaScript* reader = Start(Write("reader.lua", "n = 0 for name in pairs(string) do n = n + 1 end "
                                                "raw = type(rawget(math, 'floor')) .. type(next(table))"));
  EXPECT_EQ(Global(reader, "n"), "15");
  EXPECT_EQ(Global(reader, "raw"), "functionstring");
  // The collector still runs by itself: garbage does not pile up to the
  // limit. Its 200,000 tables come in ten entries, as hooks make them step
  // by step, so that each entry stays far inside the CPU time limit on a
  // slow build too: under the address sanitizer on a loaded host each
  // table costs the thread microseconds of CPU time.
  LuaScript* garbage = Start(Write("garbage.lua", "function Update() for i = 1, 20000 do local t = {i, i, i} end end"));
  EXPECT_TRUE(garbage->IsStarted());
  for (int step = 0; step < 10; ++step) EXPECT_TRUE(garbage->CallHook("Update", 0.1f)) << step;
  EXPECT_LT(Lua::GetMemoryInUse(), 8u * 1024u * 1024u);
  EXPECT_TRUE(reportedLines.empty()) << reportedLines.front();
}

// A finaliser that raises an error, as the engine's own could: the
// collections the engine runs after a failed entry catch it. The collector
// is held back, so that the engine's collection is the one that meets it.
int RaisingFinaliser(lua_State* L) { return luaL_error(L, "finaliser failed"); }

TEST_F(ScriptEngineTest, CollectionsTheEngineRunsSurviveAFailingFinaliser) {
  lua_State* G = Lua::GetState();
  const auto leaveGarbage = [G] {
    lua_newuserdata(G, 8);
    lua_createtable(G, 0, 1);
    lua_pushcfunction(G, &RaisingFinaliser);
    lua_setfield(G, -2, "__gc");
    lua_setmetatable(G, -2);
    lua_pop(G, 1);
  };
  // After a memory error.
  leaveGarbage();
  lua_gc(G, LUA_GCSTOP, 0);
  LuaScript* grow = Start(Write("grow.lua", "local t = {} while true do t[#t + 1] = string.rep('x', 1e5) .. #t end"));
  ASSERT_EQ(reportedLines.size(), 1u);
  EXPECT_NE(reportedLines[0].find("ran out of memory"), std::string::npos);
  DestroyScript(grow);
  // When a new script finds the limit full of garbage.
  leaveGarbage();
  lua_gc(G, LUA_GCSTOP, 0);
  LuaScript* filler = Start(Write("fill.lua", "pcall(function() local n = 0 while true do n = n + 1 "
                                              "local s = string.rep('x', 1000) .. n end end)"));
  EXPECT_GT(Lua::GetMemoryInUse(), 15u * 1024u * 1024u);
  LuaScript* next = CreateScript();
  lua_gc(G, LUA_GCRESTART, 0);
  EXPECT_NE(next, nullptr);
  DestroyScript(next);
  DestroyScript(filler);
}

TEST(ScriptPath, NamesStayInsideTheScriptsFolder) {
  struct Case {
    const char* name;
    const char* path;
  };
  const Case cases[] = {
      {"pusher.lua", "D\\Resources\\Scripts\\pusher.lua"},
      {"levels\\one.lua", "D\\Resources\\Scripts\\levels\\one.lua"},
      {"", ""},
      {"..\\Saves\\x.lua", ""},
      {"a/../../x.lua", ""},
      {"\\etc\\passwd", ""},
      {"/etc/passwd", ""},
      {"C:\\x.lua", ""},
      {"a\\\\b.lua", ""},
      {"a\\.\\b.lua", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Lua::ScriptPath("D", c.name), c.path) << c.name;
  }
}

TEST(ScriptState, NoScriptWithoutAState) {
  EXPECT_EQ(Lua::GetState(), nullptr);
  EXPECT_EQ(CreateScript(), nullptr);
  ASSERT_TRUE(Lua::OpenState());
  EXPECT_FALSE(Lua::OpenState());
  Lua::CloseState();
}

}  // namespace
