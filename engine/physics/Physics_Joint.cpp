/*
 * Holds the state common to joints and turns a subclass's coefficients into solver rows.
 * Subclasses call WriteRow from BuildRows, after SetRows has supplied the views it writes through.
 * The saved record comes before any subclass data, and Load checks its row counts.
 */
#include "Physics_Joint.h"

#include <algorithm>

#include "Core_File.h"
#include "Physics_Settings.h"

namespace Physics2D {

Joint::Joint(Type type, std::int32_t baseRowCount, float factor, bool contact)
    : type(type), baseRowCount(baseRowCount), activeRowCount(baseRowCount), contact(contact) {
  SetFactor(factor);
}

std::int32_t Joint::CountRows() {
  activeRowCount = baseRowCount;
  return activeRowCount;
}

// Values outside the range are clamped: 1.5 becomes 1 and -0.2 becomes 0.
void Joint::SetFactor(float value) { factor = std::min(std::max(value, 0.0f), 1.0f); }

void Joint::SetBodies(RigidBody* first, RigidBody* second) {
  body1 = first;
  body2 = second;
}

bool Joint::HasStaticBody() const {
  return body1.Get() == Settings::StaticBody || body2.Get() == Settings::StaticBody;
}

void Joint::WriteRow(int row, const Math::Vector2D& linear, float angular1, float angular2, float bias, float softness,
                     float lower, float upper) {
  JacobianRow& j = rows.jacobian[row];
  j.linear1 = linear;
  j.angular1 = angular1;
  // The negated linear part makes the row measure the first body's velocity relative to the
  // second's.
  j.linear2 = -linear;
  j.angular2 = angular2;
  rows.bias[row] = bias;
  rows.softness[row] = softness;
  rows.lower[row] = lower;
  rows.upper[row] = upper;
}

void Joint::Save(Core::File& file) {
  file.WriteValue(type);
  file.WriteValue(baseRowCount);
  file.WriteValue(activeRowCount);
  file.WriteBool(active);
  file.WriteValue(factor);
  file.WriteBool(Settings::PositionPass);
  file.WriteBool(contact);
  file.WriteObject(body1.Get());
  file.WriteObject(body2.Get());
}

void Joint::Load(Core::File& file) {
  file.ReadValue(type);
  file.ReadValue(baseRowCount);
  file.ReadValue(activeRowCount);
  file.ReadBool(active);
  file.ReadValue(factor);
  bool positionPass = Settings::PositionPass;
  file.ReadBool(positionPass);
  // The flag is shared by all joints, so a failed read must not change it.
  if (!file.HasFailed()) Settings::PositionPass = positionPass;
  file.ReadBool(contact);
  Core::ReadSmartPtr(file, body1);
  Core::ReadSmartPtr(file, body2);
  // The base count must suit the class, while the active count only has to fit the row maximum.
  if (AcceptsRowCount(baseRowCount) && activeRowCount >= 0 && activeRowCount <= MaximumRowCount) return;
  file.MarkFailed();
  baseRowCount = activeRowCount = 0;
}

}  // namespace Physics2D
