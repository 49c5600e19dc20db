#pragma once

#include <cmath>

#include "Math_Geometry2D.h"

namespace Core {
class File;
}

namespace Math {

// A 2D direction or displacement in single precision.
class Vector2D {
 public:
  Vector2D() = default;
  Vector2D(float x, float y) : x(x), y(y) {}

  bool operator==(const Vector2D& other) const { return x == other.x && y == other.y; }
  bool operator!=(const Vector2D& other) const { return !(*this == other); }

  Vector2D operator-() const { return Vector2D(-x, -y); }
  Vector2D operator*(float s) const { return Vector2D(x * s, y * s); }
  Vector2D& operator+=(const Vector2D& other) {
    x += other.x;
    y += other.y;
    return *this;
  }
  Vector2D& operator-=(const Vector2D& other) {
    x -= other.x;
    y -= other.y;
    return *this;
  }
  Vector2D& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }

  void SetZero() { x = y = 0.0f; }
  float Dot(const Vector2D& other) const { return x * other.x + y * other.y; }
  float Length() const { return std::sqrt(x * x + y * y); }
  // Leaves vectors shorter than GeometryTolerance as they are.
  void Normalize() {
    const float length = Length();
    if (length > -GeometryTolerance && length < GeometryTolerance) return;
    x /= length;
    y /= length;
  }

  void Save(Core::File& file) const;
  void Load(Core::File& file);

  float x = 0.0f;
  float y = 0.0f;
};

inline Vector2D operator+(const Vector2D& a, const Vector2D& b) { return Vector2D(a.x + b.x, a.y + b.y); }
inline Vector2D operator-(const Vector2D& a, const Vector2D& b) { return Vector2D(a.x - b.x, a.y - b.y); }
inline Vector2D operator*(float s, const Vector2D& v) { return v * s; }
// No test for 0: the caller knows its divisor.
inline Vector2D operator/(const Vector2D& v, float s) { return Vector2D(v.x / s, v.y / s); }

inline float Dot(const Vector2D& a, const Vector2D& b) { return a.Dot(b); }
// a.x b.y - a.y b.x: positive when b turns counter-clockwise from a.
inline float Cross(const Vector2D& a, const Vector2D& b) { return a.x * b.y - a.y * b.x; }

// Unlike Normalize, only an exactly zero vector is passed through (as zero).
inline Vector2D Normalized(const Vector2D& v) {
  const float length = v.Length();
  if (length == 0.0f) return Vector2D();
  return v / length;
}

// Direction of a unit vector in degrees, [0, 360) counter-clockwise from +x.
float GetAngleDegrees(const Vector2D& unit);

// target - tolerance <= value <= target + tolerance, both ends included.
inline bool IsWithinTolerance(float value, float target, float tolerance) {
  return target - tolerance <= value && value <= target + tolerance;
}

Core::File& operator<<(Core::File& file, const Vector2D& v);
Core::File& operator>>(Core::File& file, Vector2D& v);

}  // namespace Math
