#include "Lua_ScopeBudget.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <limits>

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
  // The scope takes what the pass has left, and its whole work counts
  // against the pass; a step has its own budget, and its scripts count.
  bool drawsOnPass;
};

ScopeKind KindOf(Scope scope) {
  switch (scope) {
    case Scope::Step:
      return {"step", false, false};
    case Scope::Save:
      return {"save", true, true};
    case Scope::Load:
      return {"load", true, true};
    case Scope::LevelBuild:
      return {"level build", true, true};
    case Scope::Exit:
      return {"game exit", true, true};
  }
  return {"scope", false, false};
}

// One budget of the open scope: the scope's own, or a part's of it. The
// innermost one open counts its entries in the thread's allowance; the
// others keep what was counted before their parts opened.
struct ScopePart {
  bool on = false;
  double seconds = 0.0;
  double counted = 0.0;
  bool spent = false;
};

// A scope's parts nest a few deep (a load, its parts, the level build that
// mends one); a budget opened deeper joins the innermost part.
constexpr int DeepestPart = 4;

// The open scope: its budgets, and whether the innermost one's allowance
// of CPU time was opened (at its first counted entry, so a scope that
// enters no script costs nothing). `spent` is the innermost budget's,
// written by the allowance's signal handler. `stoppedEntry` names the entry
// under way when a budget ran out.
struct OpenScope {
  int depth = 0;
  ScopePart parts[DeepestPart];
  Scope scope = Scope::Step;
  bool allowanceOpen = false;
  std::atomic<int> spent{0};
  std::string stoppedEntry;
  // Entries a budget cut: stopped under way or skipped.
  std::int64_t cut = 0;
  std::int64_t skipped = 0;
  std::int64_t stoppedByOwnLimits = 0;
  // Entries that met the memory limit and scripts not made, after the
  // first of each, which has its line; and the full collections made.
  std::int64_t outOfMemory = 0;
  std::int64_t notMade = 0;
  std::int64_t collections = 0;
  // The caller said Account() in its own line.
  bool accountSaid = false;
};

OpenScope openScope;

// The open pass: its budget (off when not on) and what its scopes spent.
struct OpenPass {
  bool open = false;
  bool on = false;
  double seconds = 0.0;
  double spent = 0.0;
};

OpenPass openPass;
double lastPassSpent = 0.0;

// The budgets of the game's exit open, as a scope or as a part of one.
int openExits = 0;

// The allowance's handler, in a signal handler: it lands only inside a
// counted entry, which stops as one out of its own time does.
void OnScopeSpent(void*) {
  openScope.spent.store(1);
  StopRunningEntry();
}

ScopePart& Innermost() { return openScope.parts[openScope.depth - 1]; }

double AllowanceSpent() { return openScope.allowanceOpen ? OS::GetCpuAllowanceSpent() : 0.0; }

// The innermost budget's allowance, closed, with what it counted kept.
void FoldAllowance() {
  if (!openScope.allowanceOpen) return;
  Innermost().counted += OS::GetCpuAllowanceSpent();
  OS::CloseCpuAllowance();
  openScope.allowanceOpen = false;
}

// A budget that is on and has nothing left is spent from its start.
void PushPart(bool on, double seconds) {
  openScope.parts[openScope.depth++] = ScopePart{on, std::max(seconds, 0.0), 0.0, false};
  openScope.spent.store(on && seconds <= 0.0 ? 1 : 0);
}

// The innermost part closes into the one around it, which has spent what
// the part spent.
void PopPart() {
  FoldAllowance();
  const ScopePart inner = Innermost();
  --openScope.depth;
  ScopePart& outer = Innermost();
  outer.counted += inner.counted;
  outer.spent = outer.spent || (outer.on && outer.counted >= outer.seconds);
  openScope.spent.store(outer.spent ? 1 : 0);
}

void OpenPart(double share) {
  FoldAllowance();
  ScopePart& outer = Innermost();
  outer.spent = openScope.spent.load() != 0;
  PushPart(outer.on, share * (outer.seconds - outer.counted));
}

double PassLeft() { return std::max(openPass.seconds - openPass.spent, 0.0); }

void OpenScopeState(Scope opened, double setAside) {
  const bool onPass = KindOf(opened).drawsOnPass && openPass.open;
  const double own = opened == Scope::Step ? GetStepCpuBudget() : GetPassCpuBudget();
  const bool on = onPass ? openPass.on : own > 0;
  openScope.scope = opened;
  openScope.allowanceOpen = false;
  openScope.stoppedEntry.clear();
  openScope.cut = 0;
  openScope.skipped = 0;
  openScope.stoppedByOwnLimits = 0;
  openScope.outOfMemory = 0;
  openScope.notMade = 0;
  openScope.collections = 0;
  openScope.accountSaid = false;
  PushPart(on, onPass ? PassLeft() - std::clamp(setAside, 0.0, PassLeft()) : own);
  ForgetLastCollection();
}

void CloseScopeState() {
  FoldAllowance();
  openScope.depth = 0;
  openScope.spent.store(0);
  ForgetLastCollection();
}

// The CPU time the scope's entries spent: every open budget's count.
double SpentInScope() {
  double spent = AllowanceSpent();
  for (int i = 0; i < openScope.depth; ++i) spent += openScope.parts[i].counted;
  return spent;
}

// The entries of the open scope that their own limits stopped.
std::string OwnLimitStopsAccount() {
  if (openScope.stoppedByOwnLimits == 0) return {};
  return ", " + std::to_string(openScope.stoppedByOwnLimits) + " entries stopped by their own limits";
}

