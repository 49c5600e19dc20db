#pragma once

#include <cstdint>

#include "Core_Object.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"

namespace Physics2D {

class RigidBody;

// An external load on a rigid body. The application point is kept in body
// coordinates once the force has a body, so it turns with the body and the
// lever arm of a torque is always the current one.
class Force : public Core::Object {
 public:
  enum Type : std::int32_t { ConstantType = 0, GravityType = 1, DragType = 2 };

  Force& operator=(const Force&) = delete;

  Force* Clone() const override = 0;
  // Writes the evaluated force and torque for an update of dt seconds.
  virtual void Evaluate(float dt) = 0;

  // Script name "Initialize". Fixes the local point from the current world
  // position through the body's inverse transform.
  void SetBody(RigidBody* body);
  // Attaches a force read back from a file: the local point it was saved with
  // stays, as the body's transform may not be the one it was taken with.
  void RestoreBody(RigidBody* body) { this->body = body; }
  RigidBody* GetBody() const { return body; }

  // Ages the force by dt, moves the application point with the body and
  // evaluates; false once the time to live has run out. A force still counts
  // in the update in which it expires.
  bool Update(float dt);

  void SetPosition(const Math::Point2D& value) { position = value; }
  const Math::Point2D& GetPosition() const { return position; }
  void SetVector(const Math::Vector2D& value) { vector = value; }
  const Math::Vector2D& GetVector() const { return vector; }
  const Math::Point2D& GetLocalPoint() const { return localPoint; }
  const Math::Vector2D& GetOffset() const { return offset; }
  void SetTime(float value) { time = value; }
  float GetTime() const { return time; }
  // 0 or less: the force never expires.
  void SetTimeToLive(float value) { timeToLive = value; }
  float GetTimeToLive() const { return timeToLive; }
  void SetEvaluatedForce(const Math::Vector2D& value) { evaluatedForce = value; }
  const Math::Vector2D& GetEvaluatedForce() const { return evaluatedForce; }
  void SetEvaluatedTorque(float value) { evaluatedTorque = value; }
  float GetEvaluatedTorque() const { return evaluatedTorque; }
  std::int32_t GetType() const { return type; }

  // The body pointer and the type code do not travel: a loaded force gets its
  // body from the body that loads it, its type from its class.
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;

 protected:
  Force(Type type, const Math::Point2D& position, const Math::Vector2D& vector, float timeToLive);
  // A copy is a new force: the source's position, vector, time, time to live
  // and type, no body, nothing evaluated. Clone is built on it.
  Force(const Force& source);

  Math::Point2D position;
  Math::Vector2D vector;
  RigidBody* body = nullptr;
  Math::Point2D localPoint;
  Math::Vector2D offset;
  float time = 0.0f;
  float timeToLive = 0.0f;
  Math::Vector2D evaluatedForce;
  float evaluatedTorque = 0.0f;
  std::int32_t type;
};

}  // namespace Physics2D
