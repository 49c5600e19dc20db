#include "Physics_Settings.h"

#include <cfloat>

namespace Physics2D {

float Settings::PlusInfinity = FLT_MAX;
float Settings::SimulationStep = 0.0f;
float Settings::SimulationInverseStep = 0.0f;
float Settings::MaximumSimulationStep = 0.02f;
float Settings::Scale = 1.0f;
float Settings::Epsilon = 1e-10f;
RigidBody* Settings::StaticBody = nullptr;
bool Settings::PositionPass = false;
float Settings::TwoPi = 6.2831855f;

void Settings::SetScale(float scale) {
  if (scale == 0.0f) return;
  Scale = scale;
}

void Settings::SetMaximumSimulationStep(float step) {
  if (!(step > 0.0f)) return;
  MaximumSimulationStep = step;
}

void Settings::BeginStep(float dt) {
  SimulationStep = dt > MaximumSimulationStep ? MaximumSimulationStep : dt;
  SimulationInverseStep = dt == 0.0f ? 0.0f : 1.0f / SimulationStep;
}

}  // namespace Physics2D
