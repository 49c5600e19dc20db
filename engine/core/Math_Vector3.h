#pragma once

namespace Math {

class Plane;

// A 3D point or direction in single precision. Every position in the scene
// graph carries one, even though the game itself is flat.
class Vector3 {
 public:
  Vector3() = default;
  Vector3(float x, float y, float z) : x(x), y(y), z(z) {}

  bool operator==(const Vector3& other) const { return x == other.x && y == other.y && z == other.z; }
  bool operator!=(const Vector3& other) const { return !(*this == other); }

  Vector3 operator-(const Vector3& other) const { return Vector3(x - other.x, y - other.y, z - other.z); }
  Vector3& operator+=(const Vector3& other) {
    x += other.x;
    y += other.y;
    z += other.z;
    return *this;
  }
  Vector3 operator*(float s) const { return Vector3(x * s, y * s, z * s); }

  float Length() const;
  // A vector of length exactly 0 is left as it is.
  void Normalize();

  // 0 on the plane (within 0.05 of its stored point) or exactly in it,
  // 8 in front of it (the normal's side), 9 behind it.
  int ClassifyToPlane(const Plane& plane) const;
  // Whether ClassifyToPlane would answer "behind"; the distance to the
  // stored point, a square root, is only taken for a point on the back side.
  bool IsBehindPlane(const Plane& plane) const;

  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

inline float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3 Cross(const Vector3& a, const Vector3& b) {
  return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

}  // namespace Math
