#pragma once

#include "Math_Vector2D.h"

namespace Core {
class File;
}

namespace Math {

class Circle2D;
class Line2D;
class Ray2D;

// A 2D position in single precision. A point minus a point is again a point
// (the difference keeps the point type); a point plus a vector is a point.
class Point2D {
 public:
  Point2D() = default;
  Point2D(float x, float y) : x(x), y(y) {}
  Point2D(const Point2D&) = default;
  Point2D& operator=(const Point2D&) = default;
  ~Point2D() = default;

  // Exact comparison of both coordinates.
  bool operator==(const Point2D& other) const { return x == other.x && y == other.y; }
  bool operator!=(const Point2D& other) const { return !(*this == other); }

  Point2D operator-(const Point2D& other) const { return Point2D(x - other.x, y - other.y); }
  Point2D& operator-=(const Point2D& other) {
    x -= other.x;
    y -= other.y;
    return *this;
  }
  Point2D operator+(const Vector2D& v) const { return Point2D(x + v.x, y + v.y); }
  Point2D& operator+=(const Vector2D& v) {
    x += v.x;
    y += v.y;
    return *this;
  }
  Point2D operator+(const Point2D& other) const { return Point2D(x + other.x, y + other.y); }
  Point2D operator*(float s) const { return Point2D(x * s, y * s); }

  float DistanceTo(const Point2D& other) const { return Vector2D(other.x - x, other.y - y).Length(); }
  // 2 outside, 3 inside, 0 exactly on the circle.
  int ClassifyToCircle(const Circle2D& circle) const;
  // Distance to the line through `linePoint` along `dir`; `foot` receives the
  // projection. `dir` must not be zero.
  float DistanceToLine(const Point2D& linePoint, const Vector2D& dir, Point2D& foot) const;
  // As above; a zero direction leaves `foot` as the caller set it and measures to it.
  float DistanceToLine(const Line2D& line, Point2D& foot) const;
  float DistanceToLine(const Ray2D& ray, Point2D& foot) const;

  void Save(Core::File& file) const;
  void Load(Core::File& file);

  float x = 0.0f;
  float y = 0.0f;
};

inline Point2D operator*(float s, const Point2D& p) { return p * s; }

Core::File& operator<<(Core::File& file, const Point2D& p);
Core::File& operator>>(Core::File& file, Point2D& p);

}  // namespace Math
