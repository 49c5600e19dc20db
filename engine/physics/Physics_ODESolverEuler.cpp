/*
 * Steps with a single slope: work receives the slope at the current time, then each element is
 * replaced by the new state and Advance commits it.
 */
#include "Physics_ODESolverEuler.h"

namespace Physics2D {

CORE_REGISTER_CLASS(ODESolverEuler, "Physics2D::ODESolverEuler")

ODESolverEuler::ODESolverEuler() : ODESolver(0) {}

ODESolverEuler::ODESolverEuler(DerivativeFunction function, const StateVector& initialState, void* userData)
    : ODESolver(0, function, initialState, userData) {}

void ODESolverEuler::Step(float h) {
  if (!CanStep()) return;
  Evaluate(time, state, work);
  const std::size_t n = work.size();
  for (std::size_t i = 0; i < n; ++i) work[i] = state[i] + h * work[i];
  Advance(h);
}

}  // namespace Physics2D
