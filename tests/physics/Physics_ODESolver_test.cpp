/*
 * Checks the Euler, Heun and Runge-Kutta integrators through their common ODESolver interface: the
 * value one step gives, the times at which the slope is sampled, and the saved record. Make builds
 * the solver for a Method and passes along a data pointer, through which the slope functions
 * receive a constant or a log to fill. Most tests loop over the three methods, with NameOf
 * labelling the failures. The record tests also show that the slope function is not saved and has
 * to be supplied again after a load.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Core_File.h"
#include "Physics_ODESolverEuler.h"
#include "Physics_ODESolverHeun.h"
#include "Physics_ODESolverRungeKuttaN4.h"
#include "PhysicsTestSupport.h"

using Physics2D::ODESolver;
using Physics2D::StateVector;
using PhysicsTest::Bytes;
using PhysicsTest::BytesOf;
using PhysicsTest::ReaderOf;

namespace {

// y' = y, element-wise; reads its input before it writes, as solvers alias them.
void Growth(float, const StateVector& state, StateVector& derivative, void*) {
  for (std::size_t i = 0; i < derivative.size(); ++i) derivative[i] = state[i];
}

// y' = the constant the user data points at.
void Constant(float, const StateVector&, StateVector& derivative, void* data) {
  // The data pointer must lead to a live float. It is read on every evaluation, so the solver sees
  // later changes of the value.
  const float slope = *static_cast<const float*>(data);
  for (float& value : derivative) value = slope;
}

// Records the time of every evaluation and answers 0.
void RecordTimes(float time, const StateVector&, StateVector& derivative, void* data) {
  static_cast<std::vector<float>*>(data)->push_back(time);
  // A zero slope keeps the state constant, which leaves the logged times as the only thing to look
  // at.
  for (float& value : derivative) value = 0.0f;
}

enum class Method { Euler, Heun, RungeKutta };

// The data pointer is handed to the slope function during later steps, so whatever it points at
// must outlive the solver. Both f and y may be empty, as the failed-load test uses them.
Core::SmartPtr<ODESolver> Make(Method method, Physics2D::DerivativeFunction f, const StateVector& y, void* data) {
  switch (method) {
    case Method::Euler:
      return ENGINE_NEW Physics2D::ODESolverEuler(f, y, data);
    case Method::Heun:
      return ENGINE_NEW Physics2D::ODESolverHeun(f, y, data);
    default:
      return ENGINE_NEW Physics2D::ODESolverRungeKuttaN4(f, y, data);
  }
}

// These are registered class names, not mere labels: they go into CreateObjectByName and are
// compared with GetClassName, so they must match exactly.
const char* NameOf(Method method) {
  switch (method) {
    case Method::Euler:
      return "Physics2D::ODESolverEuler";
    case Method::Heun:
      return "Physics2D::ODESolverHeun";
    default:
      return "Physics2D::ODESolverRungeKuttaN4";
  }
}

struct GrowthCase {
  Method method;
  float expected;  // y(0.1) for y' = y, y(0) = 1, in one step
  float tolerance;
};

class ODESolverGrowth : public ::testing::TestWithParam<GrowthCase> {};

}  // namespace

// The expected values 1.1, 1.105 and 1.10517 lie much further apart than the tolerances, so a
// solver running the wrong method would fail here.
TEST_P(ODESolverGrowth, OneStepOfExponentialGrowth) {
  const GrowthCase& c = GetParam();
  auto solver = Make(c.method, &Growth, StateVector{1.0f, 2.0f}, nullptr);
  solver->Step(0.1f);
  EXPECT_NEAR(solver->GetState()[0], c.expected, c.tolerance);
  // The equation is linear, so a start of 2 gives exactly twice the growth of a start of 1. The
  // allowed error doubles with it.
  EXPECT_NEAR(solver->GetState()[1], 2.0f * c.expected, 2.0f * c.tolerance);
  EXPECT_FLOAT_EQ(solver->GetTime(), 0.1f);
}

// By hand: Euler 1 + 0.1; Heun 1 + 0.05 (1 + 1.1); Runge-Kutta the series of
// e^0.1 to fourth order, 1.1051708.
INSTANTIATE_TEST_SUITE_P(Methods, ODESolverGrowth,
                         ::testing::Values(GrowthCase{Method::Euler, 1.1f, 1e-6f},
                                           GrowthCase{Method::Heun, 1.105f, 1e-6f},
                                           GrowthCase{Method::RungeKutta, 1.10517f, 1e-5f}));

TEST(ODESolver, ConstantSlopeGivesTheSameStepForEveryMethod) {
  float slope = -3.0f;
  for (const Method method : {Method::Euler, Method::Heun, Method::RungeKutta}) {
    SCOPED_TRACE(NameOf(method));
    auto solver = Make(method, &Constant, StateVector{4.0f}, &slope);
    solver->Step(0.5f);
    // Averaging equal slopes gives the slope itself, so every method lands on 4 - 1.5 = 2.5. The
    // tolerance leaves room for the rounded Runge-Kutta weights, which are off by about 3e-6 here.
    EXPECT_NEAR(solver->GetState()[0], 4.0f + 0.5f * slope, 1e-5f);
  }
}

TEST(ODESolver, RungeKuttaWeightIsTheRoundedSixth) {
  // Six weights of 0.166667 sum to 1.000002: one unit step of slope 1 overshoots.
  float slope = 1.0f;
  auto solver = Make(Method::RungeKutta, &Constant, StateVector{0.0f}, &slope);
  solver->Step(1.0f);
  // The overshoot of 2e-6 is some 17 times the spacing of floats just above 1, so it survives
  // rounding and the state cannot equal 1 exactly.
  EXPECT_NE(solver->GetState()[0], 1.0f);
  EXPECT_NEAR(solver->GetState()[0], 1.000002f, 1e-7f);
}

TEST(ODESolver, EvaluatesTheDerivativeAtTheMethodsSamplePoints) {
  struct Case {
    Method method;
    std::vector<float> times;  // from t = 1 with h = 0.5
  };
  const Case cases[] = {{Method::Euler, {1.0f}},
                        {Method::Heun, {1.0f, 1.5f}},
                        {Method::RungeKutta, {1.0f, 1.25f, 1.25f, 1.5f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(NameOf(c.method));
    std::vector<float> times;
    auto solver = Make(c.method, &RecordTimes, StateVector{0.0f}, &times);
    // Moves the clock from 0 to 1, so a solver that sampled from time 0 instead of its current
    // time would be caught. The times logged on the way are dropped by the clear.
    solver->Step(1.0f);
    times.clear();
    solver->Step(0.5f);
    // Compared exactly, which works because 1, 1.25 and 1.5 have exact binary representations.
    EXPECT_EQ(times, c.times);
  }
}

TEST(ODESolver, ZeroStepOnlyEvaluates) {
  for (const Method method : {Method::Euler, Method::Heun, Method::RungeKutta}) {
    SCOPED_TRACE(NameOf(method));
    std::vector<float> times;
    auto solver = Make(method, &RecordTimes, StateVector{7.0f, -1.0f}, &times);
    solver->Step(0.0f);
    // The slope function runs even when h is 0. State and time must come out unchanged to the last
    // bit.
    EXPECT_FALSE(times.empty());
    EXPECT_EQ(solver->GetState(), (StateVector{7.0f, -1.0f}));
    EXPECT_EQ(solver->GetTime(), 0.0f);
  }
}

TEST(ODESolver, CreatedByNameWithoutDerivativeDoesNotStep) {
  for (const Method method : {Method::Euler, Method::Heun, Method::RungeKutta}) {
    SCOPED_TRACE(NameOf(method));
    // The smart pointer holds the object; the pointer from dynamic_cast below only borrows it.
    Core::SmartPtr<Core::Object> object(Core::CreateObjectByName(NameOf(method)));
    auto* solver = dynamic_cast<ODESolver*>(object.Get());
    ASSERT_NE(solver, nullptr);
    EXPECT_STREQ(solver->GetClassName(), NameOf(method));
    EXPECT_EQ(solver->GetEquationCount(), 0);
    // With neither a slope function nor equations, Step must return without advancing the clock.
    solver->Step(1.0f);
    EXPECT_EQ(solver->GetTime(), 0.0f);
  }
}

TEST(ODESolverRecord, HeunByteImage) {
  auto solver = Make(Method::Heun, &Growth, StateVector{1.0f, 2.0f}, nullptr);
  solver->Step(0.25f);
  Core::MemoryFile file;
  // Save is called directly, so the bytes hold only the solver's fields, with no reference header
  // in front.
  solver->Save(file);
  const StateVector& y = solver->GetState();
  // After a step the work vector equals the state, and the predictor holds
  // the slope at the predicted end point: y' = y there, y0 (1 + h).
  Bytes expected;
  // For h = 0.25 the first predicted point is 1 + 0.25 = 1.25, which is also the slope there. The
  // new state is 1 + 0.125 * (1 + 1.25) = 1.28125, and the second equation has twice these values.
  // The time sits between the work vector and the predictor.
  expected.CountedF32s({y[0], y[1]}).CountedF32s({y[0], y[1]}).F32(0.25f).CountedF32s({1.25f, 2.5f});
  EXPECT_EQ(BytesOf(file), expected.bytes);
}

TEST(ODESolverRecord, RoundTripContinuesTheSameRun) {
  for (const Method method : {Method::Euler, Method::Heun, Method::RungeKutta}) {
    SCOPED_TRACE(NameOf(method));
    auto original = Make(method, &Growth, StateVector{1.0f, -0.5f, 3.0f}, nullptr);
    original->Step(0.1f);
    Core::MemoryFile file;
    // WriteObject puts the class name in front, which is how the load can recreate the right
    // solver behind a plain ODESolver pointer.
    file.WriteObject(original.Get());

    Core::MemoryFile reader = ReaderOf(BytesOf(file));
    Core::SmartPtr<ODESolver> loaded;
    Core::ReadSmartPtr(reader, loaded);
    ASSERT_FALSE(reader.HasFailed());
    ASSERT_TRUE(loaded);
    EXPECT_STREQ(loaded->GetClassName(), NameOf(method));

    Core::MemoryFile again;
    again.WriteObject(loaded.Get());
    EXPECT_EQ(BytesOf(again), BytesOf(file));

    // The record holds no slope function, so the loaded solver needs one before it can step.
    loaded->SetDerivative(&Growth);
    original->Step(0.1f);
    loaded->Step(0.1f);
    // Exact equality holds because both solvers run the same operations on bit-identical state.
    EXPECT_EQ(loaded->GetState(), original->GetState());
    EXPECT_EQ(loaded->GetTime(), original->GetTime());
  }
}

TEST(ODESolverRecord, UnequalOrImpossibleLengthsFailTheLoad) {
  struct Case {
    const char* name;
    Method method;
    Bytes record;
  };
  std::vector<Case> cases;
  // An Euler record is state, work vector and time. Three state values with two work values cannot
  // belong together.
  cases.push_back({"work shorter", Method::Euler, Bytes().CountedF32s({1, 2, 3}).CountedF32s({1, 2}).F32(0)});
  cases.push_back({"predictor longer", Method::Heun,
                   Bytes().CountedF32s({1, 2}).CountedF32s({1, 2}).F32(0).CountedF32s({1, 2, 3})});
  // Runge-Kutta stores four slope vectors after the time. Here only the third is too short, so
  // each must be checked against the state's length.
  cases.push_back({"k3 shorter", Method::RungeKutta,
                   Bytes().CountedF32s({1, 2}).CountedF32s({1, 2}).F32(0).CountedF32s({1, 2}).CountedF32s({1, 2}).CountedF32s({1}).CountedF32s(
                       {1, 2})});
  cases.push_back({"negative count", Method::Euler, Bytes().I32(-1)});
  // The count promises 1000 floats while only one follows.
  cases.push_back({"count past the end", Method::Euler, Bytes().I32(1000).F32(1)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto solver = Make(c.method, nullptr, StateVector{}, nullptr);
    Core::MemoryFile reader = ReaderOf(c.record.bytes);
    solver->Load(reader);
    EXPECT_TRUE(reader.HasFailed());
    // A failed load leaves no half-read vectors behind: the solver ends up with zero equations and
    // an empty state.
    EXPECT_EQ(solver->GetEquationCount(), 0);
    EXPECT_TRUE(solver->GetState().empty());
    solver->SetDerivative(&Growth);
    // Nothing is asserted after this step. It has to run through with a slope function set but no
    // equations to work on.
    solver->Step(0.1f);
  }
}
