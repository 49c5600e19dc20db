/*
 * Takes two slopes per step, keeping the first in work and the second in the only scratch vector,
 * and commits their mean through Advance.
 */
#include "Physics_ODESolverHeun.h"

namespace Physics2D {

CORE_REGISTER_CLASS(ODESolverHeun, "Physics2D::ODESolverHeun")

ODESolverHeun::ODESolverHeun() : ODESolver(1) {}

ODESolverHeun::ODESolverHeun(DerivativeFunction function, const StateVector& initialState, void* userData)
    : ODESolver(1, function, initialState, userData) {}

void ODESolverHeun::Step(float h) {
  if (!CanStep()) return;
  StateVector& predictor = scratch[0];
  const std::size_t n = work.size();
  Evaluate(time, state, work);
  for (std::size_t i = 0; i < n; ++i) predictor[i] = state[i] + h * work[i];
  // The predictor is overwritten by the slope at its own end point.
  Evaluate(time + h, predictor, predictor);
  const float halfStep = h * 0.5f;
  // With state 1, h 0.1 and slopes 2 and 4, this gives 1 + 0.05 * 6 = 1.3.
  for (std::size_t i = 0; i < n; ++i) work[i] = state[i] + halfStep * (predictor[i] + work[i]);
  Advance(h);
}

}  // namespace Physics2D
