#pragma once

#include "Math_Point2D.h"
#include "Math_Vector2D.h"

struct lua_State;
class LuaScript;

namespace Math {

class Circle2D;
class Ray2D;

// The infinite line point + t direction.
class Line2D {
 public:
  Line2D() = default;
  Line2D(const Point2D& point, const Vector2D& direction) : point(point), direction(direction) {}
  Line2D(const Line2D&) = default;
  Line2D& operator=(const Line2D&) = default;

  virtual LuaScript* GetScript();
  virtual int VovoToLua(lua_State* L);
  virtual ~Line2D() = default;

  // 0 (hit), 19 or 20.
  int ClassifyToLine(const Line2D& other, Point2D& hit) const;
  // 0 (hit on the ray), 1, 19 or 20.
  int ClassifyToRay(const Ray2D& ray, Point2D& hit) const;
  // 0 (two points), 1 or 13 (one point).
  int ClassifyToCircle(const Circle2D& circle, Point2D out[2]) const;
  bool Tangent(const Circle2D& circle, Point2D& point) const;

  bool Perpendicular(const Line2D& other) const;
  bool Parallel(const Line2D& other) const;
  // Degrees.
  float AngleBetween(const Line2D& other) const;

  Point2D PointAt(float t) const { return point + direction * t; }

  Point2D point;
  Vector2D direction;
};

}  // namespace Math
