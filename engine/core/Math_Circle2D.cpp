/*
 * Classifies how two circles lie to each other and finds the points they share. Containment and
 * identity are decided first from the centre distance and radii, then touching, separation and
 * crossing. Segment tests are handed to LineSegment2D, and Save and Load share one field order,
 * centre then radius.
 */
#include "Math_Circle2D.h"

#include <cmath>

#include "Core_File.h"
#include "Math_Geometry2D.h"
#include "Math_LineSegment2D.h"

namespace Math {

namespace C = Classification;

LuaScript* Circle2D::GetScript() { return nullptr; }

int Circle2D::VovoToLua(lua_State* L) { return PushGeometryToLua(L, this, "Circle2D"); }

int Circle2D::ClassifyToCircle(const Circle2D& other, Point2D out[2]) const {
  const float r1 = radius;
  const float r2 = other.radius;
  const Vector2D between(other.center.x - center.x, other.center.y - center.y);
  const float dist = between.Length();
  if (r2 + dist < r1) return C::OtherCircleInside;
  if (dist + r1 < r2) return C::Inside;
  if (center == other.center && r1 == r2) return C::Overlapping;

  // Foot of the common chord on the line of centres, x along it from this centre.
  const float distSquared = dist * dist;
  // Concentric circles have returned above, which keeps a zero distance out of this division.
  // Radii 5 and 3 at distance 4 give x = 4 and later h = 3, so the points lie 3 either side of the
  // foot.
  const float x = (distSquared + r1 * r1 - r2 * r2) / (2.0f * dist);
  Vector2D n = between;
  n.Normalize();
  const Point2D foot = center + n * x;
  const float difference = r1 - r2;
  // Squaring drops the sign of the difference, so it doesn't matter which circle is the larger.
  if (distSquared == difference * difference) {
    out[0] = foot;
    return C::TouchingInside;
  }
  const float sum = r1 + r2;
  if (distSquared > sum * sum) return C::Apart;
  if (distSquared == sum * sum) {
    out[0] = foot;
    return C::TouchingOutside;
  }
  const float h = std::sqrt(r1 * r1 - x * x);
  Vector2D across(-between.y, between.x);
  across.Normalize();
  out[0] = foot + across * h;
  out[1] = foot + across * -h;
  return C::TwoPoints;
}

int Circle2D::ClassifyToLineSegment(const LineSegment2D& segment, Point2D out[2]) const {
  return segment.ClassifyToCircle(*this, out);
}

void Circle2D::Save(Core::File& file) const {
  center.Save(file);
  file.WriteValue(radius);
}

void Circle2D::Load(Core::File& file) {
  center.Load(file);
  file.ReadValue(radius);
}

}  // namespace Math
