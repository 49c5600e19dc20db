#include "Vantrel_StepClock.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {
namespace {

// Lengths are differences of a millisecond clock held in doubles: a pass of
// exactly two steps may measure a hair under them. Whole steps are counted
// with this much slack, and the kept time never goes below zero.
constexpr double CountSlackMs = 1e-6;

}  // namespace

void StepClock::Start(double nowMs) {
  *this = StepClock();
  passStartMs = nowMs;
}

int StepClock::BeginPass(double nowMs) {
  lastPassMs = restarted ? 0.0 : nowMs - passStartMs;
  passStartMs = nowMs;
  restarted = false;
  passSteps = 0;
  return Pass(lastPassMs);
}

void StepClock::StepRan() {
  ++passSteps;
  ++stepsRun;
  stepSinceRestart = true;
}

void StepClock::Restart() {
  keptMs = 0.0;
  restarted = true;
  stepSinceRestart = false;
}

int StepClock::Pass(double elapsedMs) {
  if (!(elapsedMs > 0.0)) elapsedMs = 0.0;
  if (std::fabs(elapsedMs - StepMs) < SnapMs) elapsedMs = StepMs;
  keptMs = std::min(keptMs + elapsedMs, MaxStepsPerPass * StepMs);
  const int steps = static_cast<int>((keptMs + CountSlackMs) / StepMs);
  keptMs = std::max(keptMs - steps * StepMs, 0.0);
  return steps;
}

}  // namespace Vantrel
