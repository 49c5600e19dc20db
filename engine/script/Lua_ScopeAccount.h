#pragma once

#include <cstdint>
#include <string>

// The open scope's account (Lua_ScopeBudget.h) as the script engine's
// entries keep it, and what the scope asks of the engine in turn. The
// script engine's own files alone include this.
namespace Lua {

// Whether a scope is open, and whether its budget is spent (written by the
// budget's signal handler).
bool IsScopeOpen();
bool IsScopeSpent();

// An outermost counted entry of the open scope starts and ends: the stretch
// of CPU time its budget counts. The allowance is opened at the scope's
// first, before the caller arms the entry's own deadline, so that the
// thread's timer ticks at the scope's pace. At the end of an entry that the
// spent budget stopped, `entryName` names it for the scope's line, unless
// one was named already.
void OpenScopeAllowance();
void EnterScopeStretch();
void LeaveScopeStretch(std::string (*entryName)());

// Whether the game's exit runs (a budget of Scope::Exit is open, the
// scope's own or a part of another): a script error there shows no box once
// the game has shown one.
bool IsExitUnderWay();

// Counts an outermost entry the spent scope skips.
void CountSkippedEntry();

// Whether the scope counts the entries their own limits stop for its one
// line, rather than have each say its own; CountOwnLimitStop counts one.
bool CountsOwnLimitStops();
void CountOwnLimitStop();

// The kinds of line a scope says once and then counts.
enum class ScopeLine { OutOfMemory, NotMade };
// Whether a line of that kind is said: always outside a scope, and the
// first time in one; the scope's own line counts the rest, which a storm of
// scripts at the memory limit would otherwise print by the thousand every
// step.
bool IsSaidInScope(ScopeLine kind);
// Counts a full collection the engine made in the open scope.
void CountScopeCollection();

// The engine's side, for the scopes: one line to the engine's reporter;
// the entry under way stopped at its next instruction, as one out of its
// own CPU time is (safe in a signal handler); whether an entry runs, and
// whether it is spent; the judgement of the last full collection
// forgotten, so that a new scope collects afresh.
void ReportLine(const std::string& line);
void StopRunningEntry();
bool IsInEntry();
bool IsEntrySpent();
void ForgetLastCollection();

}  // namespace Lua
