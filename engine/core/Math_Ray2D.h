#pragma once

#include <cmath>

#include "Math_Geometry2D.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"

struct lua_State;
class LuaScript;

namespace Math {

class Circle2D;
class LineSegment2D;

// A half-line origin + t direction, t >= 0.
class Ray2D {
 public:
  Ray2D() = default;
  // The direction is made unit length only when neither component is within
  // GeometryTolerance of 0: an axis-parallel direction is kept as given.
  Ray2D(const Point2D& origin, const Vector2D& direction) : origin(origin), direction(direction) {
    if (std::fabs(direction.x) >= GeometryTolerance && std::fabs(direction.y) >= GeometryTolerance) {
      this->direction.Normalize();
    }
  }
  Ray2D(const Ray2D&) = default;
  Ray2D& operator=(const Ray2D&) = default;

  virtual LuaScript* GetScript();
  virtual int VovoToLua(lua_State* L);
  virtual ~Ray2D() = default;

  // 0 (hit), 1, 20, 21, 22 (overlapSegment) or 23 (overlapRay).
  int ClassifyToRay(const Ray2D& other, Point2D& hit, LineSegment2D& overlapSegment, Ray2D& overlapRay) const;
  // 1, 14 or 15; points in order along the ray.
  int ClassifyToCircle(const Circle2D& circle, Point2D out[2]) const;
  bool Tangent(const Circle2D& circle, Point2D& point) const;

  bool Perpendicular(const Ray2D& other) const;
  bool Parallel(const Ray2D& other) const;
  // Degrees.
  float AngleBetween(const Ray2D& other) const;

  Point2D PointAt(float t) const { return origin + direction * t; }

  Point2D origin;
  Vector2D direction;
};

}  // namespace Math
