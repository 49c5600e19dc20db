#pragma once

#include <array>
#include <vector>

#include "Core_Allocator.h"
#include "Core_Object.h"

namespace Physics2D {

using StateVector = std::vector<float, Core::Allocator<float>>;

// Writes y'(time, state) into `derivative`. Solvers pass the same vector as
// state and as output, so a function reads all it needs before it writes.
using DerivativeFunction = void (*)(float time, const StateVector& state, StateVector& derivative, void* userData);

// Advances a state vector over one time step of its derivative. State, work
// vector and every method's scratch vectors always have the same length, the
// number of equations: the constructor copies them from one initial state and
// a load that reads unequal lengths fails and leaves the solver empty.
class ODESolver : public Core::Object {
 public:
  ODESolver(const ODESolver&) = delete;
  ODESolver& operator=(const ODESolver&) = delete;

  // Nothing happens without a derivative function (a loaded solver has none
  // until its owner sets it again).
  virtual void Step(float h) = 0;

  void SetDerivative(DerivativeFunction function) { derivative = function; }
  void SetUserData(void* data) { userData = data; }
  StateVector& GetState() { return state; }
  const StateVector& GetState() const { return state; }
  float GetTime() const { return time; }
  int GetEquationCount() const { return static_cast<int>(work.size()); }

  // Float vectors travel as an int32 count and that many f32: state, work,
  // time (f32), then the method's scratch vectors in order.
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;

 protected:
  static constexpr int MaximumScratchCount = 4;

  explicit ODESolver(int scratchCount);
  ODESolver(int scratchCount, DerivativeFunction function, const StateVector& initialState, void* userData);

  bool CanStep() const { return derivative != nullptr; }
  void Evaluate(float at, const StateVector& in, StateVector& out) const { derivative(at, in, out, userData); }
  // state := work; time += h.
  void Advance(float h);

  DerivativeFunction derivative = nullptr;
  StateVector state;
  StateVector work;
  float time = 0.0f;
  void* userData = nullptr;
  // Heun keeps its predictor in scratch[0], Runge-Kutta k1 to k4 in scratch[0..3].
  std::array<StateVector, MaximumScratchCount> scratch;

 private:
  bool HasEqualLengths() const;
  void MakeEmpty();

  int scratchCount;
};

}  // namespace Physics2D
