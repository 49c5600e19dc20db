#pragma once

#include "Math_Vector3.h"

namespace Math {

// Answers of points against planes and of boxes against view volumes.
namespace Classification3D {
constexpr int OnOrIntersecting = 0;
constexpr int Outside = 2;
constexpr int Inside = 3;
constexpr int InFront = 8;
constexpr int Behind = 9;
}  // namespace Classification3D

// A plane a x + b y + c z + d = 0 with a point on it and its normal (a, b, c),
// which need not be of unit length.
class Plane {
 public:
  Plane() = default;

  // Picks the point from the first of c, b, a whose magnitude is at least
  // 0.0005; when none is, the point keeps its previous value.
  void Set(float a, float b, float c, float d);
  void SetFromPointNormal(const Vector3& point, const Vector3& normal);

  Vector3 point;
  Vector3 normal;
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
  float d = 0.0f;
};

}  // namespace Math
