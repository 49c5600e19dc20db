#include "Physics_ConstraintSolver.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Core_Bounds.h"
#include "Core_File.h"
#include "Physics_Settings.h"

namespace Physics2D {
namespace {

// Fills `values` with `rows` copies of `value`. A count that creeps up a few
// rows at a time as a pile settles would otherwise allocate on every new
// maximum; half as much room again makes that rare.
template <typename T>
void Refill(std::vector<T>& values, std::uint32_t rows, const T& value) {
  if (rows > values.capacity()) values.reserve(static_cast<std::size_t>(rows) + rows / 2);
  values.assign(rows, value);
}

}  // namespace

std::uint32_t ConstraintSolver::SweepsOf(std::uint32_t rows, std::uint32_t asked) {
  if (rows == 0 || std::int64_t{rows} * asked <= Core::MaxSolveRowSweeps) return asked;
  return static_cast<std::uint32_t>(std::max<std::int64_t>(Core::MaxSolveRowSweeps / rows, 1));
}

void ConstraintSolver::Resize(std::uint32_t rows, std::uint32_t bodies) {
  rowCount = rows;
  if (rows > jacobian.size()) GrowRows(rows);
  bodyCount = bodies;
  if (bodies > accumulators.size()) Refill(accumulators, bodies, Accumulator{});
  if (bodies + 1 > savedAccumulators.size()) {
    Refill(savedAccumulators, bodies + 1, Accumulator{});
    Refill(homes, bodies + 1, LaneSweep::Home{});
    Refill(accumulatorMoves, bodies + 1, static_cast<unsigned char>(0));
    Refill(slotHolders, bodies + 1, std::uint32_t{0});
  }
  for (std::uint32_t row = 0; row < rows; ++row) {
    jacobian[row] = JacobianRow();
    inverseMassRows[row] = JacobianRow();
    bias[row] = softness[row] = lower[row] = upper[row] = 0.0f;
    // The bodies stay referenced until the next constraint overwrites them.
    info[row].linkedRow = -1;
    info[row].coefficient = 0.0f;
  }
  if (bodies > 0) accumulators.assign(accumulators.size(), Accumulator{});
}

void ConstraintSolver::GrowRows(std::uint32_t rows) {
  // Fresh storage, as far as the solves can tell: the multipliers of earlier
  // solves are gone with it, whether or not the memory is new.
  Refill(jacobian, rows, JacobianRow());
  Refill(inverseMassRows, rows, JacobianRow());
  Refill(info, rows, ConstraintRowInfo());
  for (std::vector<float>* values : {&bias, &softness, &diagonal, &rightHandSide, &lower, &upper, &lambda, &savedLambda,
                                     &savedLower, &savedUpper}) {
    Refill(*values, rows, 0.0f);
  }
  Refill(accumulator1, rows, static_cast<float*>(nullptr));
  Refill(accumulator2, rows, static_cast<float*>(nullptr));
  Refill(sweepRows, rows, SweepRow{});
  Refill(runs, rows, RowRun{});
  plansKept = false;
  Refill(steps, rows, SweepStep{});
  Refill(twoSweepSteps, 2 * rows, SweepStep{});
  Refill(runPlanned, 2 * rows, static_cast<unsigned char>(0));
  Refill(runHolders, rows, std::uint32_t{0});
  if (LaneSweep::HasFourLanes()) GrowWidePlan(quad, rows);
  if (LaneSweep::HasEightLanes()) GrowWidePlan(oct, rows);
  Refill(packedSlot, rows, NoRun);
}

template <std::uint32_t Lanes>
void ConstraintSolver::GrowWidePlan(WidePlan<Lanes>& plan, std::uint32_t rows) {
  Refill(plan.steps, rows, LaneStep<Lanes>{});
  Refill(plan.rows, rows, LaneSweep::PackedRows<Lanes>{});
  Refill(plan.switches, rows + 1, LaneSweep::Switch<Lanes>{});
}

void ConstraintSolver::ReleaseBodies() {
  for (ConstraintRowInfo& record : info) {
    record.body1 = nullptr;
    record.body2 = nullptr;
  }
}

void ConstraintSolver::SetPositionPass(bool value) {
  positionPass = value;
  Settings::PositionPass = value;
}

ConstraintRows ConstraintSolver::GetRows(std::uint32_t first) {
  ConstraintRows rows;
  rows.jacobian = jacobian.data() + first;
  rows.bias = bias.data() + first;
  rows.softness = softness.data() + first;
  rows.lower = lower.data() + first;
  rows.upper = upper.data() + first;
  rows.info = info.data() + first;
  return rows;
}

void ConstraintSolver::Solve() {
  sweeps = SweepsOf(rowCount, iterations);
  if (rowCount == 0) return;
  CacheAccumulators();
  ComputeRightHandSide();
  const float inverseStep = Settings::SimulationInverseStep;
  for (std::uint32_t row = 0; row < rowCount; ++row) softness[row] *= inverseStep;
  ComputeInverseMassRows();
  StartMultipliers();
  ScaleRows();
  PackRows();
  const bool trustingStill = MarkRuns(true);
  PlanSweeps();
  if (trustingStill) SaveSweepState();
  stillMoved = false;
  SweepAll();
  if (trustingStill && (stillMoved || StillAccumulatorsMoved())) {
    // Only a row whose change is not finite moves a still accumulator; the
    // rows that read it beside that row may then have read it too early.
    // The sweeps start again with a plan that trusts nothing.
    RestoreSweepState();
    MarkRuns(false);
    PlanSweeps();
    SweepAll();
  }
}

namespace {

// What a plan costs, in the time of a row swept alone: a step loads and
// stores the lanes' accumulators, and a row of each lane in turn takes longer
// than one row, though far less than two.
constexpr double StepCost = 2.0;
constexpr double PairedRowsCost = 1.5;
// Planning two sweeps as one pays only by pairing rows that one sweep's plan
// leaves alone; where it would save less than this share, one sweep's plan is
// kept, as it reads memory in one place at a time and measured faster for
// a settled pile even where the two cost the same.
constexpr double TwoSweepsLeastGain = 1.0 / 32.0;
// A wide step moves the lanes' accumulators between registers and their
// homes, eight lanes' twice as many values as four's. A row of every busy
// lane costs about what a row swept alone does, as the lanes' chains wait
// side by side; a lane alone in its step waits for its own chain, and its
// vector row costs three. Chosen from the solver's time with each plan
// forced, over columns of 1 to 80 boxes standing 1 to 60 side by side and
// the game's piles of 10 to 200 boxes.
constexpr double QuadStepCost = 3.0;
constexpr double OctStepCost = 4.0;
constexpr double WideRowCost = 1.0;
constexpr double WideLoneRowCost = 3.0;

}  // namespace

double ConstraintSolver::PlanCost(const SweepStep* plan, std::uint32_t planSteps, std::uint32_t* aloneRows) {
  double cost = 0.0;
  std::uint32_t alone = 0;
  for (std::uint32_t index = 0; index < planSteps; ++index) {
    const std::uint32_t one = plan[index].end[0] - plan[index].begin[0];
    const std::uint32_t two = plan[index].end[1] - plan[index].begin[1];
    if (one > 0 && two > 0) {
      cost += StepCost + PairedRowsCost * one;
    } else {
      cost += StepCost + one + two;
      alone += one + two;
    }
  }
  if (aloneRows) *aloneRows = alone;
  return cost;
}

bool ConstraintSolver::PlannedRunsAgain() const {
  if (!plansKept || runCount != plannedRunCount || sweeps != plannedSweeps || fourLanes != plannedFourLanes ||
      eightLanes != plannedEightLanes) {
    return false;
  }
  return std::equal(runs.begin(), runs.begin() + runCount, plannedRuns.begin());
}

void ConstraintSolver::NotePlannedRuns() {
  if (plannedRuns.size() < runs.size()) plannedRuns.resize(runs.size());
  std::copy(runs.begin(), runs.begin() + runCount, plannedRuns.begin());
  plannedRunCount = runCount;
  plannedSweeps = sweeps;
  plannedFourLanes = fourLanes;
  plannedEightLanes = eightLanes;
  plansKept = true;
}

void ConstraintSolver::PlanSweeps() {
  if (PlannedRunsAgain()) {
    // The rows' values are new: only the packing is done again.
    PackWideRows();
    return;
  }
  PlanSweepsAfresh();
  NotePlannedRuns();
}

// Two sweeps planned as one let a column be swept again from the bottom while
// its top is still being swept, which one sweep's plan leaves to a single
// lane; for a pile of short runs that pair up anyway it only costs. Either
// plan computes the same values, so the choice is made on cost alone.
void ConstraintSolver::PlanSweepsAfresh() {
  stepCount = PairRuns<2>(1, steps.data());
  twoSweepStepCount = 0;
  laneWidth = 0;
  wideStepCount = 0;
  std::uint32_t aloneRows = 0;
  const double oneSweep = PlanCost(steps.data(), stepCount, &aloneRows);
  double cost = oneSweep * sweeps;
  if (sweeps >= 2) {
    const double twoAlone = 2.0 * oneSweep;
    const double leastGain = TwoSweepsLeastGain * twoAlone;
    // At best every row left alone goes beside another.
    if (2.0 * aloneRows * (1.0 - PairedRowsCost / 2.0) >= leastGain) {
      const std::uint32_t count = PairRuns<2>(2, twoSweepSteps.data());
      const double twoSweeps = PlanCost(twoSweepSteps.data(), count, nullptr);
      if (twoAlone - twoSweeps >= leastGain) {
        twoSweepStepCount = count;
        cost = twoSweeps * (sweeps / 2) + oneSweep * (sweeps % 2);
      }
    }
  }
  PlanWideLanes(cost);
}

// `anyBeside` says whether some step has two lanes or more busy.
template <std::uint32_t Lanes>
double ConstraintSolver::WidePlanCost(const LaneStep<Lanes>* plan, std::uint32_t planSteps, bool* anyBeside) {
  double cost = 0.0;
  *anyBeside = false;
  for (std::uint32_t index = 0; index < planSteps; ++index) {
    std::uint32_t lanes = 0;
    std::uint32_t rows = 0;
    for (std::uint32_t lane = 0; lane < Lanes; ++lane) {
      const std::uint32_t count = plan[index].end[lane] - plan[index].begin[lane];
      lanes += count > 0 ? 1 : 0;
      rows = count > rows ? count : rows;
    }
    cost += (Lanes == 8 ? OctStepCost : QuadStepCost) + (lanes > 1 ? WideRowCost : WideLoneRowCost) * rows;
    *anyBeside = *anyBeside || lanes > 1;
  }
  return cost;
}

// Wide lanes pay where many chains can go side by side, as in a wide pile;
// in a column, where every run shares a body with the next, most steps have
// one lane busy and the two-lane plan, which sweeps a column again from the
// bottom while its top is still being swept, is far faster. By cost, a wide
// plan is taken only where its estimate is below the two-lane plan's. Where
// the processor has eight lanes the four-lane plan is not made: wherever
// either beats the two-lane plan, eight lanes are as fast or faster.
void ConstraintSolver::PlanWideLanes(double twoLaneCost) {
  // The lanes' accumulators wait in homes of their own, found by slot.
  if (!slotsKnown) return;
  if (eightLanes != LanePlan::Never && LaneSweep::HasEightLanes()) {
    TakeWidePlan(oct, eightLanes, twoLaneCost);
  } else if (fourLanes != LanePlan::Never && LaneSweep::HasFourLanes()) {
    TakeWidePlan(quad, fourLanes, twoLaneCost);
  }
}

template <std::uint32_t Lanes>
void ConstraintSolver::TakeWidePlan(WidePlan<Lanes>& plan, LanePlan choice, double twoLaneCost) {
  const std::uint32_t planSteps = PairRuns<Lanes>(1, plan.steps.data());
  bool anyBeside = false;
  const double cost = WidePlanCost(plan.steps.data(), planSteps, &anyBeside) * sweeps;
  if (!anyBeside || (choice == LanePlan::ByCost && cost >= twoLaneCost)) return;
  laneWidth = Lanes;
  wideStepCount = planSteps;
  twoSweepStepCount = 0;
  PackWideRows();
}

void ConstraintSolver::PackWideRows() {
  if (laneWidth == 4) PackLanes(quad);
  if (laneWidth == 8) PackLanes(oct);
}

// Every step but a pinned run's is packed, a lone run's too, so that a
// run's multipliers live in one place for the whole solve.
template <std::uint32_t Lanes>
void ConstraintSolver::PackLanes(WidePlan<Lanes>& wide) {
  LaneStep<Lanes>* const plan = wide.steps.data();
  const std::uint32_t planSteps = wideStepCount;
  for (std::uint32_t row = 0; row < rowCount; ++row) packedSlot[row] = NoRun;
  std::uint32_t block = 0;
  for (std::uint32_t index = 0; index < planSteps; ++index) {
    LaneStep<Lanes>& step = plan[index];
    std::uint32_t rows = 0;
    bool pinned = false;
    for (std::uint32_t lane = 0; lane < Lanes; ++lane) {
      if (step.begin[lane] == step.end[lane]) continue;
      rows = step.end[lane] - step.begin[lane];
      pinned = runs[step.run[lane]].pinned;
    }
    step.rows = rows;
    if (pinned) {
      step.block = NoRun;
      continue;
    }
    step.block = block;
    for (std::uint32_t lane = 0; lane < Lanes; ++lane) {
      for (std::uint32_t row = step.begin[lane]; row < step.end[lane]; ++row) {
        packedSlot[row] = Lanes * (block + row - step.begin[lane]) + lane;
      }
    }
    block += rows;
  }
  wideRowCount = block;
  // What each lane holds from step to step, as the sweep will: a lane keeps
  // its pair while its runs stay between the same two accumulators, and a
  // free lane lets go of what it held, which another lane may need; so does
  // every lane before a pinned run's step, swept in memory, and after the
  // last step.
  const RowRun* holding[Lanes] = {};
  for (std::uint32_t index = 0; index <= planSteps; ++index) {
    LaneSweep::Switch<Lanes>& change = wide.switches[index];
    change.any = false;
    for (std::uint32_t lane = 0; lane < Lanes; ++lane) {
      const RowRun* run = nullptr;
      if (index < planSteps) {
        const LaneStep<Lanes>& step = plan[index];
        if (step.block != NoRun && step.begin[lane] < step.end[lane]) run = &runs[step.run[lane]];
      }
      const bool keeps = run && holding[lane] && holding[lane]->first == run->first &&
                         holding[lane]->second == run->second;
      const RowRun* released = keeps ? nullptr : holding[lane];
      change.to[0][lane] = released && !released->firstStill ? &homes[released->firstSlot] : &scratchHome;
      change.to[1][lane] = released && !released->secondStill ? &homes[released->secondSlot] : &scratchHome;
      const bool takes = run && !keeps;
      change.take[lane] = takes ? ~std::uint32_t{0} : 0;
      change.from[0][lane] = takes ? &homes[run->firstSlot] : &zeroHome;
      change.from[1][lane] = takes ? &homes[run->secondSlot] : &zeroHome;
      change.any = change.any || released || takes;
      if (!keeps) holding[lane] = run;
    }
  }
  // By lane, the row it swept last, while its result is still in the
  // register; a pinned run's sweep in memory leaves nothing there.
  std::uint32_t lastRow[Lanes];
  for (std::uint32_t& last : lastRow) last = NoRun;
  for (std::uint32_t index = 0; index < planSteps; ++index) {
    const LaneStep<Lanes>& step = plan[index];
    if (step.block == NoRun) {
      for (std::uint32_t& last : lastRow) last = NoRun;
      continue;
    }
    for (std::uint32_t k = 0; k < step.rows; ++k) {
      LaneSweep::PackedRows<Lanes>& q = wide.rows[step.block + k];
      q = LaneSweep::PackedRows<Lanes>{};
      for (std::uint32_t lane = 0; lane < Lanes; ++lane) {
        const std::uint32_t ownSlot = Lanes * (step.block + k) + lane;
        // A free lane computes on zeros into its own slot, which no row
        // reads, and its normal multiplier is its own.
        q.row[lane] = NoRun;
        q.linked[lane] = ownSlot;
        if (step.begin[lane] == step.end[lane]) {
          lastRow[lane] = NoRun;
          continue;
        }
        const std::uint32_t row = step.begin[lane] + k;
        const SweepRow& r = sweepRows[row];
        for (int c = 0; c < 6; ++c) {
          q.jacobian[c][lane] = r.jacobian[c];
          q.inverseMass[c][lane] = r.inverseMass[c];
        }
        q.rightHandSide[lane] = r.rightHandSide;
        q.softness[lane] = r.softness;
        q.lower[lane] = r.lower;
        q.upper[lane] = r.upper;
        q.coefficient[lane] = r.coefficient;
        q.multiplier[lane] = lambda[row];
        q.row[lane] = row;
        const RowRun& run = runs[step.run[lane]];
        q.firstStill[lane] = run.firstStill ? ~std::uint32_t{0} : 0;
        q.secondStill[lane] = run.secondStill ? ~std::uint32_t{0} : 0;
        q.anyStill = q.anyStill || run.firstStill || run.secondStill;
        if (r.linkedRow >= 0) {
          // Within the run, as the run is not pinned.
          const auto linked = static_cast<std::uint32_t>(r.linkedRow);
          q.friction[lane] = ~std::uint32_t{0};
          if (linked == lastRow[lane]) {
            q.previous[lane] = ~std::uint32_t{0};
          } else {
            q.linked[lane] = packedSlot[linked];
            q.readsLinked = true;
          }
        }
        lastRow[lane] = row;
      }
    }
  }
}

void ConstraintSolver::SweepAll() {
  std::uint32_t pass = 0;
  if (laneWidth > 0) {
    SweepWide();
    return;
  }
  if (twoSweepStepCount > 0) {
    for (; pass + 2 <= sweeps; pass += 2) Sweep(twoSweepSteps.data(), twoSweepStepCount);
  }
  for (; pass < sweeps; ++pass) Sweep(steps.data(), stepCount);
}

namespace {

bool Disjoint(const float* first, const float* second) {
  const auto a = reinterpret_cast<std::uintptr_t>(first);
  const auto b = reinterpret_cast<std::uintptr_t>(second);
  constexpr std::uintptr_t size = sizeof(ConstraintSolver::Accumulator);
  return a < b ? b - a >= size : a - b >= size;
}

}  // namespace

void ConstraintSolver::CacheAccumulators() {
  immovable = Accumulator{};
  runCount = 0;
  for (std::uint32_t row = 0; row < rowCount; ++row) {
    float* first = info[row].body1 ? info[row].body1->GetConstraintAcceleration() : nullptr;
    float* second = info[row].body2 ? info[row].body2->GetConstraintAcceleration() : nullptr;
    if (!first) first = immovable.data();
    if (!second) second = immovable.data();
    accumulator1[row] = first;
    accumulator2[row] = second;
    if (runCount > 0 && runs[runCount - 1].first == first && runs[runCount - 1].second == second) {
      runs[runCount - 1].end = row + 1;
    } else {
      runs[runCount++] = RowRun{row, row + 1, first, second, Disjoint(first, second), false, false, false, 0, 0};
    }
  }
}

namespace {

// What a body's unconstrained step would do to the row: its acceleration
// under the applied forces plus h^-1 times its velocity.
ConstraintSolver::Accumulator FreeAcceleration(const RigidBody* body, float inverseStep) {
  if (!body) return ConstraintSolver::Accumulator{};
  const MassProperties& mass = body->GetMassPropertiesRef();
  const Math::Vector2D& force = body->GetForce();
  const Math::Vector2D& velocity = body->GetVelocity();
  return {mass.GetInverseMass() * force.x + inverseStep * velocity.x,
          mass.GetInverseMass() * force.y + inverseStep * velocity.y,
          mass.GetInverseInertia() * body->GetTorque() + inverseStep * body->GetAngularVelocityRadians()};
}

}  // namespace

void ConstraintSolver::ComputeRightHandSide() {
  const float inverseStep = Settings::SimulationInverseStep;
  for (std::uint32_t row = 0; row < rowCount; ++row) {
    rightHandSide[row] = inverseStep * bias[row];
    if (positionPass) continue;
    const ConstraintSolver::Accumulator first = FreeAcceleration(info[row].body1.Get(), inverseStep);
    const ConstraintSolver::Accumulator second = FreeAcceleration(info[row].body2.Get(), inverseStep);
    rightHandSide[row] -= jacobian[row].Apply(first.data(), second.data());
  }
}

void ConstraintSolver::ComputeInverseMassRows() {
  for (std::uint32_t row = 0; row < rowCount; ++row) {
    const JacobianRow& j = jacobian[row];
    JacobianRow& b = inverseMassRows[row];
    b = JacobianRow();
    if (accumulator1[row] != immovable.data()) {
      const MassProperties& mass = info[row].body1->GetMassPropertiesRef();
      b.linear1 = j.linear1 * mass.GetInverseMass();
      b.angular1 = j.angular1 * mass.GetInverseInertia();
    }
    if (accumulator2[row] != immovable.data()) {
      const MassProperties& mass = info[row].body2->GetMassPropertiesRef();
      b.linear2 = j.linear2 * mass.GetInverseMass();
      b.angular2 = j.angular2 * mass.GetInverseInertia();
    }
  }
}

namespace {

void AddScaled(float* accumulator, const Math::Vector2D& linear, float angular, float scale) {
  accumulator[0] += scale * linear.x;
  accumulator[1] += scale * linear.y;
  accumulator[2] += scale * angular;
}

}  // namespace

void ConstraintSolver::StartMultipliers() {
  if (!warmStart) {
    for (std::uint32_t row = 0; row < rowCount; ++row) lambda[row] = 0.0f;
    return;
  }
  for (std::uint32_t row = 0; row < rowCount; ++row) {
    lambda[row] *= 0.9f;
    const JacobianRow& b = inverseMassRows[row];
    AddScaled(accumulator1[row], b.linear1, b.angular1, lambda[row]);
    AddScaled(accumulator2[row], b.linear2, b.angular2, lambda[row]);
  }
}

void ConstraintSolver::ScaleRows() {
  for (std::uint32_t row = 0; row < rowCount; ++row) {
    const float denominator = jacobian[row].Dot(inverseMassRows[row]) + softness[row];
    diagonal[row] = denominator == 0.0f ? 0.0f : relaxation / denominator;
    const float d = diagonal[row];
    JacobianRow& j = jacobian[row];
    j.linear1 *= d;
    j.angular1 *= d;
    j.linear2 *= d;
    j.angular2 *= d;
    rightHandSide[row] *= d;
    softness[row] *= d;
  }
}

void ConstraintSolver::PackRows() {
  for (std::uint32_t row = 0; row < rowCount; ++row) {
    const JacobianRow& j = jacobian[row];
    const JacobianRow& b = inverseMassRows[row];
    sweepRows[row] = SweepRow{{j.linear1.x, j.linear1.y, j.angular1, j.linear2.x, j.linear2.y, j.angular2},
                              {b.linear1.x, b.linear1.y, b.angular1, b.linear2.x, b.linear2.y, b.angular2},
                              rightHandSide[row],
                              softness[row],
                              lower[row],
                              upper[row],
                              info[row].linkedRow,
                              info[row].coefficient};
  }
}

namespace {

constexpr std::uint32_t Unstored = ~std::uint32_t{0};

// Which of the solver's accumulators `p` is: 0 to count - 1 in storage, count
// for the immovable stand-in, Unstored for one handed out by hand.
std::uint32_t SlotOf(const float* p, const ConstraintSolver::Accumulator* storage, std::uint32_t count,
                     const float* immovable) {
  if (p == immovable) return count;
  constexpr std::uintptr_t size = sizeof(ConstraintSolver::Accumulator);
  const auto address = reinterpret_cast<std::uintptr_t>(p);
  const auto base = reinterpret_cast<std::uintptr_t>(storage);
  if (address < base || address - base >= count * size || (address - base) % size != 0) return Unstored;
  return static_cast<std::uint32_t>((address - base) / size);
}

// How far past the first run not yet planned a free lane looks for one to
// take. It bounds the planning, and the runs that can go together are
// usually close: a body's contacts follow one another.
constexpr std::uint32_t PartnerReach = 24;

}  // namespace

// Rows of runs that share no accumulator do not read what the other writes,
// so the order between them changes no value. The sweep uses that to run two
// chains at once (see PairRuns). A pinned run is never overtaken and never
// paired, so every friction row still reads its normal row's multiplier
// after the same writes as in the row order.
//
// An accumulator that every row leaves alone, since its side of each row has
// no inverse mass, is still, and with `trustStill` runs may share it. Adding
// delta times zero gives back what was there as long as delta is finite, and
// anything else leaves the accumulator changed for good: a NaN stays a NaN
// and a negative zero once made positive stays positive. So if it ends the
// solve as it began, every row read the same value whatever the order, and
// Solve checks that. Returns whether the runs trust a still accumulator.
bool ConstraintSolver::MarkRuns(bool trustStill) {
  const Accumulator* const storage = accumulators.data();
  slotsKnown = true;
  for (std::uint32_t run = 0; run < runCount; ++run) {
    RowRun& span = runs[run];
    span.firstSlot = SlotOf(span.first, storage, bodyCount, immovable.data());
    span.secondSlot = SlotOf(span.second, storage, bodyCount, immovable.data());
    slotsKnown = slotsKnown && span.firstSlot != Unstored && span.secondSlot != Unstored;
  }
  // One handed out by hand would not be restored if the check failed.
  trustStill = trustStill && slotsKnown;
  if (trustStill) {
    for (std::uint32_t body = 0; body <= bodyCount; ++body) accumulatorMoves[body] = 0;
  }
  for (std::uint32_t run = 0; run < runCount; ++run) {
    RowRun& span = runs[run];
    bool pinned = !span.disjoint;
    bool firstMoves = false;
    bool secondMoves = false;
    for (std::uint32_t row = span.begin; row < span.end; ++row) {
      const SweepRow& r = sweepRows[row];
      const std::int32_t linked = r.linkedRow;
      pinned = pinned || (linked >= 0 && (static_cast<std::uint32_t>(linked) < span.begin ||
                                          static_cast<std::uint32_t>(linked) >= span.end));
      firstMoves = firstMoves || r.inverseMass[0] != 0.0f || r.inverseMass[1] != 0.0f || r.inverseMass[2] != 0.0f;
      secondMoves = secondMoves || r.inverseMass[3] != 0.0f || r.inverseMass[4] != 0.0f || r.inverseMass[5] != 0.0f;
    }
    span.pinned = pinned;
    if (trustStill) {
      accumulatorMoves[span.firstSlot] |= firstMoves;
      accumulatorMoves[span.secondSlot] |= secondMoves;
    }
  }
  bool anyStill = false;
  for (std::uint32_t run = 0; run < runCount; ++run) {
    RowRun& span = runs[run];
    span.firstStill = trustStill && !accumulatorMoves[span.firstSlot];
    span.secondStill = trustStill && !accumulatorMoves[span.secondSlot];
    anyStill = anyStill || span.firstStill || span.secondStill;
  }
  return anyStill;
}

// Plans `sweeps` consecutive sweeps, the runs of each in row order, for two
// lanes. A lane that is free takes the first run not yet planned that shares
// nothing with the run in the other lane nor with any run it overtakes; a
// step lasts until a lane's run ends, the two taking a row each in turn.
// Across the seam the next sweep's first runs go beside this one's last
// wherever the chain allows, as a column is swept again from the bottom
// while its top is still being swept. Two passes over the same run share
// their rows and never overtake each other. Returns the number of steps.
template <std::uint32_t Lanes>
std::uint32_t ConstraintSolver::PairRuns(std::uint32_t sweeps, LaneStep<Lanes>* plan) {
  const auto meet = [](const float* a, bool aStill, const float* b, bool bStill) {
    return !Disjoint(a, b) && !(aStill && bStill && a == b);
  };
  const auto share = [this, &meet](std::uint32_t first, std::uint32_t second) {
    const RowRun& a = runs[first];
    const RowRun& b = runs[second];
    return first == second || meet(a.first, a.firstStill, b.first, b.firstStill) ||
           meet(a.first, a.firstStill, b.second, b.secondStill) ||
           meet(a.second, a.secondStill, b.first, b.firstStill) ||
           meet(a.second, a.secondStill, b.second, b.secondStill);
  };
  // With every accumulator numbered, two runs meet where they are the same
  // run or hold one moving slot: stillness belongs to the slot, so a still
  // slot is still on both sides and meets nothing.
  const auto hold = [this](std::uint32_t run, std::uint32_t by) {
    const RowRun& r = runs[run];
    runHolders[run] += by;
    if (!r.firstStill) slotHolders[r.firstSlot] += by;
    if (!r.secondStill) slotHolders[r.secondSlot] += by;
  };
  const auto held = [this](std::uint32_t run) {
    const RowRun& r = runs[run];
    return runHolders[run] != 0 || (!r.firstStill && slotHolders[r.firstSlot] != 0) ||
           (!r.secondStill && slotHolders[r.secondSlot] != 0);
  };
  constexpr std::uint32_t Add = 1;
  constexpr std::uint32_t Remove = ~std::uint32_t{0};
  // Entries of the sequence: sweep s, run r is s * runCount + r.
  const std::uint32_t sequence = sweeps * runCount;
  for (std::uint32_t entry = 0; entry < sequence; ++entry) runPlanned[entry] = 0;
  std::uint32_t firstOpen = 0;
  // By lane: the run it sweeps (NoRun when it is free) and its rows to go.
  std::uint32_t laneRun[Lanes];
  std::uint32_t laneRow[Lanes] = {};
  std::uint32_t laneEnd[Lanes] = {};
  for (std::uint32_t lane = 0; lane < Lanes; ++lane) laneRun[lane] = NoRun;
  std::uint32_t overtaken[PartnerReach];
  const auto look = [&](std::uint32_t lane, std::uint32_t& overtakenCount) {
    bool othersBusy = false;
    for (std::uint32_t other = 0; other < Lanes; ++other) {
      if (other == lane || laneRun[other] == NoRun) continue;
      // A pinned run goes alone.
      if (runs[laneRun[other]].pinned) return;
      othersBusy = true;
    }
    for (std::uint32_t entry = firstOpen; entry < sequence && entry < firstOpen + PartnerReach; ++entry) {
      if (runPlanned[entry]) continue;
      const std::uint32_t run = entry % runCount;
      if (runs[run].pinned && (entry != firstOpen || othersBusy)) return;
      bool free = true;
      if (slotsKnown) {
        free = !held(run);
      } else {
        for (std::uint32_t other = 0; free && other < Lanes; ++other) {
          free = other == lane || laneRun[other] == NoRun || !share(run, laneRun[other]);
        }
        for (std::uint32_t k = 0; free && k < overtakenCount; ++k) free = !share(overtaken[k], run);
      }
      if (free) {
        runPlanned[entry] = 1;
        laneRun[lane] = run;
        laneRow[lane] = runs[run].begin;
        laneEnd[lane] = runs[run].end;
        if (slotsKnown) hold(run, Add);
        return;
      }
      if (slotsKnown) hold(run, Add);
      overtaken[overtakenCount++] = run;
    }
  };
  const auto take = [&](std::uint32_t lane) {
    std::uint32_t overtakenCount = 0;
    look(lane, overtakenCount);
    if (slotsKnown) {
      for (std::uint32_t k = 0; k < overtakenCount; ++k) hold(overtaken[k], Remove);
    }
  };
  std::uint32_t count = 0;
  for (;;) {
    while (firstOpen < sequence && runPlanned[firstOpen]) ++firstOpen;
    bool anyBusy = false;
    for (std::uint32_t lane = 0; lane < Lanes; ++lane) {
      if (laneRun[lane] == NoRun) take(lane);
      anyBusy = anyBusy || laneRun[lane] != NoRun;
    }
    if (!anyBusy) break;
    // A free lane stays free until another's run ends: nothing else
    // changes what it may take.
    std::uint32_t rows = ~std::uint32_t{0};
    for (std::uint32_t lane = 0; lane < Lanes; ++lane) {
      if (laneRun[lane] != NoRun && laneEnd[lane] - laneRow[lane] < rows) rows = laneEnd[lane] - laneRow[lane];
    }
    LaneStep<Lanes>& step = plan[count++];
    step.block = 0;
    for (std::uint32_t lane = 0; lane < Lanes; ++lane) {
      step.run[lane] = laneRun[lane];
      step.begin[lane] = step.end[lane] = 0;
      if (laneRun[lane] == NoRun) continue;
      step.begin[lane] = laneRow[lane];
      step.end[lane] = laneRow[lane] += rows;
      if (laneRow[lane] == laneEnd[lane]) {
        if (slotsKnown) hold(laneRun[lane], Remove);
        laneRun[lane] = NoRun;
      }
    }
  }
  return count;
}

void ConstraintSolver::SaveSweepState() {
  std::memcpy(savedLambda.data(), lambda.data(), rowCount * sizeof(float));
  std::memcpy(savedLower.data(), lower.data(), rowCount * sizeof(float));
  std::memcpy(savedUpper.data(), upper.data(), rowCount * sizeof(float));
  for (std::uint32_t body = 0; body < bodyCount; ++body) savedAccumulators[body] = accumulators[body];
  savedAccumulators[bodyCount] = immovable;
}

void ConstraintSolver::RestoreSweepState() {
  std::memcpy(lambda.data(), savedLambda.data(), rowCount * sizeof(float));
  std::memcpy(lower.data(), savedLower.data(), rowCount * sizeof(float));
  std::memcpy(upper.data(), savedUpper.data(), rowCount * sizeof(float));
  for (std::uint32_t body = 0; body < bodyCount; ++body) accumulators[body] = savedAccumulators[body];
  immovable = savedAccumulators[bodyCount];
}

// Bit for bit: a zero that changed sign counts.
bool ConstraintSolver::StillAccumulatorsMoved() const {
  for (std::uint32_t slot = 0; slot <= bodyCount; ++slot) {
    if (accumulatorMoves[slot]) continue;
    const Accumulator& now = slot < bodyCount ? accumulators[slot] : immovable;
    if (std::memcmp(now.data(), savedAccumulators[slot].data(), sizeof(Accumulator)) != 0) return true;
  }
  return false;
}

namespace {

std::uint32_t Bits(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Two accumulators held in registers while a run's rows go by, and where
// they live; null where none is held.
struct Lane {
  float* firstHome = nullptr;
  float* secondHome = nullptr;
  float f0 = 0.0f, f1 = 0.0f, f2 = 0.0f, s0 = 0.0f, s1 = 0.0f, s2 = 0.0f;
  // The multiplier of the lane's row before the current one.
  float previous = 0.0f;
  // A still accumulator is never stored: the other lane may hold it too. It
  // is compared instead, and a difference noted.
  bool firstStill = false;
  bool secondStill = false;
  bool stillMoved = false;

  bool Holds(const float* first, const float* second) const {
    return (first == firstHome || first == secondHome) && (second == firstHome || second == secondHome);
  }
  void Store() {
    if (firstHome) Store(firstHome, firstStill, f0, f1, f2);
    if (secondHome) Store(secondHome, secondStill, s0, s1, s2);
  }
  void Store(float* home, bool still, float x, float y, float z) {
    if (still) {
      stillMoved = stillMoved || Bits(home[0]) != Bits(x) || Bits(home[1]) != Bits(y) || Bits(home[2]) != Bits(z);
    } else {
      home[0] = x;
      home[1] = y;
      home[2] = z;
    }
  }
  void Release() { firstHome = secondHome = nullptr; }
  // Takes over what is held where the new pair shares it and loads the rest,
  // which the caller has made current in memory.
  void Hold(float* first, float* second, bool firstIsStill, bool secondIsStill) {
    const bool firstWasFirst = first == firstHome;
    const bool firstWasSecond = first == secondHome;
    const bool secondWasFirst = second == firstHome;
    const bool secondWasSecond = second == secondHome;
    const float n0 = firstWasFirst ? f0 : firstWasSecond ? s0 : first[0];
    const float n1 = firstWasFirst ? f1 : firstWasSecond ? s1 : first[1];
    const float n2 = firstWasFirst ? f2 : firstWasSecond ? s2 : first[2];
    const float m0 = secondWasSecond ? s0 : secondWasFirst ? f0 : second[0];
    const float m1 = secondWasSecond ? s1 : secondWasFirst ? f1 : second[1];
    const float m2 = secondWasSecond ? s2 : secondWasFirst ? f2 : second[2];
    firstHome = first;
    secondHome = second;
    firstStill = firstIsStill;
    secondStill = secondIsStill;
    f0 = n0, f1 = n1, f2 = n2, s0 = m0, s1 = m1, s2 = m2;
  }
};

// With `previousHeld` a friction row on the row just before it takes that
// row's multiplier from the lane; with more lanes the registers are better
// spent on the accumulators, and it is read back from memory.
// (A template only as the row record is the solver's own.)
template <typename Row>
inline void SweepRowInLane(const Row* rows, float* multipliers, float* lowerBounds, float* upperBounds,
                         Lane& lane, std::uint32_t row, bool previousHeld) {
  const Row& r = rows[row];
  const float applied = r.jacobian[0] * lane.f0 + r.jacobian[1] * lane.f1 + r.jacobian[2] * lane.f2 +
                        r.jacobian[3] * lane.s0 + r.jacobian[4] * lane.s1 + r.jacobian[5] * lane.s2;
  const float multiplier = multipliers[row];
  float delta = r.rightHandSide - multiplier * r.softness - applied;
  float lowerBound = r.lower;
  float upperBound = r.upper;
  if (r.linkedRow >= 0) {
    // Friction: bounded by the coefficient times the normal row's current multiplier.
    const auto linked = static_cast<std::uint32_t>(r.linkedRow);
    upperBound = (previousHeld && linked + 1 == row ? lane.previous : multipliers[linked]) * r.coefficient;
    lowerBound = -upperBound;
    upperBounds[row] = upperBound;
    lowerBounds[row] = lowerBound;
  }
  const float next = multiplier + delta;
  float result = next;
  if (next < lowerBound) {
    delta = lowerBound - multiplier;
    result = lowerBound;
  } else if (next > upperBound) {
    delta = upperBound - multiplier;
    result = upperBound;
  }
  multipliers[row] = result;
  if (previousHeld) lane.previous = result;
  lane.f0 += delta * r.inverseMass[0];
  lane.f1 += delta * r.inverseMass[1];
  lane.f2 += delta * r.inverseMass[2];
  lane.s0 += delta * r.inverseMass[3];
  lane.s1 += delta * r.inverseMass[4];
  lane.s2 += delta * r.inverseMass[5];
}

}  // namespace

// Gauss-Seidel is a chain: each row reads the accumulators the row before it
// wrote, so a row costs the latency of its own arithmetic. Every value below
// is the one the row-by-row sweep in SweepInMemory computes, by the same
// operation on the same operands in the same order; what changes is only
// where the values wait between rows, and which of two independent rows goes
// first. The two accumulators of a run stay in registers from its first row
// to its last, and an accumulator the lane's next run shares stays there
// too, since a value stored and loaded back lengthens every link of the
// chain. For the same reason a friction row takes its normal row's
// multiplier, written by the row just before it, from a register. Two runs
// that share nothing (see PairRuns) are swept a row of each in turn, so
// that one chain's latency hides the other's.
//
// The clamp keeps its branches. Selecting the outcome with masks instead
// puts the comparisons and the selection on the chain, and measured slower
// for stacks and for jointed, sliding piles alike: the branches are well
// predicted, so the usual unclamped outcome does not wait for them.
void ConstraintSolver::Sweep(const SweepStep* plan, std::uint32_t planSteps) {
  const SweepRow* const rows = sweepRows.data();
  float* const multipliers = lambda.data();
  float* const lowerBounds = lower.data();
  float* const upperBounds = upper.data();
  const auto sweep = [&](Lane& lane, std::uint32_t row, bool previousHeld) {
    SweepRowInLane(rows, multipliers, lowerBounds, upperBounds, lane, row, previousHeld);
  };
  // Outside the two lanes every accumulator is current in memory, and the
  // lanes hold no float in common but still accumulators.
  Lane one;
  Lane two;
  for (std::uint32_t index = 0; index < planSteps; ++index) {
    const SweepStep& step = plan[index];
    const bool oneSweeps = step.begin[0] < step.end[0];
    const bool twoSweeps = step.begin[1] < step.end[1];
    if (oneSweeps && !runs[step.run[0]].disjoint) {
      // Pinned, so alone.
      one.Store();
      two.Store();
      one.Release();
      two.Release();
      SweepInMemory(step.begin[0], step.end[0]);
      continue;
    }
    // Everything is stored before anything is loaded, so that a load is
    // current even where it overlaps something held. A lane left free lets
    // go of what it holds, which the other may go on to need.
    const RowRun& oneRun = runs[oneSweeps ? step.run[0] : 0];
    const RowRun& twoRun = runs[twoSweeps ? step.run[1] : 0];
    if (!oneSweeps || !one.Holds(oneRun.first, oneRun.second)) one.Store();
    if (!twoSweeps || !two.Holds(twoRun.first, twoRun.second)) two.Store();
    if (!oneSweeps) one.Release();
    if (!twoSweeps) two.Release();
    if (oneSweeps) one.Hold(oneRun.first, oneRun.second, oneRun.firstStill, oneRun.secondStill);
    if (twoSweeps) two.Hold(twoRun.first, twoRun.second, twoRun.firstStill, twoRun.secondStill);
    std::uint32_t row = step.begin[0];
    std::uint32_t besideRow = step.begin[1];
    if (oneSweeps && twoSweeps) {
      for (; row < step.end[0]; ++row, ++besideRow) {
        sweep(one, row, false);
        sweep(two, besideRow, false);
      }
      continue;
    }
    // A pinned run's first row may be bounded by the row before it. Each
    // lane has a loop of its own: picking one at run time would keep both
    // in memory.
    if (oneSweeps) {
      one.previous = row > 0 ? multipliers[row - 1] : 0.0f;
      for (; row < step.end[0]; ++row) sweep(one, row, true);
    } else {
      two.previous = besideRow > 0 ? multipliers[besideRow - 1] : 0.0f;
      for (; besideRow < step.end[1]; ++besideRow) sweep(two, besideRow, true);
    }
  }
  one.Store();
  two.Store();
  stillMoved = stillMoved || one.stillMoved || two.stillMoved;
}

void ConstraintSolver::SweepWide() {
  for (std::uint32_t slot = 0; slot <= bodyCount; ++slot) ToHome(slot);
  if (laneWidth == 8) {
    SweepLanes(oct);
  } else {
    SweepLanes(quad);
  }
  for (std::uint32_t slot = 0; slot <= bodyCount; ++slot) FromHome(slot);
}

// The lanes' multipliers and friction bounds stay packed from sweep to
// sweep and go back where the rest of the solver reads them at the end.
template <std::uint32_t Lanes>
void ConstraintSolver::SweepLanes(WidePlan<Lanes>& plan) {
  const LaneSweep::Pinned pinned{&ConstraintSolver::SweepPinned, this};
  for (std::uint32_t pass = 0; pass < sweeps; ++pass) {
    bool changed = false;
    if constexpr (Lanes == 8) {
      changed = LaneSweep::SweepEightLanes(plan.steps.data(), wideStepCount, plan.rows.data(), plan.switches.data(),
                                           pinned);
    } else {
      changed = LaneSweep::SweepFourLanes(plan.steps.data(), wideStepCount, plan.rows.data(), plan.switches.data(),
                                          pinned);
    }
    stillMoved = stillMoved || changed;
  }
  for (std::uint32_t block = 0; block < wideRowCount; ++block) {
    const LaneSweep::PackedRows<Lanes>& q = plan.rows[block];
    for (std::uint32_t lane = 0; lane < Lanes; ++lane) {
      const std::uint32_t row = q.row[lane];
      if (row == NoRun) continue;
      lambda[row] = q.multiplier[lane];
      if (q.friction[lane]) {
        lower[row] = q.lower[lane];
        upper[row] = q.upper[lane];
      }
    }
  }
}

template <std::uint32_t Lanes>
float ConstraintSolver::PackedMultiplier(const WidePlan<Lanes>& plan, std::uint32_t slot) {
  return plan.rows[slot / Lanes].multiplier[slot % Lanes];
}

float* ConstraintSolver::SlotAccumulator(std::uint32_t slot) {
  return slot == bodyCount ? immovable.data() : accumulators[slot].data();
}

void ConstraintSolver::ToHome(std::uint32_t slot) {
  const float* accumulator = SlotAccumulator(slot);
  homes[slot] = LaneSweep::Home{{accumulator[0], accumulator[1], accumulator[2], 0.0f}};
}

void ConstraintSolver::FromHome(std::uint32_t slot) {
  float* accumulator = SlotAccumulator(slot);
  for (int c = 0; c < 3; ++c) accumulator[c] = homes[slot].value[c];
}

// A pinned run between wide steps, in memory: its accumulators come out of
// their homes and go back after. Its friction rows may be bounded by packed
// rows of other runs, whose multipliers are brought up to date first.
void ConstraintSolver::SweepPinned(void* solver, std::uint32_t run, std::uint32_t begin, std::uint32_t end) {
  ConstraintSolver& self = *static_cast<ConstraintSolver*>(solver);
  const RowRun& pair = self.runs[run];
  for (std::uint32_t row = begin; row < end; ++row) {
    const std::int32_t linked = self.info[row].linkedRow;
    if (linked < 0) continue;
    const std::uint32_t slot = self.packedSlot[static_cast<std::uint32_t>(linked)];
    if (slot == NoRun) continue;
    self.lambda[static_cast<std::uint32_t>(linked)] =
        self.laneWidth == 8 ? PackedMultiplier(self.oct, slot) : PackedMultiplier(self.quad, slot);
  }
  self.FromHome(pair.firstSlot);
  self.FromHome(pair.secondSlot);
  self.SweepInMemory(begin, end);
  self.ToHome(pair.firstSlot);
  self.ToHome(pair.secondSlot);
}

// Row by row through memory: right whatever the two accumulators share.
void ConstraintSolver::SweepInMemory(std::uint32_t begin, std::uint32_t end) {
  for (std::uint32_t row = begin; row < end; ++row) {
    float* const first = accumulator1[row];
    float* const second = accumulator2[row];
    float delta = rightHandSide[row] - lambda[row] * softness[row] - jacobian[row].Apply(first, second);
    const std::int32_t linked = info[row].linkedRow;
    if (linked >= 0) {
      // Friction: bounded by the coefficient times the normal row's current multiplier.
      upper[row] = lambda[static_cast<std::uint32_t>(linked)] * info[row].coefficient;
      lower[row] = -upper[row];
    }
    const float next = lambda[row] + delta;
    if (next < lower[row]) {
      delta = lower[row] - lambda[row];
      lambda[row] = lower[row];
    } else if (next > upper[row]) {
      delta = upper[row] - lambda[row];
      lambda[row] = upper[row];
    } else {
      lambda[row] = next;
    }
    const JacobianRow& b = inverseMassRows[row];
    AddScaled(first, b.linear1, b.angular1, delta);
    AddScaled(second, b.linear2, b.angular2, delta);
  }
}

void ConstraintSolver::SaveSettings(Core::File& file) const {
  file.WriteValue(static_cast<std::int32_t>(iterations));
  file.WriteBool(warmStart);
  file.WriteValue(relaxation);
}

void ConstraintSolver::LoadSettings(Core::File& file, std::uint32_t minimumIterations,
                                    std::uint32_t maximumIterations) {
  std::int32_t storedIterations = 0;
  bool storedWarmStart = false;
  float storedRelaxation = 0.0f;
  file.ReadValue(storedIterations);
  file.ReadBool(storedWarmStart);
  file.ReadValue(storedRelaxation);
  if (file.HasFailed()) return;
  // No engine saves more than the maximum, and a count that high would hold
  // the game in its first step after the load.
  if (storedIterations < 0 || static_cast<std::uint32_t>(storedIterations) > maximumIterations) {
    file.MarkFailed();
    return;
  }
  const auto count = static_cast<std::uint32_t>(storedIterations);
  iterations = count < minimumIterations ? minimumIterations : count;
  warmStart = storedWarmStart;
  relaxation = storedRelaxation;
}

}  // namespace Physics2D
