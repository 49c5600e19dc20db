/*
 * Builds a single velocity row between two bodies, with no position error to correct, which is why
 * the factor is 0.
 */
#include "Physics_JointAngularMotor.h"

#include "Core_File.h"

namespace Physics2D {

CORE_REGISTER_CLASS(JointAngularMotor, "Physics2D::JointAngularMotor")

JointAngularMotor::JointAngularMotor() : Joint(UnknownType, 0, 0.0f, false) {}

JointAngularMotor::JointAngularMotor(float target, float maximumTorque)
    : Joint(UnknownType, 1, 0.0f, false), target(target), maximumTorque(maximumTorque) {}

int JointAngularMotor::VovoToLua(lua_State* L) { return PushToLua(L, "JointAngularMotor"); }

// The angular entries 1 and -1 measure the first spin minus the second. A maximum torque of 10
// bounds the row to -10 and 10.
void JointAngularMotor::BuildRows() {
  // Rows a record may add beyond the first stay empty and change nothing.
  WriteRow(0, Math::Vector2D(), 1.0f, -1.0f, target, 0.0f, -maximumTorque, maximumTorque);
}

void JointAngularMotor::Save(Core::File& file) {
  Joint::Save(file);
  file.WriteValue(target);
  file.WriteValue(maximumTorque);
}

void JointAngularMotor::Load(Core::File& file) {
  Joint::Load(file);
  file.ReadValue(target);
  file.ReadValue(maximumTorque);
}

}  // namespace Physics2D
