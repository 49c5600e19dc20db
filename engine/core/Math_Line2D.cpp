/*
 * Tests an infinite line against lines, rays and circles by solving for the parameter of the
 * common point, which PointAt turns into coordinates. Near-zero cross products count as parallel
 * and are settled before any division. Output points are written only when the result reports a
 * hit.
 */
#include "Math_Line2D.h"

#include <cmath>

#include "Math_Circle2D.h"
#include "Math_Geometry2D.h"
#include "Math_Ray2D.h"

namespace Math {

namespace C = Classification;
using Detail::IsParallelCross;

LuaScript* Line2D::GetScript() { return nullptr; }

int Line2D::VovoToLua(lua_State* L) { return PushGeometryToLua(L, this, "Line2D"); }

int Line2D::ClassifyToLine(const Line2D& other, Point2D& hit) const {
  const Vector2D between(other.point.x - point.x, other.point.y - point.y);
  const float c = Cross(direction, other.direction);
  if (IsParallelCross(c)) return Cross(between, direction) == 0.0f ? C::Overlapping : C::ParallelApart;
  // For a line from (0, 0) along (2, 0) and another from (3, -1) along (0, 1), the quotient is 3 /
  // 2 = 1.5 and the hit (3, 0).
  hit = PointAt(Cross(between, other.direction) / c);
  return C::MeetInPoint;
}

int Line2D::ClassifyToRay(const Ray2D& ray, Point2D& hit) const {
  const Vector2D between(ray.origin.x - point.x, ray.origin.y - point.y);
  const float c = Cross(direction, ray.direction);
  if (IsParallelCross(c)) return Cross(between, direction) == 0.0f ? C::Overlapping : C::ParallelApart;
  const float s = Cross(between, direction) / c;
  // Only the ray has a start, so only its parameter is checked; negative means the crossing lies
  // behind the origin.
  if (s < 0.0f) return C::NoIntersection;
  hit = ray.PointAt(s);
  return C::MeetInPoint;
}

int Line2D::ClassifyToCircle(const Circle2D& circle, Point2D out[2]) const {
  const Detail::CircleQuadratic q = Detail::SolveAgainstCircle(point, direction, circle);
  if (q.discriminant < 0.0f) return C::NoIntersection;
  if (q.discriminant == 0.0f) {
    out[0] = PointAt(q.Tangent());
    return C::Tangent;
  }
  out[0] = PointAt(q.Near());
  out[1] = PointAt(q.Far());
  return C::MeetInPoint;
}

bool Line2D::Tangent(const Circle2D& circle, Point2D& tangentPoint) const {
  const Detail::CircleQuadratic q = Detail::SolveAgainstCircle(point, direction, circle);
  // Accepts a slight miss or crossing, where ClassifyToCircle wants exactly 0. The discriminant
  // grows with the squared direction length, so longer directions narrow this tolerance.
  if (std::fabs(q.discriminant) > GeometryTolerance) return false;
  tangentPoint = PointAt(q.Tangent());
  return true;
}

bool Line2D::Perpendicular(const Line2D& other) const {
  // The directions are not made unit, so their lengths scale the value compared here and in
  // Parallel.
  return std::fabs(direction.Dot(other.direction)) <= GeometryTolerance;
}

bool Line2D::Parallel(const Line2D& other) const {
  return std::fabs(Cross(direction, other.direction)) <= GeometryTolerance;
}

float Line2D::AngleBetween(const Line2D& other) const {
  return Detail::AngleBetweenDegrees(direction, other.direction);
}

}  // namespace Math
