/*
 * Measures a point against circles, lines and rays, and stores it as x then y. The line and ray
 * overloads share a helper that catches a zero direction before the general projection divides by
 * its squared length.
 */
#include "Math_Point2D.h"

#include "Core_File.h"
#include "Math_Circle2D.h"
#include "Math_Geometry2D.h"
#include "Math_Line2D.h"
#include "Math_Ray2D.h"

namespace Math {

namespace {

float MeasureToLine(const Point2D& point, const Point2D& linePoint, const Vector2D& dir, Point2D& foot) {
  const float lengthSquared = dir.Dot(dir);
  // Here foot is an input: the caller's value is the point measured to.
  if (lengthSquared == 0.0f) return point.DistanceTo(foot);
  return point.DistanceToLine(linePoint, dir, foot);
}

}  // namespace

int Point2D::ClassifyToCircle(const Circle2D& circle) const {
  const float distance = DistanceTo(circle.center);
  if (circle.radius < distance) return Classification::Apart;
  if (circle.radius > distance) return Classification::Inside;
  return Classification::MeetInPoint;
}

float Point2D::DistanceToLine(const Point2D& linePoint, const Vector2D& dir, Point2D& foot) const {
  const Vector2D toPoint(x - linePoint.x, y - linePoint.y);
  // Dividing by the squared length lets dir have any nonzero length. For (3, 4) and dir (2, 0)
  // through the origin, t is 6 / 4 = 1.5 and foot is (3, 0).
  const float t = dir.Dot(toPoint) / dir.Dot(dir);
  foot = linePoint + dir * t;
  return DistanceTo(foot);
}

float Point2D::DistanceToLine(const Line2D& line, Point2D& foot) const {
  return MeasureToLine(*this, line.point, line.direction, foot);
}

// t is not clamped, so foot can lie behind the ray's origin.
float Point2D::DistanceToLine(const Ray2D& ray, Point2D& foot) const {
  return MeasureToLine(*this, ray.origin, ray.direction, foot);
}

void Point2D::Save(Core::File& file) const {
  file.WriteValue(x);
  file.WriteValue(y);
}

void Point2D::Load(Core::File& file) {
  file.ReadValue(x);
  file.ReadValue(y);
}

Core::File& operator<<(Core::File& file, const Point2D& p) {
  p.Save(file);
  return file;
}

Core::File& operator>>(Core::File& file, Point2D& p) {
  p.Load(file);
  return file;
}

}  // namespace Math
