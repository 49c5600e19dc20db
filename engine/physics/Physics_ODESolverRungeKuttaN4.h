#pragma once

#include "Physics_ODESolver.h"

namespace Physics2D {

// The classic fourth-order Runge-Kutta step. Its weight is the f32 0.166667,
// not 1/6: six of them make 1.000002, and stored runs depend on that.
class ODESolverRungeKuttaN4 : public ODESolver {
  CORE_DECLARE_CLASS(ODESolverRungeKuttaN4)

 public:
  ODESolverRungeKuttaN4();
  ODESolverRungeKuttaN4(DerivativeFunction function, const StateVector& initialState, void* userData);

  void Step(float h) override;
};

}  // namespace Physics2D
