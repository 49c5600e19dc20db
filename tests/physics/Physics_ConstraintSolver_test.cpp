#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include "Core_Bounds.h"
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

  // Bodies 0 to 3 and 5 to 7 move, body 4 has no mass, None is a side
  // without a body.
  static constexpr int None = -1;
  struct TableRow {
    int first;
    int second;
    int linkedBack;  // friction on the row this many rows back; 0 for a normal row
    bool notANumber = false;  // the row's bias
  };
  // Solves the rows of the table as a position pass with random Jacobians
  // and biases, and compares every multiplier and accumulator, bit for bit,
  // with what a plain row-by-row sweep computes. Where that is not a number,
  // the solver's must not be one either, whatever its bits.
  void ExpectPlainSweep(const std::vector<TableRow>& table, std::uint32_t iterations = 40, std::uint32_t seed = 12345);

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

namespace {

// A plain projected Gauss-Seidel over rows prepared as the solver prepares
// them for a position pass without warm start or relaxation: each row reads
// and writes its two accumulators in memory.
struct PlainRow {
  JacobianRow jacobian;
  JacobianRow inverseMass;
  float rightHandSide = 0.0f;
  float softness = 0.0f;
  float lower = 0.0f;
  float upper = 0.0f;
  std::int32_t linkedRow = -1;
  float coefficient = 0.0f;
  float* first = nullptr;
  float* second = nullptr;
};

void AddScaled(float* accumulator, const Vector2D& linear, float angular, float scale) {
  accumulator[0] += scale * linear.x;
  accumulator[1] += scale * linear.y;
  accumulator[2] += scale * angular;
}

void PlainSweep(std::vector<PlainRow>& rows, std::vector<float>& multipliers) {
  for (std::size_t row = 0; row < rows.size(); ++row) {
    PlainRow& r = rows[row];
    float delta = r.rightHandSide - multipliers[row] * r.softness - r.jacobian.Apply(r.first, r.second);
    if (r.linkedRow >= 0) {
      r.upper = multipliers[static_cast<std::size_t>(r.linkedRow)] * r.coefficient;
      r.lower = -r.upper;
    }
    const float next = multipliers[row] + delta;
    if (next < r.lower) {
      delta = r.lower - multipliers[row];
      multipliers[row] = r.lower;
    } else if (next > r.upper) {
      delta = r.upper - multipliers[row];
      multipliers[row] = r.upper;
    } else {
      multipliers[row] = next;
    }
    AddScaled(r.first, r.inverseMass.linear1, r.inverseMass.angular1, delta);
    AddScaled(r.second, r.inverseMass.linear2, r.inverseMass.angular2, delta);
  }
}

std::uint32_t Bits(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The bits, but one for every NaN: which NaN an operation passes on is the
// compiler's choice of operand order.
std::uint32_t BitsOrNaN(float value) { return std::isnan(value) ? 0x7fc00000u : Bits(value); }

}  // namespace

// The sweep keeps a run's accumulators in registers and hands one that the
// next run shares on without storing it, and sweeps runs that share nothing
// side by side. Whatever the order of the pairs, it must compute what a plain
// row-by-row sweep computes, bit for bit.
TEST_F(ConstraintSolverTest, SweepMatchesAPlainRowByRowSweepBitForBit) {
  ExpectPlainSweep({
      {0, 1, 0}, {0, 1, 1}, {0, 1, 0}, {0, 1, 1},  // one pair, four rows
      {1, 2, 0}, {1, 2, 1},                        // the second side becomes the first
      {2, 1, 0}, {2, 1, 1},                        // the pair swapped
      {2, 3, 1},                                   // friction on the row before, of another pair
      {2, 3, 0}, {2, 3, 1},                        //
      {3, 3, 0}, {3, 3, 1},                        // a body paired with itself
      {3, 0, 1},                                   // friction on a row of the body paired with itself
      {3, 0, 0}, {4, 0, 0}, {4, 0, 1},             // a body without mass
      {0, None, 0}, {0, None, 1},                  //
      {None, None, 0}, {None, None, 1},            // no body on either side
      {None, 1, 0}, {None, 1, 1},                  //
      {1, 0, 0}, {1, 0, 1}, {0, 2, 0}, {0, 2, 1},  //
      {2, 0, 0}, {2, 0, 5},                        // friction on a row further back
      {3, 4, 0}, {3, 4, 1},
  });
}

// Columns of bodies on a massless one, as a pile on the floor makes them:
// the chains of two columns share no body and go side by side. A single
// column pairs up only across sweeps: it is swept again from the bottom while
// its top is still being swept, two sweeps planned as one, and an odd number
// of sweeps ends with one planned alone.
TEST_F(ConstraintSolverTest, RunsThatShareNothingMatchAPlainSweepBitForBit) {
  // The two-lane plans, which the four-lane plan would otherwise replace.
  solver.SetFourLanes(ConstraintSolver::LanePlan::Never);
  const std::vector<TableRow> columns = {
      {0, 4, 0}, {0, 4, 1}, {0, 4, 0}, {0, 4, 1},  // two columns on the massless body
      {1, 4, 0}, {1, 4, 1},                        // share it: one after the other
      {5, 0, 0}, {5, 0, 1}, {5, 0, 0},             // then each column's chain beside the
      {6, 1, 0}, {6, 1, 1},                        // other's, of unequal lengths either way
      {7, 5, 0}, {7, 5, 1}, {7, 5, 0}, {7, 5, 1}, {7, 5, 0},
      {2, 6, 0}, {2, 6, 1},                        //
      {3, 7, 2},                                   // friction on a normal row of another run
      {3, 2, 0}, {3, 2, 1}, {6, 4, 0}, {6, 4, 1},  //
      {1, 1, 0}, {1, 1, 1},                        // a body paired with itself
      {5, 7, 0}, {5, 7, 1}, {0, 6, 0}, {0, 6, 1},  //
      {2, None, 0}, {2, None, 1},                  // two runs with a side without a body
      {None, 3, 0}, {None, 3, 1},                  // share its stand-in
      {4, None, 0}, {4, None, 1},                  // nothing moves: only the rows tie the sweeps
      {7, 1, 0}, {7, 1, 1}, {5, 4, 0}, {6, 3, 0}, {6, 3, 1}, {5, 4, 1},
      {0, 2, 0}, {0, 2, 1}, {0, 2, 0}, {0, 2, 1}, {0, 2, 0}, {0, 2, 1}, {0, 2, 0},
      {1, 3, 0}, {1, 3, 1},
  };
  // One column: its contacts with the floor and between its bodies, then
  // more of each, as contacts kept from earlier steps follow.
  const std::vector<TableRow> column = {
      {0, 4, 0}, {0, 4, 1}, {5, 0, 0}, {5, 0, 1}, {6, 5, 0}, {6, 5, 1}, {7, 6, 0}, {7, 6, 1},
      {0, 4, 0}, {0, 4, 1}, {0, 4, 0}, {0, 4, 1}, {0, 4, 0}, {0, 4, 1},  //
      {5, 0, 0}, {5, 0, 1}, {5, 0, 0}, {5, 0, 1}, {5, 0, 0}, {5, 0, 1},  //
      {6, 5, 0}, {6, 5, 1}, {6, 5, 0}, {6, 5, 1}, {6, 5, 0}, {6, 5, 1},  //
      {7, 6, 0}, {7, 6, 1}, {7, 6, 0}, {7, 6, 1}, {7, 6, 0}, {7, 6, 1},
  };
  for (const std::vector<TableRow>* table : {&columns, &column}) {
    for (const std::uint32_t iterations : {40u, 41u}) {
      SCOPED_TRACE(testing::Message() << (table == &column ? "one column" : "columns") << ", " << iterations
                                      << " sweeps");
      ExpectPlainSweep(*table, iterations);
      // Between them the tables take both plans.
      EXPECT_EQ(solver.SweptTwoAtATime(), table == &column);
    }
  }
}

// Runs that share only a massless body are swept side by side on the
// strength of its accumulator staying as it is. A row that is not a number
// changes it after all, and a row of the other run that read it before must
// be solved again.
TEST_F(ConstraintSolverTest, RowThatIsNotANumberBesideARunOnTheSameMasslessBodyMatchesAPlainSweep) {
  ExpectPlainSweep({
      {0, 4, 0}, {0, 4, 1}, {0, 4, 0, true}, {0, 4, 1},  //
      {1, 4, 0}, {1, 4, 1}, {1, 4, 0}, {1, 4, 1},        //
      {2, 3, 0}, {2, 3, 1}, {2, 3, 0}, {2, 3, 1},
  });
}

// Four runs that share nothing go side by side, one register lane each,
// where that plan is taken (here wherever it can be). Lanes start and end at
// different rows, so a run's rows span steps and a lane keeps a pair across
// them; friction rows read the row just before them in the lane, a row
// further back, and the row before the step. Lanes left free and a pinned
// run between them change nothing either.
TEST_F(ConstraintSolverTest, FourLanesSideBySideMatchAPlainSweepBitForBit) {
  solver.SetFourLanes(ConstraintSolver::LanePlan::Always);
  solver.SetEightLanes(ConstraintSolver::LanePlan::Never);
  const std::vector<TableRow> columns = {
      {0, 4, 0}, {0, 4, 1}, {0, 4, 0}, {0, 4, 1}, {0, 4, 0}, {0, 4, 1},  // four columns on the massless
      {1, 4, 0}, {1, 4, 1},                                              // body, runs of unequal lengths
      {2, 4, 0}, {2, 4, 1}, {2, 4, 0}, {2, 4, 2},                        //
      {3, 4, 0}, {3, 4, 1}, {3, 4, 0},                                   //
      {5, 0, 0}, {5, 0, 1}, {6, 1, 0}, {6, 1, 1}, {6, 1, 0}, {6, 1, 1},  // the next layer
      {7, 2, 0}, {7, 2, 1}, {3, 5, 0}, {3, 5, 1},                        //
      {2, 6, 0}, {2, 6, 1},                                              //
      {3, 7, 2},                                                         // friction on another run: pinned
      {1, 1, 0}, {1, 1, 1},                                              // a body paired with itself
      {0, 6, 0}, {0, 6, 1}, {2, 5, 0}, {2, 5, 1}, {1, 7, 0}, {1, 7, 1}, {3, None, 0}, {3, None, 1},
      {5, 6, 0}, {5, 6, 1}, {5, 6, 0}, {5, 6, 1}, {5, 6, 0}, {5, 6, 1}, {5, 6, 0}, {5, 6, 1},
  };
  for (const std::uint32_t iterations : {1u, 40u}) {
    SCOPED_TRACE(testing::Message() << iterations << " sweeps");
    ExpectPlainSweep(columns, iterations);
#if defined(__SSE2__)
    EXPECT_TRUE(solver.SweptFourLanes());
#endif
  }
  // A row that is not a number changes the massless body's accumulator: the
  // sweeps start again with a plan that trusts nothing.
  ExpectPlainSweep({
      {0, 4, 0}, {0, 4, 1}, {1, 4, 0, true}, {1, 4, 1}, {2, 4, 0}, {2, 4, 1}, {3, 4, 0}, {3, 4, 1},
      {5, 6, 0}, {5, 6, 1}, {7, 0, 0}, {7, 0, 1},
  });
}

// Eight lanes where the processor has them: more runs side by side than
// four lanes hold, on the massless body and on bodies of their own, with
// the cases the four-lane test takes (runs spanning steps, friction on the
// row before, on a row further back and on another run's row, which pins its
// run, a body paired with itself, free lanes).
TEST_F(ConstraintSolverTest, EightLanesSideBySideMatchAPlainSweepBitForBit) {
  if (!ConstraintSolver::CanSweepEightLanes()) GTEST_SKIP() << "this processor has no AVX2";
  solver.SetEightLanes(ConstraintSolver::LanePlan::Always);
  const std::vector<TableRow> columns = {
      {0, 4, 0}, {0, 4, 1}, {0, 4, 0}, {0, 4, 1}, {0, 4, 0}, {0, 4, 1},  // seven columns on the massless
      {1, 4, 0}, {1, 4, 1},                                              // body, runs of unequal lengths
      {2, 4, 0}, {2, 4, 1}, {2, 4, 0}, {2, 4, 2},                        //
      {3, 4, 0}, {3, 4, 1}, {3, 4, 0},                                   //
      {8, 4, 0}, {8, 4, 1}, {9, 4, 0}, {9, 4, 1}, {9, 4, 0},             //
      {10, 4, 0}, {10, 4, 1}, {11, 4, 0}, {11, 4, 1}, {11, 4, 0}, {11, 4, 1}, {11, 4, 0}, {11, 4, 1},
      {5, 0, 0}, {5, 0, 1}, {6, 1, 0}, {6, 1, 1}, {6, 1, 0}, {6, 1, 1},  // the next layer
      {7, 2, 0}, {7, 2, 1}, {9, 3, 0}, {9, 3, 1}, {10, 8, 0}, {10, 8, 1}, {11, 9, 0}, {11, 9, 2},
      {3, 7, 2},                                                         // friction on another run: pinned
      {1, 1, 0}, {1, 1, 1},                                              // a body paired with itself
      {0, 6, 0}, {0, 6, 1}, {2, 5, 0}, {2, 5, 1}, {1, 7, 0}, {1, 7, 1}, {3, None, 0}, {3, None, 1},
      {8, 9, 0}, {8, 9, 1}, {10, 11, 0}, {10, 11, 1}, {10, 11, 0},
      {5, 6, 0}, {5, 6, 1}, {5, 6, 0}, {5, 6, 1}, {5, 6, 0}, {5, 6, 1}, {5, 6, 0}, {5, 6, 1},
  };
  for (const std::uint32_t iterations : {1u, 40u}) {
    SCOPED_TRACE(testing::Message() << iterations << " sweeps");
    ExpectPlainSweep(columns, iterations);
    EXPECT_TRUE(solver.SweptEightLanes());
  }
  // The sweeps start again with a plan that trusts nothing.
  ExpectPlainSweep({
      {0, 4, 0}, {0, 4, 1}, {1, 4, 0, true}, {1, 4, 1}, {2, 4, 0}, {2, 4, 1}, {3, 4, 0}, {3, 4, 1},
      {8, 4, 0}, {8, 4, 1}, {9, 4, 0}, {9, 4, 1}, {5, 6, 0}, {5, 6, 1}, {7, 0, 0}, {7, 0, 1},
  });
}

#if defined(__SSE2__)
// By default each solve takes the plan its cost estimate prefers: pairs of
// bodies side by side, as in a wide pile, go four or eight lanes at a time;
// a column, whose every run shares a body with the next, keeps the two-lane
// plan that sweeps it again from the bottom while its top is still swept.
TEST_F(ConstraintSolverTest, ByDefaultPilesSideBySideSweepWideAndAColumnTwo) {
  std::vector<TableRow> sideBySide;
  for (const auto& [first, second] : {std::pair{0, 1}, {2, 3}, {5, 6}, {7, 4}, {8, 9}, {10, 11}}) {
    for (int contact = 0; contact < 4; ++contact) {
      sideBySide.push_back({first, second, 0});
      sideBySide.push_back({first, second, 1});
    }
  }
  std::vector<TableRow> column;
  for (const auto& [first, second] : {std::pair{0, 4}, {5, 0}, {6, 5}, {7, 6}}) {
    for (int contact = 0; contact < 4; ++contact) {
      column.push_back({first, second, 0});
      column.push_back({first, second, 1});
    }
  }
  const bool eight = ConstraintSolver::CanSweepEightLanes();
  ExpectPlainSweep(sideBySide, ConstraintSolver::DefaultIterations);
  EXPECT_EQ(solver.SweptEightLanes(), eight);
  EXPECT_EQ(solver.SweptFourLanes(), !eight);
  ExpectPlainSweep(column, ConstraintSolver::DefaultIterations);
  EXPECT_FALSE(solver.SweptFourLanes() || solver.SweptEightLanes());
  EXPECT_TRUE(solver.SweptTwoAtATime());
  // Without eight lanes, the side-by-side pairs go four at a time.
  solver.SetEightLanes(ConstraintSolver::LanePlan::Never);
  ExpectPlainSweep(sideBySide, ConstraintSolver::DefaultIterations);
  EXPECT_TRUE(solver.SweptFourLanes());
}
#endif

// A position pass usually has the runs of the velocity pass before it and
// keeps its plans; the rows' values are new all the same, and runs that
// differ in any way are planned again.
TEST_F(ConstraintSolverTest, APassWithThePreviousPassRunsKeepsItsPlansAndTakesItsNewValues) {
  const std::vector<TableRow> pairs = {
      {0, 4, 0}, {0, 4, 1}, {1, 4, 0}, {1, 4, 1}, {2, 3, 0}, {2, 3, 1}, {2, 3, 0}, {2, 3, 1},
      {5, 6, 0}, {5, 6, 1}, {7, 0, 0}, {7, 0, 1}, {6, 1, 0}, {6, 1, 1}, {3, 5, 0}, {3, 5, 1},
  };
  std::vector<TableRow> longerRun = pairs;
  longerRun.push_back({3, 5, 0});
  std::vector<TableRow> otherPair = pairs;
  otherPair[4].second = otherPair[5].second = 7;
  using LanePlan = ConstraintSolver::LanePlan;
  const std::pair<LanePlan, LanePlan> choices[] = {{LanePlan::Never, LanePlan::Never},
                                                   {LanePlan::ByCost, LanePlan::ByCost},
                                                   {LanePlan::Always, LanePlan::Never},
                                                   {LanePlan::Never, LanePlan::Always}};
  for (const auto& [four, eight] : choices) {
    solver.SetFourLanes(four);
    solver.SetEightLanes(eight);
    std::uint32_t seed = 1;
    const std::vector<TableRow>* const tables[] = {&pairs, &pairs, &longerRun, &longerRun, &otherPair, &pairs};
    for (const std::vector<TableRow>* table : tables) {
      SCOPED_TRACE(testing::Message() << "four " << static_cast<int>(four) << ", eight " << static_cast<int>(eight)
                                      << ", seed " << seed);
      ExpectPlainSweep(*table, 40, seed++);
    }
  }
}

void ConstraintSolverTest::ExpectPlainSweep(const std::vector<TableRow>& table, std::uint32_t iterations,
                                            std::uint32_t seed) {
  std::vector<Core::SmartPtr<RigidBody>> bodies{
      MakeBody(1.0f, 2.0f), MakeBody(2.0f, 5.0f), MakeBody(0.5f, 1.5f), MakeBody(3.0f, 0.75f),
      MakeBody(0.0f, 0.0f), MakeBody(1.5f, 3.0f), MakeBody(0.8f, 1.2f), MakeBody(2.5f, 0.5f),
      MakeBody(1.2f, 0.9f), MakeBody(0.7f, 2.2f), MakeBody(1.8f, 1.1f), MakeBody(0.6f, 0.4f)};
  const auto rowCount = static_cast<std::uint32_t>(table.size());
  solver.SetPositionPass(true);
  solver.SetIterations(iterations);
  solver.Resize(rowCount, static_cast<std::uint32_t>(bodies.size()));
  for (std::size_t k = 0; k < bodies.size(); ++k) {
    bodies[k]->SetConstraintAcceleration(solver.GetAccumulator(static_cast<std::uint32_t>(k)));
  }

  std::uint32_t state = seed;
  const auto random = [&state](float low, float high) {
    state = state * 1664525u + 1013904223u;
    return low + (high - low) * static_cast<float>(state >> 8) / 16777216.0f;
  };
  // The last one stands in for a side without a body.
  std::vector<std::array<float, 3>> plainAccumulators(bodies.size() + 1, std::array<float, 3>{});
  std::vector<PlainRow> plain(rowCount);
  const float inverseStep = Settings::SimulationInverseStep;
  const auto side = [&](int body, const Vector2D& linear, float angular, Vector2D& linearOut, float& angularOut) {
    if (body == None) return plainAccumulators.back().data();
    const MassProperties& mass = bodies[static_cast<std::size_t>(body)]->GetMassPropertiesRef();
    linearOut = linear * mass.GetInverseMass();
    angularOut = angular * mass.GetInverseInertia();
    return plainAccumulators[static_cast<std::size_t>(body)].data();
  };
  for (std::uint32_t row = 0; row < rowCount; ++row) {
    const TableRow& t = table[row];
    const bool friction = t.linkedBack > 0;
    const auto linked = static_cast<std::int32_t>(row) - t.linkedBack;
    JacobianRow j;
    j.linear1 = Vector2D(random(-1.0f, 1.0f), random(-1.0f, 1.0f));
    j.angular1 = random(-20.0f, 20.0f);
    j.linear2 = Vector2D(random(-1.0f, 1.0f), random(-1.0f, 1.0f));
    j.angular2 = random(-20.0f, 20.0f);
    const float drawn = random(-0.2f, 0.3f);
    const float bias = t.notANumber ? std::numeric_limits<float>::quiet_NaN() : drawn;
    const ConstraintRows rows = solver.GetRows(row);
    rows.jacobian[0] = j;
    rows.bias[0] = bias;
    rows.lower[0] = friction ? -Infinity : 0.0f;
    rows.upper[0] = Infinity;
    rows.info[0].body1 = t.first == None ? nullptr : bodies[static_cast<std::size_t>(t.first)];
    rows.info[0].body2 = t.second == None ? nullptr : bodies[static_cast<std::size_t>(t.second)];
    if (friction) Link(row, linked, 0.4f);

    PlainRow& p = plain[row];
    p.first = side(t.first, j.linear1, j.angular1, p.inverseMass.linear1, p.inverseMass.angular1);
    p.second = side(t.second, j.linear2, j.angular2, p.inverseMass.linear2, p.inverseMass.angular2);
    const float softness = 0.0f * inverseStep;
    const float denominator = j.Dot(p.inverseMass) + softness;
    const float d = denominator == 0.0f ? 0.0f : 1.0f / denominator;
    p.jacobian = j;
    p.jacobian.linear1 *= d;
    p.jacobian.angular1 *= d;
    p.jacobian.linear2 *= d;
    p.jacobian.angular2 *= d;
    p.rightHandSide = inverseStep * bias * d;
    p.softness = softness * d;
    p.lower = rows.lower[0];
    p.upper = Infinity;
    p.linkedRow = friction ? linked : -1;
    p.coefficient = friction ? 0.4f : 0.0f;
  }
  solver.Solve();

  std::vector<float> multipliers(rowCount, 0.0f);
  for (std::uint32_t iteration = 0; iteration < iterations; ++iteration) PlainSweep(plain, multipliers);
  int clamped = 0;
  for (std::uint32_t row = 0; row < rowCount; ++row) {
    EXPECT_EQ(BitsOrNaN(solver.GetMultiplier(row)), BitsOrNaN(multipliers[row])) << "row " << row;
    clamped += multipliers[row] == plain[row].lower || multipliers[row] == plain[row].upper;
  }
  for (std::size_t k = 0; k < bodies.size(); ++k) {
    for (std::size_t axis = 0; axis < 3; ++axis) {
      EXPECT_EQ(BitsOrNaN(solver.GetAccumulator(static_cast<std::uint32_t>(k))[axis]),
                BitsOrNaN(plainAccumulators[k][axis]))
          << "body " << k << " axis " << axis;
    }
  }
  // Both outcomes of the clamp took part.
  EXPECT_GT(clamped, 0);
  EXPECT_LT(clamped, static_cast<int>(rowCount));
}

// A solve sweeps its rows as many times as its iterations ask while their
// product stays within Core::MaxSolveRowSweeps, and past it as many times as
// the bound holds, at least once: the same multipliers as a solve asking
// for that many sweeps, bit for bit.
TEST_F(ConstraintSolverTest, ASolveOfManyRowsSweepsThemFewerTimesAtLeastOnce) {
  const std::int64_t most = Core::MaxSolveRowSweeps;
  struct Case {
    std::uint32_t rows;
    std::uint32_t iterations;
    std::uint32_t sweeps;
  } const cases[] = {
      {1, 150, 150},
      {static_cast<std::uint32_t>(most / 150), 150, 150},
      {static_cast<std::uint32_t>(most / 150) + 1, 150, static_cast<std::uint32_t>(most / (most / 150 + 1))},
      {600, 10000, static_cast<std::uint32_t>(most / 600)},
      {static_cast<std::uint32_t>(most) + 1, 10, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConstraintSolver::SweepsOf(c.rows, c.iterations), c.sweeps) << c.rows << " rows";
  }

  constexpr std::uint32_t Rows = 600;
  const std::uint32_t sweeps = ConstraintSolver::SweepsOf(Rows, Core::MaximumAccuracy);
  ASSERT_LT(sweeps, Core::MaximumAccuracy);
  std::vector<float> multipliers[2];
  for (int run = 0; run < 2; ++run) {
    solver.SetIterations(run == 0 ? Core::MaximumAccuracy : sweeps);
    solver.SetPositionPass(true);
    Prepare(Rows);
    for (std::uint32_t row = 0; row < Rows; ++row) {
      const float turn = static_cast<float>(row % 17) / 17.0f;
      SetRow(row, OnFirst(std::cos(turn), std::sin(turn), 0.1f * turn), 0.01f * static_cast<float>(row % 5), 0.0f);
    }
    solver.Solve();
    EXPECT_EQ(solver.GetSweeps(), sweeps);
    for (std::uint32_t row = 0; row < Rows; ++row) multipliers[run].push_back(solver.GetMultiplier(row));
  }
  EXPECT_EQ(multipliers[0], multipliers[1]);
}
