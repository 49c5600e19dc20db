#include "Vantrel_RequestCosts.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Core_Bounds.h"
#include "Lua_Budget.h"
#include "Lua_MadeObjects.h"
#include "OS_FileSystem.h"
#include "Vantrel_GameObject.h"

namespace Vantrel {
namespace {

// The bytes the running game's objects are counted for: every game object
// made since the level began at one object's count (the id counter, which
// counts those gone too), and the objects scripts made once more at their
// count with what they hold, as the object limit counts them. Both are kept
// as objects come and go: asked before every step a request waits in, they
// walk nothing.
double RunningGameBytes() {
  return static_cast<double>(GameObject::GetIdCounter()) * static_cast<double>(Core::BytesPerObject) +
         static_cast<double>(Lua::GetMadeObjectBytes());
}

// How many times `then` a size of `now` is; counted from one, so that work
// of nothing is no zero to divide by.
double Growth(double now, double then) { return (std::max(now, 0.0) + 1.0) / (std::max(then, 0.0) + 1.0); }

// The least share of the pass a request's scripts get: a step's budget, as
// the scripts of any step get, or half of what the pass has left, if less.
double ScriptsLeast(double passLeft) {
  const double step = Lua::GetStepCpuBudget();
  return step > 0 ? std::min(step, passLeft * 0.5) : passLeft * 0.5;
}

Lua::Scope ScopeOf(RequestCosts::Kind kind) {
  switch (kind) {
    case RequestCosts::Kind::Save:
      return Lua::Scope::Save;
    case RequestCosts::Kind::Load:
      return Lua::Scope::Load;
    case RequestCosts::Kind::Build:
      break;
  }
  return Lua::Scope::LevelBuild;
}

}  // namespace

RequestCosts::Size RequestCosts::SizeNow(Kind kind, double fileBytes) const {
  const double running = RunningGameBytes();
  if (kind == Kind::Build) return {running + Last(kind).made, 0.0};
  return {running, fileBytes};
}

double RequestCosts::Expect(Kind kind, const Size& size) const {
  const Cost& cost = Last(kind);
  if (!cost.known) return ExpectFromBuild(kind, size);
  return Margin * cost.seconds *
         std::max({1.0, Growth(size.game, cost.size.game), Growth(size.file, cost.size.file)});
}

double RequestCosts::ExpectFromBuild(Kind kind, const Size& size) const {
  const Cost& build = Last(Kind::Build);
  if (kind == Kind::Build || !build.known) return std::numeric_limits<double>::infinity();
  const double perBuild = kind == Kind::Save ? SavePerBuild : LoadPerBuild;
  const double fileGame = size.file / LeastRecordBytes * static_cast<double>(Core::BytesPerObject);
  return Margin * perBuild * build.seconds *
         std::max({1.0, Growth(size.game, build.size.game), Growth(fileGame, build.size.game)});
}

bool RequestCosts::StartsNow(const RequestSlot::Plan& next) {
  Pending pending;
  pending.save = next.Saves();
  pending.load = next.Loads();
  pending.build = next.build;
  step = pending;
  if (!pending.save && !pending.load && !pending.build) return true;
  if (pending.load) {
    pending.loadFileBytes = static_cast<double>(OS::GetFileAttributes(next.load.ToStdString()).bytes);
    step.loadFileBytes = pending.loadFileBytes;
  }
  const double left = Lua::GetPassLeft();
  if (std::isinf(left) || Lua::GetPassSpent() <= 0.0) return true;
  if (HasFirstOfAKind(pending)) return false;
  double expected = 0.0;
  if (pending.save) expected += Expect(Kind::Save, SizeNow(Kind::Save, 0.0));
  if (pending.load) expected += Expect(Kind::Load, SizeNow(Kind::Load, pending.loadFileBytes));
  if (pending.build) expected += Expect(Kind::Build, SizeNow(Kind::Build, 0.0));
  return left - expected >= ScriptsLeast(left);
}

bool RequestCosts::HasFirstOfAKind(const Pending& pending) const {
  return (pending.save && !Last(Kind::Save).known) || (pending.load && !Last(Kind::Load).known) ||
         (pending.build && !Last(Kind::Build).known);
}

double RequestCosts::ExpectOthers(Kind kind) const {
  double expected = 0.0;
  if (step.save && kind != Kind::Save) expected += Expect(Kind::Save, SizeNow(Kind::Save, 0.0));
  if (step.load && kind != Kind::Load) expected += Expect(Kind::Load, SizeNow(Kind::Load, step.loadFileBytes));
  if (step.build && kind != Kind::Build) expected += Expect(Kind::Build, SizeNow(Kind::Build, 0.0));
  return expected;
}

double RequestCosts::SetAsideAlone(Kind kind, double fileBytes) const {
  return SetAsideNow(Expect(kind, SizeNow(kind, fileBytes)));
}

double RequestCosts::SetAsideNow(double expected) {
  const double left = Lua::GetPassLeft();
  if (std::isinf(left)) return 0.0;
  return std::min(expected, left - ScriptsLeast(left));
}

RequestCosts::Scope::Scope(RequestCosts& costs, Kind kind, double fileBytes, SetAside setAside)
    : costs(costs),
      kind(kind),
      fileBytes(fileBytes),
      openedGameBytes(RunningGameBytes()),
      scripts(ScopeOf(kind), 1.0,
              setAside == SetAside::Nothing
                  ? 0.0
                  : SetAsideNow(costs.Expect(kind, costs.SizeNow(kind, fileBytes)) + costs.ExpectOthers(kind))) {}

// A build's size is known whole only now: the level it made counts with the
// game it ended.
RequestCosts::Scope::~Scope() {
  (kind == Kind::Save ? costs.step.save : kind == Kind::Load ? costs.step.load : costs.step.build) = false;
  Cost& cost = costs.last[static_cast<int>(kind)];
  cost.known = true;
  cost.seconds = std::max(scripts.GetHeld() - scripts.GetSpent(), 0.0);
  cost.size = {openedGameBytes, fileBytes};
  if (kind != Kind::Build) return;
  cost.made = RunningGameBytes();
  cost.size.game += cost.made;
}

}  // namespace Vantrel
