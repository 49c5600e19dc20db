/*
 * Keeps mass and inertia together with their inverses, which the setters update along with each
 * value.
 */
#include "Physics_MassProperties.h"

#include "Core_File.h"

namespace Physics2D {

namespace {

// Zero maps to zero rather than infinity, while 4 gives 0.25.
float InverseOrZero(float value) { return value == 0.0f ? 0.0f : 1.0f / value; }

}  // namespace

MassProperties::MassProperties(float mass, float inertia, const Math::Point2D& centerOfMass)
    : centerOfMass(centerOfMass) {
  SetMass(mass);
  SetInertia(inertia);
}

// Goes through the setters, so the copy's inverses are computed afresh.
MassProperties::MassProperties(const MassProperties& other)
    : MassProperties(other.mass, other.inertia, other.centerOfMass) {}

void MassProperties::SetMass(float value) {
  mass = value;
  inverseMass = InverseOrZero(value);
}

void MassProperties::SetInertia(float value) {
  inertia = value;
  inverseInertia = InverseOrZero(value);
}

void MassProperties::Save(Core::File& file) const {
  file.WriteValue(mass);
  file.WriteValue(inverseMass);
  file.WriteValue(inertia);
  file.WriteValue(inverseInertia);
  file << centerOfMass;
}

// Takes the inverses as stored, in Save's order, without deriving them again.
void MassProperties::Load(Core::File& file) {
  file.ReadValue(mass);
  file.ReadValue(inverseMass);
  file.ReadValue(inertia);
  file.ReadValue(inverseInertia);
  file >> centerOfMass;
}

}  // namespace Physics2D
