#pragma once

#include <string>

// The budgets of script CPU time: each bounds the outermost script entries
// of one scope together, where each entry's own limits (Lua_ScriptEngine.h)
// bound one entry alone. An object's every hook is an outermost entry, and a
// layer of thousands of objects whose scripts each spend a moment, or a
// record of hundreds of objects whose hooks each run to their own limits,
// would otherwise hold the game for as many moments.
namespace Lua {

// What a budget bounds, which its lines name:
//  - Step: the script entries of one game step, under the step budget
//    (Limits::stepCpuBudget). Once they have spent it, the step goes on to
//    its other stages and the game to its drawing with the step's later
//    entries skipped, and the step says so in one line.
//  - Save, Load: the script entries of one save, or of one load, of the
//    game, under the shared budget (Limits::sharedCpuBudget): a record
//    whose hooks were skipped is not whole, so the caller asks IsSpent()
//    and fails whole, in one line that Account() fills.
enum class Scope { Step, Save, Load };

// The script entries of one scope, while it lives, share its budget of CPU
// time. Once they have spent it, the entry under way stops as a spent entry
// does, at its next instruction, and every later outermost entry of the
// scope is skipped (a hook reports a failure, a top level does not run). A
// compile is no entry of a scope: it is neither counted nor skipped, and its
// own limits bound it.
//
// The budget is counted at the ticks of the thread's CPU timer
// (OS::OpenCpuAllowance), opened at the scope's first counted entry, so that
// a scope that enters no script costs nothing; the entry under way runs a
// sixteenth of the budget or so past it before it stops, and a scope whose
// scripts stop at it stops where the machine's speed puts it: its run is no
// longer repeatable. A C function under way when the budget runs out stops
// only where it looks at the budget: the pattern functions and string.rep
// look as they work, but the other library calls, and the making of any
// long result, run whole. The longest is one allocation and copy of a
// string as long as the memory limit allows (or table.concat's joining of
// one): milliseconds on an idle machine, but a loaded virtual machine that
// is slow to give a process fresh memory has taken a few tenths of a second
// over it, all past the budget.
//
// Real time an entry spends waiting on the world outside (a network join,
// a send to a peer that reads slowly) counts as its CPU time, against the
// scope's budget and its own CPU time limit, and no such wait outlasts what
// is left of either (Lua::GetWaitLeft, Lua::ChargeWait): a loop of waits
// stops at that limit as a loop of work does.
//
// A full collection made for a script that met the memory limit (its
// entry's failure, a new script's retry, a compile's) that frees less than a
// sixteenth of the limit, and lets no script go, is not made again in the
// same scope: the next entry that meets the limit fails at once, and the
// next scope collects again. Outside a scope, the same holds within one
// outermost entry.
//
// A scope says in one line each what it did not say line by line: that its
// budget ran out (a step's line; a save's or a load's caller says it), how
// many more of its entries ran out of memory and how many more scripts were
// not made than the first of each, which have their own lines, with the
// full collections it made; and, in a save or a load, how many entries
// their own limits stopped (instructions, CPU time), which hundreds of hooks
// would otherwise say hundreds of times: in Account() when the budget ran
// out, else in the scope's line at its end.
//
// One scope is open at a time. A save or a load opened inside a step joins
// it instead: it shares what is left of the step's budget, at the game's
// limits the tighter of the two, and its entries are the step's, counted
// and said as the step's. A step whose budget is off leaves such a save to
// each entry's own limits, as its other entries are.
class ScopeBudget {
 public:
  explicit ScopeBudget(Scope scope);
  ~ScopeBudget();
  ScopeBudget(const ScopeBudget&) = delete;
  ScopeBudget& operator=(const ScopeBudget&) = delete;

  bool IsSpent() const;
  // The CPU time its entries spent, by the budget's count, in seconds.
  double GetSpent() const;
  // "<spent> s of script entries (budget <budget> s), <entry> stopped,
  // <count> later entries skipped": what the caller's line says of it.
  std::string Account() const;

 private:
  const bool joined;
};

}  // namespace Lua
