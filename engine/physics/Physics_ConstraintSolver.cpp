#include "Physics_ConstraintSolver.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Core_File.h"
#include "Physics_Settings.h"

namespace Physics2D {

void ConstraintSolver::Resize(std::uint32_t rows, std::uint32_t bodies) {
  rowCount = rows;
  if (rows > jacobian.size()) GrowRows(rows);
  bodyCount = bodies;
  if (bodies > accumulators.size()) accumulators.assign(bodies, Accumulator{});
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
  // Fresh storage: the multipliers of earlier solves are gone with it.
  jacobian.assign(rows, JacobianRow());
  inverseMassRows.assign(rows, JacobianRow());
  info.assign(rows, ConstraintRowInfo());
  for (std::vector<float>* values : {&bias, &softness, &diagonal, &rightHandSide, &lower, &upper, &lambda}) {
    values->assign(rows, 0.0f);
  }
  accumulator1.assign(rows, nullptr);
  accumulator2.assign(rows, nullptr);
  sweepRows.assign(rows, SweepRow{});
  runs.assign(rows, RowRun{});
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
  if (rowCount == 0) return;
  CacheAccumulators();
  ComputeRightHandSide();
  const float inverseStep = Settings::SimulationInverseStep;
  for (std::uint32_t row = 0; row < rowCount; ++row) softness[row] *= inverseStep;
  ComputeInverseMassRows();
  StartMultipliers();
  ScaleRows();
  PackRows();
  for (std::uint32_t pass = 0; pass < iterations; ++pass) Sweep();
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
      runs[runCount++] = RowRun{row + 1, first, second, Disjoint(first, second)};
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
    SweepRow& packed = sweepRows[row];
    packed = SweepRow{{{j.linear1.x, j.angular1, j.linear2.y, 0.0f}, {j.linear1.y, j.linear2.x, j.angular2, 0.0f}},
                      {{b.linear1.x, b.angular1, b.linear2.y, 0.0f}, {b.linear1.y, b.linear2.x, b.angular2, 0.0f}},
                      rightHandSide[row],
                      softness[row],
                      lower[row],
                      upper[row],
                      info[row].linkedRow,
                      info[row].coefficient};
  }
}

void ConstraintSolver::Sweep() {
  std::uint32_t begin = 0;
  for (std::uint32_t run = 0; run < runCount; ++run) {
    const RowRun& rows = runs[run];
#if defined(__SSE2__)
    if (rows.disjoint) {
      SweepInRegisters(begin, rows.end, rows.first, rows.second);
    } else {
      SweepInMemory(begin, rows.end);
    }
#else
    SweepInMemory(begin, rows.end);
#endif
    begin = rows.end;
  }
}

#if defined(__SSE2__)
namespace {

template <int lane>
float Lane(__m128 values) {
  return _mm_cvtss_f32(_mm_shuffle_ps(values, values, _MM_SHUFFLE(lane, lane, lane, lane)));
}

}  // namespace

// Every value below is the one the row-by-row sweep in SweepInMemory
// computes, by the same operation on the same operands in the same order:
// the vectors only carry independent lanes through one instruction, and the
// sum of the six products is still taken one term at a time, first body x, y,
// angular, then the second body's. The rows of a run form a chain, each
// reading what the one before wrote; a value stored to memory and loaded back
// would lengthen every link of it.
//
// The clamp keeps its branches. Selecting the outcome with masks instead
// puts the comparisons and the selection on that chain, and measured slower
// for stacks and for jointed, sliding piles alike: the branches are well
// predicted, so the usual unclamped outcome does not wait for them.
void ConstraintSolver::SweepInRegisters(std::uint32_t begin, std::uint32_t end, float* first, float* second) {
  // Loaded and shuffled in registers: a run often has only a few rows.
  const __m128 first01 = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(first));
  const __m128 second01 = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(second));
  const __m128 first2 = _mm_load_ss(first + 2);
  const __m128 second2 = _mm_load_ss(second + 2);
  // (first x, first angular, second y, 0) and (first y, second x, second angular, 0).
  __m128 low = _mm_shuffle_ps(_mm_unpacklo_ps(first01, first2), second01, _MM_SHUFFLE(2, 1, 1, 0));
  __m128 high = _mm_shuffle_ps(_mm_shuffle_ps(first01, second01, _MM_SHUFFLE(0, 0, 1, 1)), second2,
                               _MM_SHUFFLE(1, 0, 2, 0));
  float* const multipliers = lambda.data();
  for (std::uint32_t row = begin; row < end; ++row) {
    const SweepRow& r = sweepRows[row];
    const __m128 products0 = _mm_mul_ps(_mm_load_ps(r.jacobian[0]), low);
    const __m128 products1 = _mm_mul_ps(_mm_load_ps(r.jacobian[1]), high);
    const float applied = _mm_cvtss_f32(products0) + _mm_cvtss_f32(products1) + Lane<1>(products0) +
                          Lane<1>(products1) + Lane<2>(products0) + Lane<2>(products1);
    const float multiplier = multipliers[row];
    float delta = r.rightHandSide - multiplier * r.softness - applied;
    float lowerBound = r.lower;
    float upperBound = r.upper;
    if (r.linkedRow >= 0) {
      // Friction: bounded by the coefficient times the normal row's current multiplier.
      upperBound = multipliers[static_cast<std::uint32_t>(r.linkedRow)] * r.coefficient;
      lowerBound = -upperBound;
      upper[row] = upperBound;
      lower[row] = lowerBound;
    }
    const float next = multiplier + delta;
    if (next < lowerBound) {
      delta = lowerBound - multiplier;
      multipliers[row] = lowerBound;
    } else if (next > upperBound) {
      delta = upperBound - multiplier;
      multipliers[row] = upperBound;
    } else {
      multipliers[row] = next;
    }
    const __m128 deltaV = _mm_set1_ps(delta);
    low = _mm_add_ps(low, _mm_mul_ps(deltaV, _mm_load_ps(r.inverseMass[0])));
    high = _mm_add_ps(high, _mm_mul_ps(deltaV, _mm_load_ps(r.inverseMass[1])));
  }
  alignas(16) float lanes[2][4];
  _mm_store_ps(lanes[0], low);
  _mm_store_ps(lanes[1], high);
  first[0] = lanes[0][0];
  first[1] = lanes[1][0];
  first[2] = lanes[0][1];
  second[0] = lanes[1][1];
  second[1] = lanes[0][2];
  second[2] = lanes[1][2];
}
#endif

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

void ConstraintSolver::LoadSettings(Core::File& file, std::uint32_t minimumIterations) {
  std::int32_t storedIterations = 0;
  bool storedWarmStart = false;
  float storedRelaxation = 0.0f;
  file.ReadValue(storedIterations);
  file.ReadBool(storedWarmStart);
  file.ReadValue(storedRelaxation);
  if (file.HasFailed()) return;
  if (storedIterations < 0) {
    file.MarkFailed();
    return;
  }
  const auto count = static_cast<std::uint32_t>(storedIterations);
  iterations = count < minimumIterations ? minimumIterations : count;
  warmStart = storedWarmStart;
  relaxation = storedRelaxation;
}

}  // namespace Physics2D
