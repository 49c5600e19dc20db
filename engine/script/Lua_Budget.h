#pragma once

#include <cstddef>
#include <cstdint>

struct lua_State;

// The script engine's budget as its own C functions see it. The count hook
// runs between instructions only, so a C function that does work of its own
// (a pattern match, a collection) says how much, in instructions, before or
// while it does it.
namespace Lua {

// Charges `instructions` to the entry under way: past its budget the call
// ends with Lua's error in L, and every instruction after fails as well.
// Outside an entry nothing is charged.
void ChargeWork(lua_State* L, std::int64_t instructions);

// While it lives, `thread` runs the entry's script code: the thread the
// engine stops when the entry is spent or out of CPU time, which it may do
// from a signal handler at any moment. Whoever hands the VM to another
// thread (a coroutine's resume) says so with one of these.
class RunningThread {
 public:
  explicit RunningThread(lua_State* thread);
  ~RunningThread();
  RunningThread(const RunningThread&) = delete;
  RunningThread& operator=(const RunningThread&) = delete;

 private:
  lua_State* const previous;
};

// How long, in seconds of real time, the entry under way may still wait on
// the world outside (a peer's answer): what is left of its CPU time limit
// and of the open scope's budget (Lua_ScopeBudget.h), whichever is less,
// since both count its waits as well (ChargeWait). 0 for an entry that is
// spent; negative when no entry runs or no limit counts, and the waiting
// call keeps its own bound. Both this and ChargeWait are for the thread
// that runs the scripts.
double GetWaitLeft();

// Counts `seconds` of real time that the entry under way spent waiting
// against its CPU time limit and the open scope's budget. A wait that
// reaches either stops the entry as running past it does, at its next
// instruction, with that limit's line. Outside an entry nothing is charged.
void ChargeWait(double seconds);

// The most one C call may charge outside an entry: the budget a whole entry
// gets, so that a call the engine makes without one stays bounded too.
std::int64_t GetWorkCeiling();

// The most bytes the state's heap may hold: its memory limit.
std::size_t GetMemoryLimit();

// The most bytes of source one chunk may have: the state's chunk limit.
std::size_t GetChunkLimit();

// The most bytes the engine objects that scripts made may be counted for
// together: the state's object limit (see Lua_MadeObjects.h).
std::size_t GetObjectMemoryLimit();

// The CPU time, in seconds, that the script entries of one step may spend
// together, and the script-asked work of one pass: the state's budgets
// (Lua_ScopeBudget.h). 0 for a budget that is off.
double GetStepCpuBudget();
double GetPassCpuBudget();

// Bytes of the heap a full collection walks per instruction.
constexpr std::size_t CollectedBytesPerInstruction = 16;

// Bytes of a string a conversion to a number reads per instruction (blanks
// around a number are allowed, so it reads all of them).
constexpr std::int64_t ConvertedBytesPerInstruction = 8;

// Charges the conversion of the string values from stack index `first` to
// `last` that a C function reads as numbers.
void ChargeConvertedStrings(lua_State* L, int first, int last);

// A full collection for a call the memory limit refused, so that the call
// can be made once more: Lua 5.1 refuses an allocation without first
// collecting. It runs protected on L, charged to the entry under way for the
// heap it walks without raising the budget's error (the caller may be
// outside a protected call): a spent entry stops at its next instruction.
void CollectRefusedGarbage(lua_State* L);

}  // namespace Lua
