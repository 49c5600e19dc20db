/*
 * Intersects a ray with other rays and with circles by solving for the parameter t along it and
 * rejecting negative values, which lie behind the origin. Accepted parameters become points
 * through PointAt.
 */
#include "Math_Ray2D.h"

#include <cmath>

#include "Math_Circle2D.h"
#include "Math_Geometry2D.h"
#include "Math_LineSegment2D.h"

namespace Math {

namespace C = Classification;
using Detail::IsParallelCross;
using Detail::ParameterAlong;

LuaScript* Ray2D::GetScript() { return nullptr; }

int Ray2D::VovoToLua(lua_State* L) { return PushGeometryToLua(L, this, "Ray2D"); }

// Only the output that belongs to the returned code is written; the others keep the caller's
// values.
int Ray2D::ClassifyToRay(const Ray2D& other, Point2D& hit, LineSegment2D& overlapSegment, Ray2D& overlapRay) const {
  const Vector2D between(other.origin.x - origin.x, other.origin.y - origin.y);
  const float c = Cross(direction, other.direction);
  if (!IsParallelCross(c)) {
    // From (0, 0) along +x against (3, -2) along +y, c is 1, t is 3 and s is 2, so they meet at
    // (3, 0). Both must be non-negative, as either ray could be crossed behind its origin.
    const float t = Cross(between, other.direction) / c;
    const float s = Cross(between, direction) / c;
    if (t < 0.0f || s < 0.0f) return C::NoIntersection;
    hit = PointAt(t);
    return C::MeetInPoint;
  }
  if (Cross(between, direction) != 0.0f) return C::ParallelApart;

  // Collinear: where each origin lies along the other ray.
  const float l = ParameterAlong(-between, other.direction);
  const float m = ParameterAlong(between, direction);
  const Ray2D* chosen = this;
  if (l <= 0.0f) {
    if (m <= 0.0f) {
      if (l == 0.0f) {
        hit = origin;
        return C::MeetInPoint;
      }
      if (m == 0.0f) {
        hit = other.origin;
        return C::MeetInPoint;
      }
      return C::CollinearApart;
    }
    // This origin is behind the other's while the other's is ahead, as with origins 0 and 5 both
    // facing +x, so the shared part starts at the other ray.
    chosen = &other;
  }
  if (direction.Dot(other.direction) == 1.0f) {
    overlapRay = *chosen;
    return C::SameRaysOverlap;
  }
  overlapSegment = LineSegment2D(origin, other.origin);
  return C::OppositeRaysOverlap;
}

int Ray2D::ClassifyToCircle(const Circle2D& circle, Point2D out[2]) const {
  const Detail::CircleQuadratic q = Detail::SolveAgainstCircle(origin, direction, circle);
  if (q.discriminant < 0.0f) return C::NoIntersection;
  if (q.discriminant == 0.0f) {
    // A grazing ray counts as one crossing point, not as a tangent.
    const float t = q.Tangent();
    if (t < 0.0f) return C::NoIntersection;
    out[0] = PointAt(t);
    return C::OnePoint;
  }
  const float t1 = q.Near();
  const float t2 = q.Far();
  if (t1 >= 0.0f) {
    out[0] = PointAt(t1);
    if (t2 < 0.0f) return C::OnePoint;
    out[1] = PointAt(t2);
    return C::TwoPoints;
  }
  // From here the near crossing is behind the origin. A ray starting at the centre of a circle of
  // radius 2 leaves only the far one, and out[1] stays untouched.
  if (t2 < 0.0f) return C::NoIntersection;
  out[0] = PointAt(t2);
  return C::OnePoint;
}

bool Ray2D::Tangent(const Circle2D& circle, Point2D& point) const {
  const Detail::CircleQuadratic q = Detail::SolveAgainstCircle(origin, direction, circle);
  // Uses a tolerance where ClassifyToCircle tests for exactly 0, so a ray accepted here may get
  // two points or none there.
  if (std::fabs(q.discriminant) > GeometryTolerance) return false;
  const float t = q.Tangent();
  if (t < 0.0f) return false;
  point = PointAt(t);
  return true;
}

bool Ray2D::Perpendicular(const Ray2D& other) const {
  return std::fabs(direction.Dot(other.direction)) <= GeometryTolerance;
}

bool Ray2D::Parallel(const Ray2D& other) const {
  // Opposite directions count as parallel too. The cross product grows with both lengths, so the
  // tolerance is a pure angle limit only for unit directions.
  return std::fabs(Cross(direction, other.direction)) <= GeometryTolerance;
}

float Ray2D::AngleBetween(const Ray2D& other) const {
  return Detail::AngleBetweenDegrees(direction, other.direction);
}

}  // namespace Math
