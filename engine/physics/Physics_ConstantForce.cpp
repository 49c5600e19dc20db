/*
 * Evaluates a load that does not change with time: the mode decides how the stored vector becomes
 * the evaluated force and torque. Saving and loading add the mode to the base record.
 */
#include "Physics_ConstantForce.h"

#include "Core_File.h"

namespace Physics2D {

CORE_REGISTER_CLASS(ConstantForce, "Physics2D::ConstantForce")

ConstantForce::ConstantForce() : ConstantForce(Math::Vector2D(), 0.0f) {}

ConstantForce::ConstantForce(const Math::Vector2D& vector, float timeToLive)
    : Force(ConstantType, Math::Point2D(), vector, timeToLive) {}

int ConstantForce::VovoToLua(lua_State* L) { return PushToLua(L, "ConstantForce"); }

ConstantForce* ConstantForce::Clone() const { return ENGINE_NEW ConstantForce(*this); }

void ConstantForce::Evaluate(float) {
  switch (mode) {
    case ForceMode:
      evaluatedForce = vector;
      evaluatedTorque = 0.0f;
      return;
    case TorqueMode:
      // Cleared so that a force from an earlier mode does not linger.
      evaluatedForce = Math::Vector2D();
      evaluatedTorque = vector.x;
      return;
    case ForceAtPointMode:
      evaluatedForce = vector;
      // An offset of (2, 0) with a push of (0, 3) gives a torque of 2 * 3 - 0 * 0 = 6.
      evaluatedTorque = Math::Cross(offset, vector);
      return;
    default:
      return;
  }
}

void ConstantForce::Save(Core::File& file) {
  Force::Save(file);
  file.WriteValue(mode);
}

void ConstantForce::Load(Core::File& file) {
  // Reads in the order Save writes.
  Force::Load(file);
  file.ReadValue(mode);
}

}  // namespace Physics2D
