#include "Math_Plane.h"

#include <cmath>

namespace Math {

namespace {
// A coefficient this small would put the chosen point far out or at infinity.
constexpr float PointCoefficientTolerance = 0.0005f;
}  // namespace

void Plane::Set(float newA, float newB, float newC, float newD) {
  a = newA;
  b = newB;
  c = newC;
  d = newD;
  normal = Vector3(a, b, c);
  if (std::fabs(c) >= PointCoefficientTolerance) {
    point = Vector3(0.0f, 0.0f, -d / c);
  } else if (std::fabs(b) >= PointCoefficientTolerance) {
    point = Vector3(0.0f, -d / b, 0.0f);
  } else if (std::fabs(a) >= PointCoefficientTolerance) {
    point = Vector3(-d / a, 0.0f, 0.0f);
  }
}

void Plane::SetFromPointNormal(const Vector3& newPoint, const Vector3& newNormal) {
  point = newPoint;
  normal = newNormal;
  a = normal.x;
  b = normal.y;
  c = normal.z;
  d = -Dot(point, normal);
}

}  // namespace Math
