// A library call whose work grows with its result runs inside one C call,
// where the count hook never runs: it looks at the entry's budget as it
// works, so that a stop that comes meanwhile (the entry's budget spent, its
// CPU time or the step's budget run out) ends it there, before its result
// takes the heap.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <lua.hpp>
#include <string>

#include "Lua_ScriptEngine.h"
#include "ScriptLimits.h"
#include "ScriptLinesTest.h"

namespace {

class LongLibraryCallTest : public ScriptLinesTest {
 protected:
  void Reopen(const Lua::Limits& limits) {
    Lua::CloseState();
    ASSERT_TRUE(Lua::OpenState(limits));
  }
};

// The instruction budget is the one stop a test can place exactly: string.rep
// is charged for its whole result before it starts, at 64 bytes an
// instruction, and a result of 12 MB paid for to within a few instructions
// spends them on its first looks at the budget. A rep that ran whole would
// have made its result first, and been stopped only at the script's next
// instruction. The collector stands still, so that what the heap holds
// after the stop is what the call made.
TEST_F(LongLibraryCallTest, AStopThatComesWhileStringRepWorksEndsItBeforeItsResultIsMade) {
  Lua::Limits limits = ScriptTest::Checking(&Lua::Limits::instructionBudget);
  limits.instructionBudget = 200000;
  Reopen(limits);
  constexpr std::int64_t BytesPerInstruction = 64;
  constexpr std::int64_t Margin = 4;
  const std::int64_t bytes = (limits.instructionBudget - Margin) * BytesPerInstruction;
  lua_gc(Lua::GetState(), LUA_GCSTOP, 0);
  const std::size_t before = Lua::GetMemoryInUse();
  LuaScript* script =
      ScriptTest::MakeAndRun(Writer(), "rep.lua", "made = string.rep('x', " + std::to_string(bytes) + ")");
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(Global(script, "made"), "nil");
  ASSERT_EQ(lines.size(), 1u) << Lines();
  EXPECT_NE(lines[0].find("rep.lua (top level) ran past its instruction budget"), std::string::npos) << lines[0];
  EXPECT_LT(Lua::GetMemoryInUse() - before, static_cast<std::size_t>(bytes / 2));
  lua_gc(Lua::GetState(), LUA_GCRESTART, 0);
  DestroyScript(script);
  ScriptTest::ExpectThreeNextScriptsRunWhole(Writer());
}

}  // namespace
