#include <gtest/gtest.h>

#include <cfloat>

#include "PhysicsTestSupport.h"
#include "Physics_ConstraintSolver.h"
#include "Physics_RigidBody.h"
#include "Physics_Settings.h"

using Math::Point2D;
using Math::Vector2D;
using Physics2D::ConstraintRows;
using Physics2D::ConstraintSolver;
using Physics2D::JacobianRow;
using Physics2D::MassProperties;
using Physics2D::RigidBody;
using Physics2D::Settings;

namespace {

constexpr float Infinity = FLT_MAX;

JacobianRow OnFirst(float x, float y, float angular) {
  JacobianRow row;
  row.linear1 = Vector2D(x, y);
  row.angular1 = angular;
  return row;
}

// One or two bodies and hand-written rows, solved at h = 0.02 (h^-1 = 50).
class ConstraintSolverTest : public PhysicsTest::Fixture {
 protected:
  ConstraintSolverTest() { Settings::BeginStep(0.02f); }

  static Core::SmartPtr<RigidBody> MakeBody(float mass, float inertia) {
    return ENGINE_NEW RigidBody(MassProperties(mass, inertia, Point2D()), RigidBody::EulerSolver, nullptr, nullptr,
                                nullptr);
  }

  // Sizes the solver and hands body k accumulator k, as the engine does.
  void Prepare(std::uint32_t rows) {
    solver.Resize(rows, 2);
    body->SetConstraintAcceleration(solver.GetAccumulator(0));
    other->SetConstraintAcceleration(solver.GetAccumulator(1));
  }

  void SetRow(std::uint32_t index, const JacobianRow& j, float bias, float lower = -Infinity,
              float upper = Infinity, float softness = 0.0f) {
    const ConstraintRows rows = solver.GetRows(index);
    rows.jacobian[0] = j;
    rows.bias[0] = bias;
    rows.lower[0] = lower;
    rows.upper[0] = upper;
    rows.softness[0] = softness;
    rows.info[0].body1 = body;
    rows.info[0].body2 = other;
  }

  void Link(std::uint32_t row, std::int32_t normalRow, float coefficient) {
    solver.GetRowInfo(row).linkedRow = normalRow;
    solver.GetRowInfo(row).coefficient = coefficient;
  }

  const float* Acceleration() const { return body->GetConstraintAcceleration(); }

  ConstraintSolver solver;
  Core::SmartPtr<RigidBody> body = MakeBody(2.0f, 4.0f);
  Core::SmartPtr<RigidBody> other = MakeBody(0.0f, 0.0f);
};

}  // namespace

TEST_F(ConstraintSolverTest, RowBetweenImmovableBodiesChangesNothing) {
  body = MakeBody(0.0f, 0.0f);
  Prepare(1);
  JacobianRow j = OnFirst(1.0f, 0.0f, 1.0f);
  j.linear2 = Vector2D(-1.0f, 0.0f);
  SetRow(0, j, 5.0f);
  solver.Solve();
  EXPECT_EQ(solver.GetMultiplier(0), 0.0f);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(solver.GetAccumulator(0)[k], 0.0f);
    EXPECT_EQ(solver.GetAccumulator(1)[k], 0.0f);
  }
}

TEST_F(ConstraintSolverTest, SingleRowReachesItsBoundedSolutionInTheFirstSweep) {
  // Position pass: r = h^-1 b = 5 for b = 0.1; along y, J M^-1 J^T = 0.5.
  struct Case {
    float lower;
    float upper;
    float softness;
    float multiplier;
  };
  const Case cases[] = {
      {-Infinity, Infinity, 0.0f, 10.0f},
      {0.0f, 4.0f, 0.0f, 4.0f},
      {12.0f, 20.0f, 0.0f, 12.0f},
      // Softness per step 0.01 * h^-1 = 0.5 doubles the diagonal.
      {-Infinity, Infinity, 0.01f, 5.0f},
  };
  solver.SetPositionPass(true);
  EXPECT_TRUE(Settings::PositionPass);
  for (const Case& c : cases) {
    for (const std::uint32_t iterations : {1u, 10u}) {
      solver.SetIterations(iterations);
      Prepare(1);
      SetRow(0, OnFirst(0.0f, 1.0f, 0.0f), 0.1f, c.lower, c.upper, c.softness);
      solver.Solve();
      EXPECT_FLOAT_EQ(solver.GetMultiplier(0), c.multiplier) << "lower " << c.lower << ", " << iterations;
      EXPECT_FLOAT_EQ(Acceleration()[1], c.multiplier * 0.5f);
      EXPECT_EQ(Acceleration()[0], 0.0f);
    }
  }
}

