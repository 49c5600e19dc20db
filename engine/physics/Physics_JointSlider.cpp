/*
 * Keeps two bodies at a fixed relative angle while their centres of mass may part along one axis.
 * Initialize records the axis, the centre offset and the angle in the first body's frame, and
 * BuildRows compares the current pose with that record.
 */
#include "Physics_JointSlider.h"

#include "Core_File.h"
#include "Physics_Settings.h"

namespace Physics2D {

CORE_REGISTER_CLASS(JointSlider, "Physics2D::JointSlider")

JointSlider::JointSlider() : Joint(UnknownType, 0, 0.0f, false) {}

JointSlider::JointSlider(const Math::Vector2D& direction, float factor)
    : Joint(UnknownType, RowCount, factor, false), worldDirection(direction) {}

int JointSlider::VovoToLua(lua_State* L) { return PushToLua(L, "JointSlider"); }

void JointSlider::Initialize() {
  const Math::Matrix3x3& toFirst = body1->GetInverseMatrix();
  localAxis = Turn(toFirst, worldDirection);
  localAxis.Normalize();
  const Math::Vector2D offset = Turn(toFirst, Between(body1->GetCenterOfMass(), body2->GetCenterOfMass()));
  localOffset = Math::Point2D(offset.x, offset.y);
  referenceAngle = RelativeAngle();
}

void JointSlider::BuildRows() {
  const Math::Vector2D centers = Between(body1->GetCenterOfMass(), body2->GetCenterOfMass());
  centerOffset = centers * 0.5f;
  const Math::Vector2D axis = Turn(body1->GetRotationMatrix(), localAxis);
  const Math::Vector2D normal(-axis.y, axis.x);
  worldDirection = normal;
  // Sliding leaves a deviation along the axis, which the dot product with the normal removes. With
  // an unturned first body, axis (1, 0), a stored offset of (2, 0) and centres now (5, 0.1) apart,
  // the deviation is (3, 0.1) and the error 0.1.
  deviation = centers - Turn(body1->GetMatrix(), Math::Vector2D(localOffset.x, localOffset.y));

  const float beta = Settings::SimulationInverseStep * factor;
  const float infinity = Settings::PlusInfinity;
  WriteRow(0, Math::Vector2D(), 1.0f, -1.0f, beta * (RelativeAngle() - referenceAngle) * DegreesToRadians, 0.0f,
           -infinity, infinity);
  // Both angular entries carry the same sign.
  const float lever = Math::Cross(centerOffset, normal);
  // Both levers reach to the midpoint between the centres, so the second is the first reversed;
  // that cancels the minus sign the second body's entry would otherwise have.
  WriteRow(1, normal, lever, lever, beta * normal.Dot(deviation), 0.0f, -infinity, infinity);
}

void JointSlider::Save(Core::File& file) {
  Joint::Save(file);
  file << localAxis << worldDirection << localOffset << centerOffset << deviation;
  file.WriteValue(referenceAngle);
}

void JointSlider::Load(Core::File& file) {
  Joint::Load(file);
  file >> localAxis >> worldDirection >> localOffset >> centerOffset >> deviation;
  file.ReadValue(referenceAngle);
}

}  // namespace Physics2D
