#pragma once

#include "Math_Point2D.h"
#include "Math_Vector2D.h"

struct lua_State;
class LuaScript;

namespace Core {
class File;
}

namespace Math {

class Circle2D;
class Line2D;
class Ray2D;

// The segment from pointA (t = 0) to pointB (t = 1).
class LineSegment2D {
 public:
  LineSegment2D() = default;
  LineSegment2D(const Point2D& pointA, const Point2D& pointB) : pointA(pointA), pointB(pointB) {}
  LineSegment2D(const LineSegment2D&) = default;
  LineSegment2D& operator=(const LineSegment2D&) = default;

  virtual LuaScript* GetScript();
  virtual int VovoToLua(lua_State* L);
  virtual ~LineSegment2D() = default;

  // 0 (hit), 1, 19 (overlap), 20 or 21. Starts within 1 unit of this line
  // across count as collinear here (ClassifyLineSegments wants exactly 0).
  int ClassifyToLineSegment(const LineSegment2D& other, Point2D& hit, LineSegment2D& overlap) const;
  // 0 (hit), 1, 19 (overlap), 20 or 21.
  int ClassifyToRay(const Ray2D& ray, Point2D& hit, LineSegment2D& overlap) const;
  // 0 (hit), 1, 19 or 20.
  int ClassifyToLine(const Line2D& line, Point2D& hit) const;
  // 1, 13, 14 or 15; points in order from A to B.
  int ClassifyToCircle(const Circle2D& circle, Point2D out[2]) const;
  bool Tangent(const Circle2D& circle, Point2D& point) const;

  bool Perpendicular(const LineSegment2D& other) const;
  bool Parallel(const LineSegment2D& other) const;
  // Parallel and on one line.
  bool Alligned(const LineSegment2D& other) const;
  // Radians.
  float AngleBetween(const LineSegment2D& other) const;

  Vector2D GetDirection() const { return Vector2D(pointB.x - pointA.x, pointB.y - pointA.y); }
  Point2D PointAt(float t) const { return pointA + GetDirection() * t; }

  void Save(Core::File& file) const;
  void Load(Core::File& file);

  Point2D pointA;
  Point2D pointB;
};

// The codes of LineSegment2D::ClassifyToLineSegment without its outputs,
// taking only exactly collinear segments as collinear.
int ClassifyLineSegments(const LineSegment2D& a, const LineSegment2D& b);

}  // namespace Math
