/*
 * Moves one body by integrating its velocity first and its pose second, each through its own ODE
 * solver. The body keeps its own copies of velocity and pose beside the solver states: setters
 * write both, Integrate copies the solver results back, and the derivative functions read the
 * body's copies. For a step, UpdateForces must run before Integrate so that the sums of force and
 * torque are current. A pose change made by Integrate or a pose setter ends in ComputeTransform,
 * which derives the matrices from position and angle.
 */
#include "Physics_RigidBody.h"

#include <cmath>

#include "Core_File.h"
#include "Math_Angles.h"
#include "Physics_ODESolverEuler.h"
#include "Physics_ODESolverHeun.h"
#include "Physics_ODESolverRungeKuttaN4.h"
#include "Physics_Settings.h"

namespace Physics2D {

CORE_REGISTER_CLASS(RigidBody, "Physics2D::RigidBody")

namespace {

using Math::DegreesToRadians;
using Math::RadiansToDegrees;

// Both solvers receive the body's raw address as user data, so the body must stay at that address
// for as long as they may step.
template <typename Solver>
void MakeIntegrators(RigidBody* body, Core::SmartPtr<ODESolver>& velocity, Core::SmartPtr<ODESolver>& pose,
                     const StateVector& velocityState, const StateVector& poseState) {
  velocity = ENGINE_NEW Solver(&RigidBody::VelocityDerivative, velocityState, body);
  pose = ENGINE_NEW Solver(&RigidBody::PositionDerivative, poseState, body);
}

}  // namespace

RigidBody::RigidBody() = default;

RigidBody::RigidBody(const MassProperties& massProperties, int solverType, Callback updateCallback,
                     Callback postCollisionCallback, void* data)
    : massProperties(massProperties),
      solverType(solverType),
      updateCallback(updateCallback),
      postCollisionCallback(postCollisionCallback),
      callbackData(data) {
  if (solverType == NoSolver) return;
  const StateVector rest{0.0f, 0.0f, 0.0f};
  CreateIntegrators(solverType, rest, rest);
}

RigidBody::RigidBody(const RigidBody& source, void* data)
    : Core::Object(),
      massProperties(source.massProperties),
      solverType(source.solverType),
      velocity(source.velocity),
      angularVelocity(source.angularVelocity),
      position(source.position),
      angle(source.angle),
      updateCallback(source.updateCallback),
      postCollisionCallback(source.postCollisionCallback),
      callbackData(data) {
  // A copy always moves, even when its source was built without integrators.
  CreateIntegrators(solverType == NoSolver ? EulerSolver : solverType,
                    StateVector{velocity.x, velocity.y, angularVelocity}, StateVector{position.x, position.y, angle});
  // The copy gets clones because a force belongs to one body; empty slots are skipped.
  for (int id = 0; id < source.forces.GetSlotCount(); ++id) {
    if (const Force* sourceForce = source.forces.GetForce(id)) AddForce(sourceForce->Clone());
  }
}

void RigidBody::CreateIntegrators(int type, const StateVector& velocityState, const StateVector& poseState) {
  switch (type) {
    case HeunSolver:
      MakeIntegrators<ODESolverHeun>(this, velocityIntegrator, positionIntegrator, velocityState, poseState);
      return;
    case RungeKuttaSolver:
      MakeIntegrators<ODESolverRungeKuttaN4>(this, velocityIntegrator, positionIntegrator, velocityState, poseState);
      return;
    default:
      MakeIntegrators<ODESolverEuler>(this, velocityIntegrator, positionIntegrator, velocityState, poseState);
      return;
  }
}

int RigidBody::VovoToLua(lua_State* L) { return PushToLua(L, "RigidBody"); }

// Without the write to the solver state the next Integrate would bring the old velocity back.
// Element 2, the angular velocity, is left as it is.
void RigidBody::SetVelocity(const Math::Vector2D& value) {
  velocity = value;
  if (!velocityIntegrator) return;
  StateVector& state = velocityIntegrator->GetState();
  state[0] = value.x;
  state[1] = value.y;
}

// Takes degrees and stores radians: 180 becomes about 3.14159, in the body and in element 2 of the
// solver state.
void RigidBody::SetAngularVelocity(float degreesPerSecond) {
  angularVelocity = degreesPerSecond * DegreesToRadians;
  if (velocityIntegrator) velocityIntegrator->GetState()[2] = angularVelocity;
}

float RigidBody::GetAngularVelocity() const { return angularVelocity * RadiansToDegrees; }

void RigidBody::SetPosition(const Math::Point2D& value) {
  position = value;
  if (positionIntegrator) {
    StateVector& state = positionIntegrator->GetState();
    state[0] = value.x;
    state[1] = value.y;
  }
  ComputeTransform();
}

void RigidBody::SetOrientation(float degrees) {
  angle = degrees * DegreesToRadians;
  if (positionIntegrator) positionIntegrator->GetState()[2] = angle;
  ComputeTransform();
}

float RigidBody::GetOrientation() const { return angle * RadiansToDegrees; }

// The matrices still show the old pose after this; UpdateTransform has to follow before they are
// read.
void RigidBody::CorrectPose(const Math::Vector2D& displacement, float angleRadians) {
  position += displacement;
  angle += angleRadians;
}

int RigidBody::AddForce(Force* newForce) {
  if (newForce && newForce->GetTimeToLive() < 0.0f) newForce->SetTimeToLive(0.0f);
  return forces.AddForce(newForce);
}

bool RigidBody::RemoveForce(int id) { return forces.RemoveForce(id); }

bool RigidBody::RemoveAllForces() { return forces.RemoveAllForces(); }

// Force and torque are cleared first, so a value from SetForce or from the last step does not
// survive this call. Scale is applied once, to the finished sums: a sum of 10 at Scale 2 gives 20.
void RigidBody::UpdateForces(float h) {
  force = Math::Vector2D();
  torque = 0.0f;
  forces.UpdateForces(h, force, torque);
  force.x *= Settings::Scale;
  force.y *= Settings::Scale;
  torque *= Settings::Scale;
}

void RigidBody::Integrate(float h) {
  if (!HasIntegrators()) {
    UpdateTransform(false);
    return;
  }
  // The pose step uses the velocity computed here, not the old one. From rest, with an
  // acceleration of 10 and h 0.02, velocity becomes 0.2 and the position moves by 0.004 in the
  // same step.
  velocityIntegrator->Step(h);
  const StateVector& velocityState = velocityIntegrator->GetState();
  velocity = Math::Vector2D(velocityState[0], velocityState[1]);
  angularVelocity = velocityState[2];
  ZeroTinyVelocities();
  ClampAngularVelocity();
  // The pose derivative reads the body's velocities as they stand now.
  positionIntegrator->Step(h);
  const StateVector& poseState = positionIntegrator->GetState();
  position = Math::Point2D(poseState[0], poseState[1]);
  angle = poseState[2];
  UpdateTransform(false);
}

void RigidBody::ZeroTinyVelocities() {
  // Only the body's copy: the integrator goes on from its own value.
  if (std::fabs(velocity.x) <= Settings::Epsilon) velocity.x = 0.0f;
  if (std::fabs(velocity.y) <= Settings::Epsilon) velocity.y = 0.0f;
  if (std::fabs(angularVelocity) <= Settings::Epsilon) angularVelocity = 0.0f;
}

// Clamps through SetAngularVelocity, which also writes the solver state; otherwise the next step
// would go on from the unclamped value. At Scale 1 and the default TwoPi, 10 rad/s comes back as
// about 6.283.
void RigidBody::ClampAngularVelocity() {
  // The limit is set through degrees, so it is rounded twice on the way.
  const float limit = Settings::Scale * Settings::TwoPi;
  if (angularVelocity < -limit) {
    SetAngularVelocity(-limit * RadiansToDegrees);
  } else if (angularVelocity > limit) {
    SetAngularVelocity(limit * RadiansToDegrees);
  }
}

void RigidBody::ComputeTransform() {
  rotation = Math::Matrix3x3::Rotation(angle * RadiansToDegrees);
  const Math::Point2D& center = massProperties.GetCenterOfMass();
  // Turning about the local centre of mass and then placing that centre at
  // the position: a local point p lands at rotation (p - centre) + position.
  transform = Math::Matrix3x3::Translation(position.x - center.x, position.y - center.y) *
              Math::Matrix3x3::Translation(center.x, center.y) * rotation *
              Math::Matrix3x3::Translation(-center.x, -center.y);
  // The inverse and the world centre are derived from transform and must follow it. With centre
  // (1, 0), position (5, 5) and a half turn, the centre lands at (5, 5) and the local origin at
  // (6, 5).
  Math::Inverse(transform, inverseTransform);
  worldCenterOfMass = transform * center;
}

void RigidBody::UpdateTransform(bool postCollision) {
  // The matrices come first because a callback may read them.
  ComputeTransform();
  if (!postCollision && updateCallback) {
    updateCallback(this, callbackData);
    return;
  }
  if (postCollisionCallback) postCollisionCallback(this, callbackData);
}

// Ignores time and state: force, torque and constraint are fixed during a step, so every slope a
// solver asks for is the same. The constraint part is added as an acceleration, without the
// inverse mass.
void RigidBody::VelocityDerivative(float, const StateVector&, StateVector& derivative, void* data) {
  const auto* body = static_cast<const RigidBody*>(data);
  const MassProperties& mass = body->massProperties;
  derivative[0] = mass.GetInverseMass() * body->force.x;
  derivative[1] = mass.GetInverseMass() * body->force.y;
  derivative[2] = mass.GetInverseInertia() * body->torque;
  const float* constraint = body->constraintAcceleration;
  if (!constraint) return;
  derivative[0] += constraint[0];
  derivative[1] += constraint[1];
  derivative[2] += constraint[2];
}

// Reads the body's copy, so zeroed and clamped velocities take effect in the pose.
void RigidBody::PositionDerivative(float, const StateVector&, StateVector& derivative, void* data) {
  const auto* body = static_cast<const RigidBody*>(data);
  derivative[0] = body->velocity.x;
  derivative[1] = body->velocity.y;
  derivative[2] = body->angularVelocity;
}

// Load reads in exactly this order; a field added here needs its partner there.
void RigidBody::Save(Core::File& file) {
  massProperties.Save(file);
  forces.Save(file);
  file << force;
  file.WriteValue(torque);
  file << velocity;
  file.WriteValue(angularVelocity);
  file << position;
  file.WriteValue(angle);
  rotation.Save(file);
  transform.Save(file);
  inverseTransform.Save(file);
  file << worldCenterOfMass;
  file.WriteValue(Settings::TwoPi);
  file.WriteValue(solverType);
  file.WriteObject(velocityIntegrator.Get());
  file.WriteObject(positionIntegrator.Get());
}

void RigidBody::Load(Core::File& file) {
  massProperties.Load(file);
  forces.Load(file);
  file >> force;
  file.ReadValue(torque);
  file >> velocity;
  file.ReadValue(angularVelocity);
  file >> position;
  file.ReadValue(angle);
  rotation.Load(file);
  transform.Load(file);
  inverseTransform.Load(file);
  file >> worldCenterOfMass;
  float twoPi = Settings::TwoPi;
  file.ReadValue(twoPi);
  // TwoPi is shared by all bodies, so a failed read must leave it unchanged.
  if (!file.HasFailed()) Settings::TwoPi = twoPi;
  file.ReadValue(solverType);
  // The derivative function and user data are not in the file; ReadIntegrator ties each solver to
  // this body again.
  ReadIntegrator(file, velocityIntegrator, &VelocityDerivative);
  ReadIntegrator(file, positionIntegrator, &PositionDerivative);
  forces.RestoreBodies();
}

void RigidBody::ReadIntegrator(Core::File& file, Core::SmartPtr<ODESolver>& integrator,
                               DerivativeFunction derivative) {
  Core::ReadSmartPtr(file, integrator);
  // A body saved without solvers loads without them, which is no failure.
  if (!integrator) return;
  // The body reads three equations from its integrators; and an integrator
  // shared with another body would call back into whichever loaded it last.
  if (integrator->GetEquationCount() != StateSize || file.CountHolders(integrator.Get()) != 1) {
    file.MarkFailed();
    integrator = nullptr;
    return;
  }
  integrator->SetDerivative(derivative);
  integrator->SetUserData(this);
}

}  // namespace Physics2D
