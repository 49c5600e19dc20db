#pragma once

#include <cstddef>
#include <cstdint>

#include "Lua_ScriptEngine.h"

// The script engine's limits as a test sets them. A test that checks what
// one limit does keeps that limit in reach and puts every other one out of
// reach, so that no other limit can end its scripts first on any machine,
// however slow or busy: the CPU time limit in particular, which a slower
// processor, an emulator or a sanitizer build meets after fewer instructions.
namespace ScriptTest {

// Limits no test script comes near: hours of CPU time and of instructions, a
// gigabyte of heap and 64 MB of source, for an entry, a step and a pass, and
// a terabyte of objects made by scripts. Each of the engine's limits has its
// line here.
inline Lua::Limits LimitsOutOfReach() {
  Lua::Limits limits;
  limits.instructionBudget = std::int64_t{1} << 40;
  limits.memoryLimit = std::size_t{1} << 30;
  limits.cpuTimeLimit = 1e6;  // seconds
  limits.chunkLimit = std::size_t{64} << 20;
  limits.stepCpuBudget = 1e6;  // seconds
  limits.objectMemoryLimit = std::size_t{1} << 40;
  limits.passCpuBudget = 1e6;  // seconds
  return limits;
}

// The limits a test checks, named by their fields, as the game sets them, and
// every other limit out of reach: Checking(&Lua::Limits::memoryLimit) leaves
// the memory limit alone to end a script. A test may then set a checked
// limit to a value of its own.
template <typename... Field>
Lua::Limits Checking(Field Lua::Limits::*... checked) {
  const Lua::Limits game;
  Lua::Limits limits = LimitsOutOfReach();
  ((limits.*checked = game.*checked), ...);
  return limits;
}

}  // namespace ScriptTest
