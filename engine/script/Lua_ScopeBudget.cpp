#include "Lua_ScopeBudget.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>

#include "Lua_Budget.h"
#include "Lua_ScopeAccount.h"
#include "OS_CpuDeadline.h"

namespace Lua {
namespace {

// How each scope counts and what its lines call it.
struct ScopeKind {
  const char* name;
  // Entries their own limits stop are counted for the scope's one line.
  bool countsOwnLimitStops;
};

ScopeKind KindOf(Scope scope) {
  switch (scope) {
    case Scope::Step:
      return {"step", false};
    case Scope::Save:
      return {"save", true};
    case Scope::Load:
      return {"load", true};
  }
  return {"scope", false};
}

// The open scope, and whether its allowance of CPU time was opened: at its
// first counted entry, so a scope that enters no script costs nothing.
// `spent` is written by the allowance's signal handler. `stoppedEntry` names
// the entry under way when the budget ran out.
struct OpenScope {
  bool open = false;
  Scope scope = Scope::Step;
  bool allowanceOpen = false;
  double budgetSeconds = 0.0;
  std::atomic<int> spent{0};
  std::string stoppedEntry;
  std::int64_t skipped = 0;
  std::int64_t stoppedByOwnLimits = 0;
  // Entries that met the memory limit and scripts not made, after the
  // first of each, which has its line; and the full collections made.
  std::int64_t outOfMemory = 0;
  std::int64_t notMade = 0;
  std::int64_t collections = 0;
};

OpenScope openScope;

// The allowance's handler, in a signal handler: it lands only inside a
// counted entry, which stops as one out of its own time does.
void OnScopeSpent(void*) {
  openScope.spent.store(1);
  StopRunningEntry();
}

void OpenScopeState(Scope opened, double seconds) {
  openScope.open = true;
  openScope.scope = opened;
  openScope.budgetSeconds = seconds;
  openScope.allowanceOpen = false;
  openScope.spent.store(0);
  openScope.stoppedEntry.clear();
  openScope.skipped = 0;
  openScope.stoppedByOwnLimits = 0;
  openScope.outOfMemory = 0;
  openScope.notMade = 0;
  openScope.collections = 0;
  ForgetLastCollection();
}

void CloseScopeState() {
  if (openScope.allowanceOpen) OS::CloseCpuAllowance();
  openScope.open = false;
  openScope.allowanceOpen = false;
  openScope.spent.store(0);
  ForgetLastCollection();
}

double SpentInScope() { return openScope.allowanceOpen ? OS::GetCpuAllowanceSpent() : 0.0; }

// The entries of the open scope that their own limits stopped.
std::string OwnLimitStopsAccount() {
  if (openScope.stoppedByOwnLimits == 0) return {};
  return ", " + std::to_string(openScope.stoppedByOwnLimits) + " entries stopped by their own limits";
}

// What the open scope's entries spent of its budget, the entry that it
// stopped and how many it skipped.
std::string ScopeAccount(double spent) {
  char text[96];
  std::snprintf(text, sizeof text, "%.3f s of script entries (budget %.3f s)", spent, openScope.budgetSeconds);
  return std::string(text) + (openScope.stoppedEntry.empty() ? "" : ", " + openScope.stoppedEntry + " stopped") + ", " +
         std::to_string(openScope.skipped) + " later entries skipped" + OwnLimitStopsAccount();
}

// How many more of the scope's entries ran out of memory and how many more
// scripts were not made than the first of each, which have their own lines.
void ReportMemory(const char* name) {
  if (openScope.outOfMemory > 1 || openScope.notMade > 1) {
    const auto more = [](std::int64_t count) { return std::to_string(std::max<std::int64_t>(count - 1, 0)); };
    ReportLine(std::string("Script ") + name + " at the memory limit: " + more(openScope.outOfMemory) +
               " more entries ran out of memory, " + more(openScope.notMade) +
               " more scripts not made, full collections made: " + std::to_string(openScope.collections));
  }
}

// The scope's lines for what it did not say one line each for. A spent
// save's or load's own-limit stops are in its caller's line of the failure.
void ReportScope() {
  const ScopeKind kind = KindOf(openScope.scope);
  const bool spent = openScope.spent.load() != 0;
  if (spent && openScope.scope == Scope::Step) {
    ReportLine(std::string("Script ") + kind.name + " over its CPU budget: " + ScopeAccount(SpentInScope()));
  }
  if (!spent && openScope.stoppedByOwnLimits > 0) ReportLine(std::string("Script ") + kind.name + OwnLimitStopsAccount());
  ReportMemory(kind.name);
}

double OwnBudget(Scope opened) { return opened == Scope::Step ? GetStepCpuBudget() : GetSharedCpuBudget(); }

}  // namespace

bool IsScopeOpen() { return openScope.open; }

bool IsScopeSpent() { return openScope.spent.load(std::memory_order_relaxed) != 0; }

void OpenScopeAllowance() {
  if (!openScope.allowanceOpen && openScope.budgetSeconds > 0) {
    openScope.allowanceOpen = OS::OpenCpuAllowance(openScope.budgetSeconds, &OnScopeSpent, nullptr);
  }
}

void EnterScopeStretch() { OS::EnterCpuStretch(); }

void LeaveScopeStretch(std::string (*entryName)()) {
  OS::LeaveCpuStretch();
  if (openScope.spent.load() && openScope.stoppedEntry.empty()) openScope.stoppedEntry = entryName();
}

void CountSkippedEntry() { ++openScope.skipped; }

bool CountsOwnLimitStops() { return openScope.open && KindOf(openScope.scope).countsOwnLimitStops; }

void CountOwnLimitStop() { ++openScope.stoppedByOwnLimits; }

bool IsSaidInScope(ScopeLine kind) {
  if (!openScope.open) return true;
  std::int64_t& count = kind == ScopeLine::OutOfMemory ? openScope.outOfMemory : openScope.notMade;
  return count++ == 0;
}

void CountScopeCollection() {
  if (openScope.open) ++openScope.collections;
}

ScopeBudget::ScopeBudget(Scope opened) : joined(openScope.open) {
  if (!joined) OpenScopeState(opened, OwnBudget(opened));
}

ScopeBudget::~ScopeBudget() {
  if (joined) return;
  ReportScope();
  CloseScopeState();
}

bool ScopeBudget::IsSpent() const { return openScope.spent.load() != 0; }

double ScopeBudget::GetSpent() const { return SpentInScope(); }

std::string ScopeBudget::Account() const { return ScopeAccount(GetSpent()); }

// A wait happens inside a C function, between two instructions: the hook
// the handlers set stops the entry when the function returns.
double GetWaitLeft() {
  if (!IsInEntry()) return -1.0;
  if (IsEntrySpent()) return 0.0;
  return OS::GetCpuTimeLeft();
}

void ChargeWait(double seconds) {
  if (IsInEntry()) OS::ChargeCpuTime(seconds);
}

}  // namespace Lua
