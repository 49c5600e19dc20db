/*
 * Composes rotations as quaternions and turns them into matrices. FromAxisAngle yields a unit
 * quaternion, products accumulate onto it, and ToMatrix reads the result, relying on unit length.
 */
#include "Math_Quaternion.h"

#include <cmath>

namespace Math {

namespace {
// Half of an angle in degrees, in radians.
constexpr float HalfDegreesToRadians = static_cast<float>(3.141592653589793 / 360.0);
}  // namespace

Quaternion& Quaternion::operator*=(const Quaternion& other) {
  // Every component reads the values from before the update, q *= q included.
  const Quaternion p = *this;
  const Quaternion q = other;
  // Order matters: since ToMatrix transposes, the matrix of p * q equals ToMatrix(q) *
  // ToMatrix(p). Nothing is rescaled here, so rounding drift stays until Normalize is called.
  w = p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z;
  x = p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y;
  y = p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x;
  z = p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w;
  return *this;
}

void Quaternion::Normalize() {
  const float length = std::sqrt(w * w + x * x + y * y + z * z);
  if (length == 0.0f) return;
  const float scale = 1.0f / length;
  w *= scale;
  x *= scale;
  y *= scale;
  z *= scale;
}

Quaternion& Quaternion::FromAxisAngle(Quaternion& out, Vector3& axis, float degrees) {
  out = Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
  const float half = degrees * HalfDegreesToRadians;
  axis.Normalize();
  const float sine = std::sin(half);
  out.x = sine * axis.x;
  out.y = sine * axis.y;
  out.z = sine * axis.z;
  out.w = std::cos(half);
  // With a zero axis only w is left, and this brings it to 1 or -1, which is no rotation.
  out.Normalize();
  return out;
}

void Quaternion::ToMatrix(const Quaternion& q, Matrix4x4& out) {
  const float w = q.w, x = q.x, y = q.y, z = q.z;
  float* m = out.m;
  m[0] = 1.0f - 2.0f * (y * y + z * z);
  // For 90 degrees about +z, w and z are about 0.707, so this is -1 where RotationZ has +1.
  m[1] = 2.0f * (x * y - w * z);
  m[2] = 2.0f * (x * z + w * y);
  m[3] = 0.0f;
  m[4] = 2.0f * (x * y + w * z);
  m[5] = 1.0f - 2.0f * (x * x + z * z);
  m[6] = 2.0f * (y * z - w * x);
  m[7] = 0.0f;
  m[8] = 2.0f * (x * z - w * y);
  m[9] = 2.0f * (y * z + w * x);
  m[10] = 1.0f - 2.0f * (x * x + y * y);
  m[11] = 0.0f;
  m[12] = 0.0f;
  m[13] = 0.0f;
  m[14] = 0.0f;
  m[15] = 1.0f;
}

}  // namespace Math
