/*
 * Tests a segment against segments, rays, lines and circles, working with parameters that run from
 * 0 at pointA to 1 at pointB. Each linear test first takes the cross product of the directions: a
 * clear value leads to a single crossing, a near-zero one to the parallel and collinear cases.
 * Outputs are written only for the result they belong to, so callers must look at the returned
 * code before reading them.
 */
#include "Math_LineSegment2D.h"

#include <cmath>

#include "Core_File.h"
#include "Math_Circle2D.h"
#include "Math_Geometry2D.h"
#include "Math_Line2D.h"
#include "Math_Ray2D.h"

namespace Math {

namespace C = Classification;
using Detail::IsParallelCross;
using Detail::IsUnitInterval;
using Detail::ParameterAlong;

namespace {

Vector2D Offset(const Point2D& from, const Point2D& to) { return Vector2D(to.x - from.x, to.y - from.y); }

// Two segments already known to lie on one line: the shorter one's end points
// (this one's when it is not longer) are placed along the longer one. When
// only one end lies on the longer segment, the overlap runs from that end to
// the longer segment's end point inside the shorter one, in the shorter one's
// direction.
int ClassifyCollinear(const LineSegment2D& self, const LineSegment2D& other, LineSegment2D* overlap) {
  // Equal lengths pick self, which fixes whose direction the overlap takes.
  const bool selfIsShorter = self.GetDirection().Length() <= other.GetDirection().Length();
  const LineSegment2D& shorter = selfIsShorter ? self : other;
  const LineSegment2D& longer = selfIsShorter ? other : self;
  const Vector2D along = longer.GetDirection();
  const float a = ParameterAlong(Offset(longer.pointA, shorter.pointA), along);
  const float b = ParameterAlong(Offset(longer.pointA, shorter.pointB), along);
  const bool aInside = IsUnitInterval(a);
  const bool bInside = IsUnitInterval(b);
  // The shorter segment can't span the longer one, so with neither end inside there is no overlap.
  if (!aInside && !bInside) return C::CollinearApart;
  if (!overlap) return C::Overlapping;
  if (aInside && bInside) {
    *overlap = shorter;
    return C::Overlapping;
  }
  // With the longer from (0, 0) to (10, 0) and the shorter from (8, 0) to (12, 0), a = 0.8 and b =
  // 1.2, so the overlap is (8, 0) to (10, 0). Segments that merely share an end point also arrive
  // here and yield an overlap of zero length.
  const float outside = aInside ? b : a;
  const Point2D& longerEnd = outside < 0.0f ? longer.pointA : longer.pointB;
  *overlap = aInside ? LineSegment2D(shorter.pointA, longerEnd) : LineSegment2D(longerEnd, shorter.pointB);
  return C::Overlapping;
}

// Crossing of two non-parallel segments: 0 with the hit, or 1.
int ClassifyCrossing(const LineSegment2D& self, const LineSegment2D& other, float c, Point2D* hit) {
  const Vector2D between = Offset(self.pointA, other.pointA);
  // t runs along self and s along other, and both must lie in 0 to 1, ends included. c has to be
  // self's direction crossed with other's, in that order, or the signs flip. Segments (0, 0)-(4,
  // 0) and (1, -1)-(1, 3) give t = s = 0.25 and the hit (1, 0).
  const float t = Cross(between, other.GetDirection()) / c;
  const float s = Cross(between, self.GetDirection()) / c;
  if (!IsUnitInterval(t) || !IsUnitInterval(s)) return C::NoIntersection;
  if (hit) *hit = self.PointAt(t);
  return C::MeetInPoint;
}

}  // namespace

LuaScript* LineSegment2D::GetScript() { return nullptr; }

int LineSegment2D::VovoToLua(lua_State* L) { return PushGeometryToLua(L, this, "LineSegment2D"); }

int LineSegment2D::ClassifyToLineSegment(const LineSegment2D& other, Point2D& hit, LineSegment2D& overlap) const {
  const Vector2D d1 = GetDirection();
  const float c = Cross(d1, other.GetDirection());
  if (!IsParallelCross(c)) return ClassifyCrossing(*this, other, c, &hit);
  // A start up to one unit of cross product off this line still counts as on it.
  const float w = Cross(Offset(pointA, other.pointA), d1);
  // w is the distance from this line times this segment's length, so at length 10 a start up to
  // 0.1 away passes.
  if (w < -1.0f || w > 1.0f) return C::ParallelApart;
  return ClassifyCollinear(*this, other, &overlap);
}

int ClassifyLineSegments(const LineSegment2D& a, const LineSegment2D& b) {
  const Vector2D d1 = a.GetDirection();
  const float c = Cross(d1, b.GetDirection());
  if (!IsParallelCross(c)) return ClassifyCrossing(a, b, c, nullptr);
  // Exact here, so a pair slightly off one line can be ParallelApart while the member function
  // reports Overlapping.
  if (Cross(Offset(a.pointA, b.pointA), d1) != 0.0f) return C::ParallelApart;
  return ClassifyCollinear(a, b, nullptr);
}

int LineSegment2D::ClassifyToRay(const Ray2D& ray, Point2D& hit, LineSegment2D& overlap) const {
  const Vector2D d1 = GetDirection();
  const Vector2D between = Offset(pointA, ray.origin);
  const float c = Cross(d1, ray.direction);
  if (!IsParallelCross(c)) {
    const float t = Cross(between, ray.direction) / c;
    const float s = Cross(between, d1) / c;
    // The segment is bounded at both ends, the ray only at its origin, so s has no upper limit.
    if (!IsUnitInterval(t) || s < 0.0f) return C::NoIntersection;
    hit = PointAt(t);
    return C::MeetInPoint;
  }
  if (Cross(between, d1) != 0.0f) return C::ParallelApart;

  // Collinear: where the end points lie along the ray.
  const float a = ParameterAlong(Offset(ray.origin, pointA), ray.direction);
  // Both are multiples of the ray's direction, and negative means behind the origin. With a = 3
  // and b = -2 the overlap runs from pointA to the origin.
  const float b = ParameterAlong(Offset(ray.origin, pointB), ray.direction);
  if (a > 0.0f) {
    overlap = b >= 0.0f ? *this : LineSegment2D(pointA, ray.origin);
    return C::Overlapping;
  }
  if (b > 0.0f) {
    // Here a is 0 or less, so the covered part lies between pointB and the origin. It is stored
    // starting at pointB, against the segment's own direction.
    overlap = LineSegment2D(pointB, ray.origin);
    return C::Overlapping;
  }
  // Neither end is ahead of the origin any more, so a zero means the segment only touches the ray
  // there.
  if (a == 0.0f) {
    hit = pointA;
    return C::MeetInPoint;
  }
  if (b == 0.0f) {
    hit = pointB;
    return C::MeetInPoint;
  }
  return C::CollinearApart;
}

int LineSegment2D::ClassifyToLine(const Line2D& line, Point2D& hit) const {
  const Vector2D d1 = GetDirection();
  const Vector2D between = Offset(pointA, line.point);
  const float c = Cross(d1, line.direction);
  if (!IsParallelCross(c)) {
    const float t = Cross(between, line.direction) / c;
    if (!IsUnitInterval(t)) return C::NoIntersection;
    hit = PointAt(t);
    return C::MeetInPoint;
  }
  // Overlapping means the whole segment lies on the line; hit stays untouched.
  return Cross(between, d1) == 0.0f ? C::Overlapping : C::ParallelApart;
}

int LineSegment2D::ClassifyToCircle(const Circle2D& circle, Point2D out[2]) const {
  const Detail::CircleQuadratic q = Detail::SolveAgainstCircle(pointA, GetDirection(), circle);
  if (q.discriminant < 0.0f) return C::NoIntersection;
  if (q.discriminant == 0.0f) {
    const float t = q.Tangent();
    // The infinite line touches the circle, but at a point beyond the segment's ends.
    if (!IsUnitInterval(t)) return C::NoIntersection;
    out[0] = PointAt(t);
    return C::Tangent;
  }
  const float t1 = q.Near();
  const float t2 = q.Far();
  if (IsUnitInterval(t1)) {
    out[0] = PointAt(t1);
    if (!IsUnitInterval(t2)) return C::OnePoint;
    out[1] = PointAt(t2);
    return C::TwoPoints;
  }
  // A segment wholly inside the circle ends here too: (-1, 0)-(1, 0) in radius 5 around the origin
  // has parameters -2 and 3, both outside 0 to 1.
  if (!IsUnitInterval(t2)) return C::NoIntersection;
  out[0] = PointAt(t2);
  return C::OnePoint;
}

bool LineSegment2D::Tangent(const Circle2D& circle, Point2D& point) const {
  const Detail::CircleQuadratic q = Detail::SolveAgainstCircle(pointA, GetDirection(), circle);
  // Uses a tolerance where ClassifyToCircle requires exactly 0, so a segment can be tangent here
  // and be classified otherwise there.
  if (std::fabs(q.discriminant) > GeometryTolerance) return false;
  const float t = q.Tangent();
  if (!IsUnitInterval(t)) return false;
  point = PointAt(t);
  return true;
}

bool LineSegment2D::Perpendicular(const LineSegment2D& other) const {
  return std::fabs(GetDirection().Dot(other.GetDirection())) <= GeometryTolerance;
}

bool LineSegment2D::Parallel(const LineSegment2D& other) const {
  return std::fabs(Cross(GetDirection(), other.GetDirection())) <= GeometryTolerance;
}

bool LineSegment2D::Alligned(const LineSegment2D& other) const {
  // The direction test has a tolerance, but pointA of the other segment must give a cross product
  // of exactly 0.
  return Parallel(other) && Cross(GetDirection(), Offset(pointA, other.pointA)) == 0.0f;
}

float LineSegment2D::AngleBetween(const LineSegment2D& other) const {
  Vector2D u1 = GetDirection();
  Vector2D u2 = other.GetDirection();
  u1.Normalize();
  u2.Normalize();
  // Left in radians, unlike Line2D::AngleBetween; opposite directions give about 3.14.
  return Detail::ClampedAcos(u1.Dot(u2) / (u1.Length() * u2.Length()));
}

// Load reads the points back in this same order, A then B.
void LineSegment2D::Save(Core::File& file) const {
  pointA.Save(file);
  pointB.Save(file);
}

void LineSegment2D::Load(Core::File& file) {
  pointA.Load(file);
  pointB.Load(file);
}

}  // namespace Math
