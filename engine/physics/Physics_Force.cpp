/*
 * Implements what all forces share: attachment to a body, ageing and the saved record. SetBody
 * stores the application point in body coordinates, and Update turns it back into a world position
 * and lever arm. Evaluate must come after that step, so that it sees the current lever.
 */
#include "Physics_Force.h"

#include "Core_File.h"
#include "Math_Matrix3x3.h"
#include "Physics_RigidBody.h"

namespace Physics2D {

Force::Force(Type type, const Math::Point2D& position, const Math::Vector2D& vector, float timeToLive)
    : position(position), vector(vector), timeToLive(timeToLive), type(type) {}

Force::Force(const Force& source)
    : Core::Object(),
      position(source.position),
      vector(source.vector),
      time(source.time),
      timeToLive(source.timeToLive),
      type(source.type) {}

void Force::SetBody(RigidBody* newBody) {
  body = newBody;
  localPoint = body ? body->GetInverseMatrix() * position : position;
}

bool Force::Update(float dt) {
  time += dt;
  if (body) {
    position = body->GetMatrix() * localPoint;
    const Math::Point2D lever = position - body->GetCenterOfMass();
    offset = Math::Vector2D(lever.x, lever.y);
  }
  Evaluate(dt);
  // Tested after Evaluate, so the last update still counts: with a time to live of 1 and steps of
  // 0.5, the second update evaluates and returns false.
  return timeToLive <= 0.0f || timeToLive > time;
}

void Force::Save(Core::File& file) {
  file << position << vector << localPoint << offset;
  file.WriteValue(time);
  file.WriteValue(timeToLive);
  file << evaluatedForce;
  file.WriteValue(evaluatedTorque);
}

void Force::Load(Core::File& file) {
  file >> position >> vector >> localPoint >> offset;
  file.ReadValue(time);
  file.ReadValue(timeToLive);
  file >> evaluatedForce;
  file.ReadValue(evaluatedTorque);
}

}  // namespace Physics2D
