/*
 * Holds the arithmetic shared by the 2D line, segment and circle tests: the circle quadratic,
 * positions along a direction and clamped angles, plus the push to Lua.
 */
#include "Math_Geometry2D.h"

#include <algorithm>
#include <cmath>

#include "Core_ScriptPush.h"
#include "Math_Angles.h"
#include "Math_Circle2D.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"

namespace Math {

namespace Detail {

// Near and Far need a discriminant of at least 0 and a nonzero a. As a is a squared length, Near
// is never the larger.
float CircleQuadratic::Near() const { return (-b - std::sqrt(discriminant)) / (2.0f * a); }
float CircleQuadratic::Far() const { return (std::sqrt(discriminant) - b) / (2.0f * a); }
float CircleQuadratic::Tangent() const { return -b / (2.0f * a); }

CircleQuadratic SolveAgainstCircle(const Point2D& start, const Vector2D& dir, const Circle2D& circle) {
  const Vector2D fromCenter(start.x - circle.center.x, start.y - circle.center.y);
  CircleQuadratic q;
  q.a = dir.Dot(dir);
  q.b = 2.0f * dir.Dot(fromCenter);
  const float k = fromCenter.Dot(fromCenter) - circle.radius * circle.radius;
  // From (-5, 0) along (10, 0) against radius 3 at the origin: a = 100, b = -100, k = 16,
  // discriminant 3600, so the roots are 0.2 and 0.8.
  q.discriminant = q.b * q.b - 4.0f * q.a * k;
  return q;
}

float ParameterAlong(const Vector2D& offset, const Vector2D& dir) {
  if (std::fabs(dir.x) >= GeometryTolerance) return offset.x / dir.x;
  return offset.y / dir.y;
}

float ClampedAcos(float cosine) {
  // Must precede the clamp, which would turn NaN into -1 and so into a half turn.
  if (std::isnan(cosine)) return 0.0f;
  return std::acos(std::min(1.0f, std::max(-1.0f, cosine)));
}

float AngleBetweenDegrees(const Vector2D& d1, const Vector2D& d2) {
  const Vector2D u1 = Normalized(d1);
  const Vector2D u2 = Normalized(d2);
  return ClampedAcos(u1.Dot(u2) / (u1.Length() * u2.Length())) * RadiansToDegrees;
}

}  // namespace Detail

int PushGeometryToLua(lua_State* L, void* address, const char* scriptName) {
  return Core::PushToScript(L, address, scriptName);
}

}  // namespace Math
