/*
 * Takes four slopes per step, one in each scratch vector, and leaves state untouched until
 * Advance, since every probe starts from it. Each of k2, k3 and k4 first holds the probe point and
 * is then overwritten by the slope there, so no further vector is needed.
 */
#include "Physics_ODESolverRungeKuttaN4.h"

namespace Physics2D {

CORE_REGISTER_CLASS(ODESolverRungeKuttaN4, "Physics2D::ODESolverRungeKuttaN4")

namespace {

constexpr float Weight = 0.166667f;

// The point one sub-step along `slope`, where the next slope is taken.
void Probe(const StateVector& y, const StateVector& slope, float step, StateVector& out) {
  const std::size_t n = out.size();
  for (std::size_t i = 0; i < n; ++i) out[i] = y[i] + step * slope[i];
}

}  // namespace

ODESolverRungeKuttaN4::ODESolverRungeKuttaN4() : ODESolver(4) {}

ODESolverRungeKuttaN4::ODESolverRungeKuttaN4(DerivativeFunction function, const StateVector& initialState,
                                             void* userData)
    : ODESolver(4, function, initialState, userData) {}

void ODESolverRungeKuttaN4::Step(float h) {
  if (!CanStep()) return;
  StateVector& k1 = scratch[0];
  StateVector& k2 = scratch[1];
  StateVector& k3 = scratch[2];
  StateVector& k4 = scratch[3];
  const float h2 = h * 0.5f;
  Evaluate(time, state, k1);
  Probe(state, k1, h2, k2);
  Evaluate(time + h2, k2, k2);
  Probe(state, k2, h2, k3);
  Evaluate(time + h2, k3, k3);
  Probe(state, k3, h, k4);
  Evaluate(time + h, k4, k4);
  const std::size_t n = work.size();
  for (std::size_t i = 0; i < n; ++i) {
    // With h 0.6 and all slopes 1 the sum is 6, so the state grows by 0.6 * 0.166667 * 6, about
    // 0.6000012.
    work[i] = state[i] + h * Weight * (k1[i] + 2.0f * k2[i] + 2.0f * k3[i] + k4[i]);
  }
  Advance(h);
}

}  // namespace Physics2D
