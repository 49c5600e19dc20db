#pragma once

#include "Physics_ODESolver.h"

namespace Physics2D {

// Explicit Euler: y += h * y'(t, y).
class ODESolverEuler : public ODESolver {
  CORE_DECLARE_CLASS(ODESolverEuler)

 public:
  ODESolverEuler();
  ODESolverEuler(DerivativeFunction function, const StateVector& initialState, void* userData);

  void Step(float h) override;
};

}  // namespace Physics2D
