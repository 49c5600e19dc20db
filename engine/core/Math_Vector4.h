#pragma once

namespace Math {

// Four floats: a plane equation (a, b, c, d) or a homogeneous point.
class Vector4 {
 public:
  Vector4() = default;
  Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

  bool operator==(const Vector4& other) const {
    return x == other.x && y == other.y && z == other.z && w == other.w;
  }
  bool operator!=(const Vector4& other) const { return !(*this == other); }

  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;
};

}  // namespace Math