TEST_F(ConstraintSolverTest, VelocityPassMeetsTheBiasAfterForcesAndVelocity) {
  // After an explicit step v' = v + h (F / m + a) the row reads J v' = b.
  struct Case {
    JacobianRow row;
    int component;
    float expected;
  };
  const Case cases[] = {
      // v' = 1 from v = -3 against F / m = -5: a = (1 + 3) / h + 5.
      {OnFirst(0.0f, 1.0f, 0.0f), 1, 205.0f},
      // w' = 1 from w = -3 against torque / inertia = -1.
      {OnFirst(0.0f, 0.0f, 1.0f), 2, 201.0f},
  };
  body->SetVelocity(Vector2D(0.0f, -3.0f));
  body->SetForce(Vector2D(0.0f, -10.0f));
  body->SetTorque(-4.0f);
  body->SetAngularVelocity(-3.0f * 57.29578f);
  for (const Case& c : cases) {
    Prepare(1);
    SetRow(0, c.row, 1.0f);
    solver.Solve();
    EXPECT_NEAR(Acceleration()[c.component], c.expected, 1e-2f) << c.component;
  }
}

TEST_F(ConstraintSolverTest, FrictionIsBoundedByTheNormalMultiplierOfTheSameSweep) {
  // Normal row along y with the bound [0, inf], then a tangent row along x
  // linked to it with friction 0.5. Mass 1: a multiplier equals r.
  struct Case {
    float normalBias;
    float tangentBias;
    float normal;
    float tangent;
  };
  const Case cases[] = {
      {0.16f, 1.0f, 8.0f, 4.0f},
      {0.16f, -1.0f, 8.0f, -4.0f},
      {0.16f, 0.02f, 8.0f, 1.0f},
      // A normal row that would pull is held at 0, and so is its friction.
      {-0.16f, 1.0f, 0.0f, 0.0f},
  };
  body = MakeBody(1.0f, 1.0f);
  solver.SetPositionPass(true);
  for (const Case& c : cases) {
    Prepare(2);
    SetRow(0, OnFirst(0.0f, 1.0f, 0.0f), c.normalBias, 0.0f, Infinity);
    SetRow(1, OnFirst(1.0f, 0.0f, 0.0f), c.tangentBias);
    Link(1, 0, 0.5f);
    solver.Solve();
    EXPECT_FLOAT_EQ(solver.GetMultiplier(0), c.normal) << c.normalBias << " " << c.tangentBias;
    EXPECT_FLOAT_EQ(solver.GetMultiplier(1), c.tangent) << c.normalBias << " " << c.tangentBias;
  }
}

TEST_F(ConstraintSolverTest, RowCouplingABodyWithItselfActsOnItTwice) {
  // Both sides of the row are the body (mass 2) along x: J M^-1 J^T = 1 and
  // r = 5. Each change of the multiplier reaches the body's one accumulator
  // through both sides, so every sweep overshoots by as much as it corrects:
  // the multiplier swings between 5 and 0 and the acceleration follows it.
  struct Case {
    std::uint32_t iterations;
    float multiplier;
  };
  const Case cases[] = {{1, 5.0f}, {2, 0.0f}, {3, 5.0f}};
  JacobianRow j = OnFirst(1.0f, 0.0f, 0.0f);
  j.linear2 = Vector2D(1.0f, 0.0f);
  solver.SetPositionPass(true);
  for (const Case& c : cases) {
    solver.SetIterations(c.iterations);
    Prepare(1);
    SetRow(0, j, 0.1f);
    solver.GetRowInfo(0).body2 = body;
    solver.Solve();
    EXPECT_EQ(solver.GetMultiplier(0), c.multiplier) << c.iterations;
    EXPECT_EQ(Acceleration()[0], c.multiplier) << c.iterations;
    EXPECT_EQ(Acceleration()[1], 0.0f) << c.iterations;
  }
}

TEST_F(ConstraintSolverTest, MultipliersCarryOverOnlyWithWarmStartAndOnlyWhileTheRowsFit) {
  struct Case {
    bool warmStart;
    std::uint32_t firstRows;
    std::uint32_t secondRows;
    float start;
  };
  const Case cases[] = {
      {true, 1, 1, 9.0f},   // 0.9 of the previous 10
      {false, 1, 1, 0.0f},  // every solve starts from 0
      {true, 2, 1, 9.0f},   // shrinking keeps the first rows
      {true, 1, 2, 0.0f},   // growing allocates anew and forgets
  };
  for (const Case& c : cases) {
    solver = ConstraintSolver();
    solver.SetPositionPass(true);
    solver.SetWarmStart(c.warmStart);
    Prepare(c.firstRows);
    for (std::uint32_t row = 0; row < c.firstRows; ++row) SetRow(row, OnFirst(0.0f, 1.0f, 0.0f), 0.1f);
    solver.SetIterations(1);
    solver.Solve();
    ASSERT_FLOAT_EQ(solver.GetMultiplier(0), 10.0f);

    // No sweep: what remains is where the second solve starts.
    Prepare(c.secondRows);
    for (std::uint32_t row = 0; row < c.secondRows; ++row) SetRow(row, OnFirst(0.0f, 1.0f, 0.0f), 0.1f);
    solver.SetIterations(0);
    solver.Solve();
    EXPECT_FLOAT_EQ(solver.GetMultiplier(0), c.start) << c.warmStart << " " << c.firstRows << "->" << c.secondRows;
    EXPECT_FLOAT_EQ(Acceleration()[1], c.start * 0.5f);
  }
}
