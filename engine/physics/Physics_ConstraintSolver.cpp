#include "Physics_ConstraintSolver.h"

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
  for (std::uint32_t pass = 0; pass < iterations; ++pass) Sweep();
}

void ConstraintSolver::CacheAccumulators() {
  immovable = Accumulator{};
  for (std::uint32_t row = 0; row < rowCount; ++row) {
    float* const first = info[row].body1 ? info[row].body1->GetConstraintAcceleration() : nullptr;
    float* const second = info[row].body2 ? info[row].body2->GetConstraintAcceleration() : nullptr;
    accumulator1[row] = first ? first : immovable.data();
    accumulator2[row] = second ? second : immovable.data();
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

void ConstraintSolver::Sweep() {
  for (std::uint32_t row = 0; row < rowCount; ++row) {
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
