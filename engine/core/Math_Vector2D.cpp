#include "Math_Vector2D.h"

#include <cmath>

#include "Core_File.h"
#include "Math_Geometry2D.h"

namespace Math {

void Vector2D::Save(Core::File& file) const {
  file.WriteValue(x);
  file.WriteValue(y);
}

void Vector2D::Load(Core::File& file) {
  file.ReadValue(x);
  file.ReadValue(y);
}

float GetAngleDegrees(const Vector2D& unit) {
  // The radian-to-degree factor is the double 180 / pi; the angle is rounded
  // to float once, after the scaling.
  const float radians = std::acos(unit.x);
  float degrees = static_cast<float>(static_cast<double>(radians) * 180.0 / 3.141592653589793);
  if (unit.y < 0.0f) degrees = 360.0f - degrees;
  return degrees;
}

Core::File& operator<<(Core::File& file, const Vector2D& v) {
  v.Save(file);
  return file;
}

Core::File& operator>>(Core::File& file, Vector2D& v) {
  v.Load(file);
  return file;
}

}  // namespace Math
