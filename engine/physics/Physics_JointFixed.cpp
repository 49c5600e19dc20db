/*
 * Keeps two bodies in a fixed relative pose. Initialize records the offset and angle to hold, and
 * BuildRows measures the drift from them and writes it as row biases. Initialize or Load must
 * supply that pose before rows are built.
 */
#include "Physics_JointFixed.h"

#include "Core_File.h"
#include "Physics_Settings.h"

namespace Physics2D {

CORE_REGISTER_CLASS(JointFixed, "Physics2D::JointFixed")

JointFixed::JointFixed() : Joint(UnknownType, 0, 0.7f, false) {}

JointFixed::JointFixed(float factor) : Joint(FixedType, RowCount, factor, false) {}

int JointFixed::VovoToLua(lua_State* L) { return PushToLua(L, "JointFixed"); }

void JointFixed::Initialize() {
  // Stored in the first body's frame, so the offset turns with that body.
  localOffset = Turn(body1->GetInverseMatrix(), Between(body1->GetCenterOfMass(), body2->GetCenterOfMass()));
  referenceAngle = RelativeAngle();
}

void JointFixed::BuildRows() {
  const Math::Vector2D q = Turn(body1->GetRotationMatrix(), localOffset);
  centerOffset = Between(body1->GetCenterOfMass(), body2->GetCenterOfMass());
  deviation = centerOffset - Turn(body1->GetMatrix(), localOffset);

  // Turns an error into a correcting speed: at 60 steps per second and factor 0.7, beta is 42, so
  // a deviation of 0.01 gives 0.42.
  const float beta = Settings::SimulationInverseStep * factor;
  const float infinity = Settings::PlusInfinity;
  // The lever of the offset sits on the second body's angular entries.
  WriteRow(0, Math::Vector2D(1.0f, 0.0f), 0.0f, -q.y, beta * deviation.x, 0.0f, -infinity, infinity);
  WriteRow(1, Math::Vector2D(0.0f, 1.0f), 0.0f, q.x, beta * deviation.y, 0.0f, -infinity, infinity);
  // Orientations are in degrees, so the difference is converted before it enters the row.
  WriteRow(2, Math::Vector2D(), 1.0f, -1.0f, beta * (RelativeAngle() - referenceAngle) * DegreesToRadians, 0.0f,
           -infinity, infinity);
}

void JointFixed::Save(Core::File& file) {
  Joint::Save(file);
  file << localOffset << centerOffset << deviation;
  file.WriteValue(referenceAngle);
}

void JointFixed::Load(Core::File& file) {
  Joint::Load(file);
  file >> localOffset >> centerOffset >> deviation;
  file.ReadValue(referenceAngle);
}

}  // namespace Physics2D