// What the open scope's entries spent of its budget, the entry that a
// budget stopped and how many were skipped.
std::string ScopeAccount() {
  char text[96];
  std::snprintf(text, sizeof text, "%.3f s of script entries (budget %.3f s)", SpentInScope(),
                openScope.parts[0].seconds);
  return std::string(text) + (openScope.stoppedEntry.empty() ? "" : ", " + openScope.stoppedEntry + " stopped") +
         ", " + std::to_string(openScope.skipped) + " later entries skipped" + OwnLimitStopsAccount();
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

// The scope's lines for what it did not say one line each for, and that
// its caller did not say.
void ReportScope() {
  const char* const name = KindOf(openScope.scope).name;
  if (!openScope.accountSaid && openScope.cut > 0) {
    ReportLine(std::string("Script ") + name + " over its CPU budget: " + ScopeAccount());
  } else if (!openScope.accountSaid && openScope.stoppedByOwnLimits > 0) {
    ReportLine(std::string("Script ") + name + OwnLimitStopsAccount());
  }
  ReportMemory(name);
}

}  // namespace

bool IsScopeOpen() { return openScope.depth > 0; }

bool IsScopeSpent() { return openScope.spent.load(std::memory_order_relaxed) != 0; }

bool IsExitUnderWay() { return openExits > 0; }

// A budget that counted up to its limit while closed into by its parts is
// spent already, and its entries skipped: its allowance opens on what is
// left, however little.
void OpenScopeAllowance() {
  const ScopePart& innermost = Innermost();
  if (openScope.allowanceOpen || !innermost.on) return;
  const double left = std::max(innermost.seconds - innermost.counted, 1e-9);
  openScope.allowanceOpen = OS::OpenCpuAllowance(left, &OnScopeSpent, nullptr);
}

void EnterScopeStretch() { OS::EnterCpuStretch(); }

void LeaveScopeStretch(std::string (*entryName)()) {
  OS::LeaveCpuStretch();
  if (!openScope.spent.load()) return;
  ++openScope.cut;
  if (openScope.stoppedEntry.empty()) openScope.stoppedEntry = entryName();
}

void CountSkippedEntry() {
  ++openScope.cut;
  ++openScope.skipped;
}

bool CountsOwnLimitStops() { return IsScopeOpen() && KindOf(openScope.scope).countsOwnLimitStops; }

void CountOwnLimitStop() { ++openScope.stoppedByOwnLimits; }

bool IsSaidInScope(ScopeLine kind) {
  if (!IsScopeOpen()) return true;
  std::int64_t& count = kind == ScopeLine::OutOfMemory ? openScope.outOfMemory : openScope.notMade;
  return count++ == 0;
}

void CountScopeCollection() {
  if (IsScopeOpen()) ++openScope.collections;
}

ScopeBudget::ScopeBudget(Scope opened, double share, double setAside)
    : scope(opened),
      joined(IsScopeOpen()),
      part(joined ? std::min(openScope.depth, DeepestPart - 1) : 0),
      ownPart(part == openScope.depth),
      cutBefore(joined ? openScope.cut : 0),
      openedAt(opened == Scope::Step ? 0.0 : OS::GetThreadCpuSeconds()) {
  if (opened == Scope::Exit) ++openExits;
  if (!joined) {
    OpenScopeState(opened, setAside);
  } else if (ownPart) {
    OpenPart(share);
  }
}

// A whole save, load or level build counts against the pass by the thread's
// clock, its own work with its scripts'; a step by its scripts' count.
ScopeBudget::~ScopeBudget() {
  if (scope == Scope::Exit) --openExits;
  if (joined) {
    if (ownPart) PopPart();
    return;
  }
  FoldAllowance();
  ReportScope();
  if (openPass.open) openPass.spent += KindOf(scope).drawsOnPass ? std::max(GetHeld(), SpentInScope()) : SpentInScope();
  CloseScopeState();
}

bool ScopeBudget::IsSpent() const { return openScope.cut > cutBefore; }

double ScopeBudget::GetSpent() const {
  return openScope.parts[part].counted + (part == openScope.depth - 1 ? AllowanceSpent() : 0.0);
}

double ScopeBudget::GetHeld() const {
  return scope == Scope::Step ? GetSpent() : OS::GetThreadCpuSeconds() - openedAt;
}

std::string ScopeBudget::Account() const {
  openScope.accountSaid = true;
  return ScopeAccount();
}

PassBudget::PassBudget() : joined(openPass.open) {
  if (joined) return;
  const double seconds = GetPassCpuBudget();
  openPass = OpenPass{true, seconds > 0, seconds, 0.0};
}

PassBudget::~PassBudget() {
  if (joined) return;
  lastPassSpent = openPass.spent;
  openPass = OpenPass{};
}

bool PassBudget::IsSpent() const { return openPass.on && openPass.spent >= openPass.seconds; }

void PassBudget::DropSteps(int steps) const {
  char text[160];
  std::snprintf(text, sizeof text,
                "Script pass over its CPU budget: %.3f s of script entries, saves, loads and level builds "
                "(budget %.3f s), %d later steps dropped",
                openPass.spent, openPass.seconds, steps);
  ReportLine(text);
}

double GetPassSpent() { return openPass.open ? openPass.spent : lastPassSpent; }

double GetPassLeft() { return openPass.open && openPass.on ? PassLeft() : std::numeric_limits<double>::infinity(); }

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
