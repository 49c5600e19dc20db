#pragma once

#include "Math_Point2D.h"

namespace Core {
class File;
}

namespace Physics2D {

// Mass, moment of inertia, their inverses and the centre of mass in body
// coordinates. A mass of 0 makes a body immovable for the solver.
//
// Construction (copying included) derives the inverses from mass and inertia;
// assignment copies all five values as they are, so a body handed mass data
// keeps exactly the inverses it was given.
class MassProperties {
 public:
  MassProperties() = default;
  MassProperties(float mass, float inertia, const Math::Point2D& centerOfMass);
  MassProperties(const MassProperties& other);
  MassProperties& operator=(const MassProperties& other) = default;

  void SetMass(float value);
  float GetMass() const { return mass; }
  float GetInverseMass() const { return inverseMass; }
  void SetInertia(float value);
  float GetInertia() const { return inertia; }
  float GetInverseInertia() const { return inverseInertia; }
  void SetCenterOfMass(const Math::Point2D& value) { centerOfMass = value; }
  const Math::Point2D& GetCenterOfMass() const { return centerOfMass; }

  // Six f32: mass, inverse mass, inertia, inverse inertia, centre x, centre y.
  void Save(Core::File& file) const;
  void Load(Core::File& file);

 private:
  float mass = 0.0f;
  float inverseMass = 0.0f;
  float inertia = 0.0f;
  float inverseInertia = 0.0f;
  Math::Point2D centerOfMass;
};

}  // namespace Physics2D
