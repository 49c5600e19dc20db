#pragma once

#include <cstdint>
#include <string>

// The budgets of script CPU time: each bounds the outermost script entries
// of one scope together, where each entry's own limits (Lua_ScriptEngine.h)
// bound one entry alone. An object's every hook is an outermost entry, and a
// layer of thousands of objects whose scripts each spend a moment, or a
// record of hundreds of objects whose hooks each run to their own limits,
// would otherwise hold the game for as many moments. Whatever one pass of
// the main loop runs at scripts' asking shares the pass's budget besides
// (PassBudget), so that no pass runs past about a second of it.
namespace Lua {

// What a budget bounds, which its lines name:
//  - Step: the script entries of one game step, under the step budget
//    (Limits::stepCpuBudget). Once they have spent it, the step goes on to
//    its other stages and the game to its drawing with the step's later
//    entries skipped, and the step says so in one line.
//  - Save, Load: the script entries of one save, or of one load with its
//    put-back, of the game, under what the pass has left of its budget
//    (Limits::passCpuBudget): a record whose hooks were skipped is not
//    whole, so the caller asks IsSpent() and fails whole, in one line that
//    Account() fills.
//  - LevelBuild: the script entries of one level's building (the outgoing
//    level's ending, the new level's constructors and start), under what the
//    pass has left of its budget; once they have spent it, the level is
//    built with the later entries skipped, and the build says so in one
//    line.
//  - Exit: the script entries of the game's exit (its objects' and its
//    level's OnEnd, the game's OnShutdown), under what the pass has left of
//    its budget, or a pass's budget outside a pass; once they have spent it,
//    the exit goes on with the later entries skipped, every object ended and
//    freed all the same, and says so in one line.
enum class Scope { Step, Save, Load, LevelBuild, Exit };

// The share of what the open budget has left that a part of a scope takes
// when later parts must still run: in a load, the running game's record, the
// outgoing level's ending, the file, whose failure the record read back
// mends, and the record read back, whose failure a level build mends; in a
// level build, the outgoing level's ending. Half, so that a part whose
// scripts run amok always leaves room for the parts that load the game, put
// it back or build the next level.
constexpr double LeadingPartShare = 0.5;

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
// only where it looks at the budget: the pattern functions, string.rep,
// table.concat, table.sort and table.foreach (at each comparison and
// call), load's reading of a chunk and a particle system's warm-up look as
// they work, but the other library calls, and the making of any long
// result, run whole. The making of one is an allocation and copy of a
// string as long as the memory limit allows (table.concat's joining of its
// pieces too): milliseconds on an idle machine, but a loaded virtual
// machine that is slow to give a process fresh memory has taken a few
// tenths of a second over it, all past the budget. One VM instruction on
// long strings runs whole as well, and a comparison is the longest: `<`
// compares two strings a zero-terminated piece at a time, each with the C
// library's collation, so that `s < s` of 60 MB of zero bytes takes some
// half a second as one instruction, which may run past the budget by as
// much before the entry stops at its next.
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
// budget stopped or skipped entries (unless its caller said Account() in a
// line of its own), how many more of its entries ran out of memory and how
// many more scripts were not made than the first of each, which have their
// own lines, with the full collections it made; and, in a save, a load or a
// level build, how many entries their own limits stopped (instructions, CPU
// time), which hundreds of hooks would otherwise say hundreds of times.
//
// One scope is open at a time. A budget opened inside an open one is a part
// of that scope: it takes `share` of what the open budget has left, and its
// entries are the scope's, counted and said in the scope's lines; what the
// part spends, the scope has spent. A save opened inside a step so shares
// what is left of the step's budget. A scope whose budget is off (0) leaves
// its parts to each entry's own limits, as its other entries are.
//
// A save, a load or a level build opened in a pass sets `setAside` seconds
// of what the pass has left aside for the engine's own work in it, and its
// scripts get the rest: how much is set aside, and whether the pass starts
// the work at all, are its caller's to say.
class ScopeBudget {
 public:
  explicit ScopeBudget(Scope scope, double share = 1.0, double setAside = 0.0);
  ~ScopeBudget();
  ScopeBudget(const ScopeBudget&) = delete;
  ScopeBudget& operator=(const ScopeBudget&) = delete;

  // Whether its budget, or the part's, ran out on entries: it stopped one
  // under way or skipped one. A budget that ran out before any entry asked
  // for it cut nothing.
  bool IsSpent() const;
  // The CPU time its entries spent, by the budget's count, in seconds.
  double GetSpent() const;
  // The CPU time the thread spent since it opened, its own work with its
  // scripts', in seconds: for a save, a load and a level build (a step's
  // is its scripts').
  double GetHeld() const;
  // "<spent> s of script entries (budget <budget> s), <entry> stopped,
  // <count> later entries skipped" for the whole scope: what the caller's
  // line says of it, which the scope's own line then does not repeat.
  std::string Account() const;

 private:
  const Scope scope;
  const bool joined;
  // Which budget of the open scope this is (0 for the scope's own), and
  // whether it opened that budget or joined the innermost, too deep for one.
  const int part;
  const bool ownPart;
  // The scope's entries cut before it opened.
  const std::int64_t cutBefore;
  // The thread's CPU time when it opened, for a save, a load or a level
  // build.
  const double openedAt;
};

// The script-asked work of one pass of the main loop, while it lives: the
// script entries of its steps, and the saves, loads and level builds it
// runs, their scripts and their own work alike, together get the pass
// budget of CPU time (Limits::passCpuBudget). A save, a load or a level
// build gets what the pass has left, and none past it (its entries are then
// skipped, as a spent scope skips them); a step keeps its own budget, which
// four steps spend in a second at most. Once the pass has spent its budget,
// it runs no further step: the game draws, and the next pass begins with
// the budget whole again. A pass of the game's own levels, which run no
// script, spends its budget on nothing but its level builds and saves.
class PassBudget {
 public:
  PassBudget();
  ~PassBudget();
  PassBudget(const PassBudget&) = delete;
  PassBudget& operator=(const PassBudget&) = delete;

  bool IsSpent() const;
  // The pass's one line: it spent its budget and runs none of its `steps`
  // later steps.
  void DropSteps(int steps) const;

 private:
  const bool joined;
};

// What the open pass has spent of its budget by its count, or else the last
// pass, in seconds: its steps' scripts, and its saves', loads' and level
// builds' scripts and own work.
double GetPassSpent();
// What the open pass has left of its budget, in seconds: the whole budget
// until it has spent any; unbounded when no pass is open or its budget is
// off.
double GetPassLeft();

}  // namespace Lua
