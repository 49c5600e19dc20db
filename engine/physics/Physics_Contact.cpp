/*
 * Turns one contact point into two bounded solver rows, one along the normal and one along the
 * tangent, and later measures the depth left there. Initialize records how far each body has
 * moved, BuildRows shifts the contact point by those displacements, and CurrentPenetration carries
 * the local points BuildRows stored through the bodies' current matrices. Each step reads what the
 * one before left in the members, so their order matters. Save and Load carry that intermediate
 * state too.
 */
#include "Physics_Contact.h"

#include <cmath>

#include "Core_File.h"
#include "Physics_Settings.h"

namespace Physics2D {

CORE_REGISTER_CLASS(Contact, "Physics2D::Contact")

Contact::Contact() : Joint(UnknownType, 0, 0.0f, false) {}

Contact::Contact(const Math::Point2D& contactPoint, const Math::Vector2D& normal, const Math::Point2D& position1,
                 const Math::Point2D& position2, float penetration, float restitution, float friction, int tag)
    : Joint(ContactType, RowCount, 0.0f, true),
      contactPoint(contactPoint),
      normal(normal),
      position1(position1),
      position2(position2),
      penetration(penetration),
      restitution(restitution),
      friction(friction),
      tag(static_cast<std::uint8_t>(tag)) {
  // The parameter hides the member here, so this-> is needed to reach the normalized copy; the
  // tangent is that copy turned a quarter turn, (0, 1) giving (-1, 0).
  this->normal.Normalize();
  tangent = Math::Vector2D(-this->normal.y, this->normal.x);
}

int Contact::VovoToLua(lua_State* L) { return PushToLua(L, "Contact"); }

void Contact::Initialize() {
  displacement1 = Between(position1, body1->GetPosition());
  displacement2 = Between(position2, body2->GetPosition());
}

void Contact::BuildRows() {
  buildPoint1 = contactPoint + displacement1;
  buildPoint2 = contactPoint + displacement2;
  r1 = Between(body1->GetCenterOfMass(), buildPoint1);
  r2 = Between(body2->GetCenterOfMass(), buildPoint2);
  // Kept in body space so that CurrentPenetration follows rotation as well as translation.
  localPoint1 = body1->GetInverseMatrix() * buildPoint1;
  localPoint2 = body2->GetInverseMatrix() * buildPoint2;

  const float normalLever1 = Math::Cross(r1, normal);
  const float normalLever2 = -Math::Cross(r2, normal);
  // The angular velocities go through degrees on the way.
  const float spin1 = body1->GetAngularVelocity() * DegreesToRadians;
  const float spin2 = body2->GetAngularVelocity() * DegreesToRadians;
  const float approach = normal.Dot(body1->GetVelocity()) + normalLever1 * spin1 - normal.Dot(body2->GetVelocity()) +
                         normalLever2 * spin2;
  // Closing bodies have a negative approach: -4 with restitution 0.5 gives a bias of 2, a rebound.
  // In the position pass a depth of 0.02 at 50 steps per second gives 1.
  const float bias =
      Settings::PositionPass ? Settings::SimulationInverseStep * penetration : -restitution * approach;
  const float infinity = Settings::PlusInfinity;
  WriteRow(0, normal, normalLever1, normalLever2, bias, 0.0f, 0.0f, infinity);
  WriteRow(1, tangent, Math::Cross(r1, tangent), -Math::Cross(r2, tangent), 0.0f, 0.0f, -friction, friction);
  rows.info[1].linkedRow = 0;
  rows.info[1].coefficient = std::fabs(friction);
}

float Contact::CurrentPenetration() {
  currentPoint1 = body1->GetMatrix() * localPoint1;
  currentPoint2 = body2->GetMatrix() * localPoint2;
  currentSeparation = Between(currentPoint1, currentPoint2);
  buildSeparation = Between(buildPoint1, buildPoint2);
  // A dot product of zero also ends here, so build points that coincide report no depth.
  if (buildSeparation.Dot(currentSeparation) <= 0.0f) return 0.0f;
  const float depth = currentSeparation.Dot(normal);
  return depth < 0.0f ? 0.0f : depth;
}

void Contact::Save(Core::File& file) {
  Joint::Save(file);
  file << contactPoint << normal << tangent << position1 << position2;
  file << displacement1 << displacement2 << buildSeparation << currentSeparation << reservedPoint;
  file.WriteValue(reserved1);
  file.WriteValue(reserved2);
  file << localPoint1 << localPoint2 << buildPoint1 << buildPoint2 << currentPoint1 << currentPoint2;
  file << r1 << r2;
  file.WriteValue(penetration);
  file.WriteValue(restitution);
  file.WriteValue(friction);
  file.WriteValue(tag);
}

// Reads must mirror the order of Save exactly; the tangent comes from the stream and is not
// derived again from the normal.
void Contact::Load(Core::File& file) {
  Joint::Load(file);
  file >> contactPoint >> normal >> tangent >> position1 >> position2;
  file >> displacement1 >> displacement2 >> buildSeparation >> currentSeparation >> reservedPoint;
  file.ReadValue(reserved1);
  file.ReadValue(reserved2);
  file >> localPoint1 >> localPoint2 >> buildPoint1 >> buildPoint2 >> currentPoint1 >> currentPoint2;
  file >> r1 >> r2;
  file.ReadValue(penetration);
  file.ReadValue(restitution);
  file.ReadValue(friction);
  file.ReadValue(tag);
}

}  // namespace Physics2D
