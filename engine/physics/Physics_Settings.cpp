/*
 * Holds the defaults of the shared physics values and the checks on changing them. BeginStep turns
 * the caller's dt into the step and its inverse, so it must run before code that reads either.
 */
#include "Physics_Settings.h"

#include <cfloat>

namespace Physics2D {

namespace {

constexpr float DefaultMaximumSimulationStep = 0.02f;
constexpr float DefaultEpsilon = 1e-10f;
constexpr float DefaultTwoPi = 6.2831855f;

}  // namespace

float Settings::PlusInfinity = FLT_MAX;
float Settings::SimulationStep = 0.0f;
float Settings::SimulationInverseStep = 0.0f;
float Settings::MaximumSimulationStep = DefaultMaximumSimulationStep;
float Settings::Scale = 1.0f;
float Settings::Epsilon = DefaultEpsilon;
RigidBody* Settings::StaticBody = nullptr;
bool Settings::PositionPass = false;
float Settings::TwoPi = DefaultTwoPi;

void Settings::RestoreDefaults() {
  PlusInfinity = FLT_MAX;
  SimulationStep = 0.0f;
  SimulationInverseStep = 0.0f;
  MaximumSimulationStep = DefaultMaximumSimulationStep;
  Scale = 1.0f;
  Epsilon = DefaultEpsilon;
  StaticBody = nullptr;
  PositionPass = false;
  TwoPi = DefaultTwoPi;
}

void Settings::SetScale(float scale) {
  if (scale == 0.0f) return;
  Scale = scale;
}

void Settings::SetMaximumSimulationStep(float step) {
  // The negated test also refuses NaN.
  if (!(step > 0.0f)) return;
  MaximumSimulationStep = step;
}

void Settings::BeginStep(float dt) {
  SimulationStep = dt > MaximumSimulationStep ? MaximumSimulationStep : dt;
  // The inverse is that of the shortened step: with a maximum of 0.02, a dt of 0.05 gives 50.
  SimulationInverseStep = dt == 0.0f ? 0.0f : 1.0f / SimulationStep;
}

}  // namespace Physics2D
