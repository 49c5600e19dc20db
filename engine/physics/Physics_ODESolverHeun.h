#pragma once

#include "Physics_ODESolver.h"

namespace Physics2D {

// Heun's predictor-corrector: an Euler predictor, then the mean of the slopes
// at both ends of the step.
class ODESolverHeun : public ODESolver {
  CORE_DECLARE_CLASS(ODESolverHeun)

 public:
  ODESolverHeun();
  ODESolverHeun(DerivativeFunction function, const StateVector& initialState, void* userData);

  void Step(float h) override;
};

}  // namespace Physics2D
