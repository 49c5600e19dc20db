#pragma once

#include <cstdint>

#include "Core_Object.h"
#include "Math_Matrix3x3.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"
#include "Physics_Forces.h"
#include "Physics_MassProperties.h"
#include "Physics_ODESolver.h"

namespace Physics2D {

// One moving body of the 2D world. Angles are degrees at every interface and
// radians inside; velocities are world velocities (the engine's by-id calls
// convert them by Scale, these do not). Two integrators of one method carry
// the velocity state (vx, vy, w) and the pose (x, y, angle); a body without
// them (solver type 3, or a default or loaded body that has none) keeps its
// velocity and pose when integrated.
class RigidBody : public Core::Object {
  CORE_DECLARE_CLASS(RigidBody)

 public:
  // Reports a new pose to the owner, with the body's callback data.
  using Callback = void (*)(RigidBody* body, void* data);

  enum SolverType : std::int32_t { EulerSolver = 0, HeunSolver = 1, RungeKuttaSolver = 2, NoSolver = 3 };
  static constexpr int StateSize = 3;

  RigidBody();
  // Any solver type other than 1, 2 and 3 integrates with Euler. The transform
  // stays identity until the engine registers the body or a pose is set.
  RigidBody(const MassProperties& massProperties, int solverType, Callback updateCallback,
            Callback postCollisionCallback, void* data);
  // A copy at the source's pose and velocity, with clones of its forces and
  // the given callback data; a source without integrators gives Euler ones.
  RigidBody(const RigidBody& source, void* data);
  RigidBody(const RigidBody&) = delete;
  RigidBody& operator=(const RigidBody&) = delete;

  int VovoToLua(lua_State* L) override;
  // Advances velocity, then pose, by h seconds and reports the pose through the
  // update callback.
  virtual void Integrate(float h);

  MassProperties& GetMassPropertiesRef() { return massProperties; }
  const MassProperties& GetMassPropertiesRef() const { return massProperties; }
  // Copies all five values as given: the inverses are not derived again.
  void SetMassProperties(const MassProperties& value) { massProperties = value; }
  std::int32_t GetSolverType() const { return solverType; }
  ODESolver* GetVelocityIntegrator() const { return velocityIntegrator.Get(); }
  ODESolver* GetPositionIntegrator() const { return positionIntegrator.Get(); }

  void SetVelocity(const Math::Vector2D& value);
  const Math::Vector2D& GetVelocity() const { return velocity; }
  void SetAngularVelocity(float degreesPerSecond);
  float GetAngularVelocity() const;
  float GetAngularVelocityRadians() const { return angularVelocity; }

  // Pose setters refresh the matrices but never call a callback.
  void SetPosition(const Math::Point2D& value);
  const Math::Point2D& GetPosition() const { return position; }
  void SetOrientation(float degrees);
  float GetOrientation() const;
  float GetAngleRadians() const { return angle; }
  // The position pass moves the pose alone: the integrator state keeps the
  // uncorrected pose until the owner writes the correction back.
  void CorrectPose(const Math::Vector2D& displacement, float angleRadians);

  const Math::Matrix3x3& GetRotationMatrix() const { return rotation; }
  const Math::Matrix3x3& GetMatrix() const { return transform; }
  const Math::Matrix3x3& GetInverseMatrix() const { return inverseTransform; }
  // In world coordinates; it lies at the position.
  const Math::Point2D& GetCenterOfMass() const { return worldCenterOfMass; }

  void SetUpdateCallback(Callback callback) { updateCallback = callback; }
  Callback GetUpdateCallback() const { return updateCallback; }
  void SetPostCollisionCallback(Callback callback) { postCollisionCallback = callback; }
  Callback GetPostCollisionCallback() const { return postCollisionCallback; }
  void SetCallbackData(void* data) { callbackData = data; }
  void* GetCallbackData() const { return callbackData; }

  // A negative time to live becomes 0 (unlimited).
  int AddForce(Force* force);
  bool RemoveForce(int id);
  bool RemoveAllForces();
  Forces& GetForces() { return forces; }
  const Forces& GetForces() const { return forces; }
  // Sums the forces for a step of h seconds, times Scale.
  void UpdateForces(float h);
  const Math::Vector2D& GetForce() const { return force; }
  float GetTorque() const { return torque; }
  void SetForce(const Math::Vector2D& value) { force = value; }
  void SetTorque(float value) { torque = value; }

  // Three floats (x, y, angular acceleration) the solver owns during a pass;
  // the velocity derivative adds them. Null outside a solve.
  void SetConstraintAcceleration(float* accumulator) { constraintAcceleration = accumulator; }
  float* GetConstraintAcceleration() const { return constraintAcceleration; }

  // Recomputes rotation, transform, inverse and world centre of mass, then
  // reports: the update callback after integration, the post-collision
  // callback after correction (and after integration too when the body has no
  // update callback).
  void UpdateTransform(bool postCollision);

  // Callbacks, their data and the accumulator do not travel.
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;

  static void VelocityDerivative(float time, const StateVector& state, StateVector& derivative, void* body);
  static void PositionDerivative(float time, const StateVector& state, StateVector& derivative, void* body);

 private:
  void CreateIntegrators(int type, const StateVector& velocityState, const StateVector& poseState);
  bool HasIntegrators() const { return velocityIntegrator && positionIntegrator; }
  void ComputeTransform();
  void ZeroTinyVelocities();
  void ClampAngularVelocity();
  void ReadIntegrator(Core::File& file, Core::SmartPtr<ODESolver>& integrator, DerivativeFunction derivative);

  Core::SmartPtr<ODESolver> velocityIntegrator;
  Core::SmartPtr<ODESolver> positionIntegrator;
  MassProperties massProperties;
  std::int32_t solverType = EulerSolver;
  Forces forces{this};
  Math::Vector2D force;
  float torque = 0.0f;
  float* constraintAcceleration = nullptr;
  Math::Vector2D velocity;
  float angularVelocity = 0.0f;
  Math::Point2D position;
  float angle = 0.0f;
  Math::Matrix3x3 rotation;
  Math::Matrix3x3 transform;
  Math::Matrix3x3 inverseTransform;
  Math::Point2D worldCenterOfMass;
  Callback updateCallback = nullptr;
  Callback postCollisionCallback = nullptr;
  void* callbackData = nullptr;
};

}  // namespace Physics2D
