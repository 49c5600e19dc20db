#pragma once

#include "Math_Matrix4x4.h"
#include "Math_Vector3.h"

namespace Math {

// A rotation, w first. Default-constructed it is the identity rotation
// (1, 0, 0, 0); FromAxisAngle is the usual way to make one.
class Quaternion {
 public:
  Quaternion() = default;
  Quaternion(float w, float x, float y, float z) : w(w), x(x), y(y), z(z) {}

  bool operator==(const Quaternion& other) const {
    return w == other.w && x == other.x && y == other.y && z == other.z;
  }
  bool operator!=(const Quaternion& other) const { return !(*this == other); }

  // this = this * q.
  Quaternion& operator*=(const Quaternion& q);
  // A quaternion of length exactly 0 is left as it is.
  void Normalize();

  // Normalises the caller's axis in place (a zero axis stays zero) and
  // returns `out`.
  static Quaternion& FromAxisAngle(Quaternion& out, Vector3& axis, float degrees);
  // Writes the transpose of q's usual rotation matrix, that is the rotation
  // by q's conjugate; the free-fly camera is built on this orientation.
  static void ToMatrix(const Quaternion& q, Matrix4x4& out);

  float w = 1.0f;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

}  // namespace Math
