#include "Math_Vector3.h"

#include <cmath>

#include "Math_Plane.h"

namespace Math {

namespace {
// Closer than this to a plane's stored point counts as on the plane, whatever
// the side: box corners touching a face must not be culled.
constexpr float OnPlaneDistance = 0.05f;
}  // namespace

float Vector3::Length() const { return std::sqrt(x * x + y * y + z * z); }

void Vector3::Normalize() {
  const float length = Length();
  if (length == 0.0f) return;
  x /= length;
  y /= length;
  z /= length;
}

int Vector3::ClassifyToPlane(const Plane& plane) const {
  const Vector3 offset = *this - plane.point;
  if (offset.Length() < OnPlaneDistance) return Classification3D::OnOrIntersecting;
  const float side = Dot(offset, plane.normal);
  if (side > 0.0f) return Classification3D::InFront;
  if (side < 0.0f) return Classification3D::Behind;
  return Classification3D::OnOrIntersecting;
}

bool Vector3::IsBehindPlane(const Plane& plane) const {
  const Vector3 offset = *this - plane.point;
  return Dot(offset, plane.normal) < 0.0f && !(offset.Length() < OnPlaneDistance);
}

}  // namespace Math
