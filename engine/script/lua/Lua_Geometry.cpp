/*
 * Binds four 2D shapes to Lua through tables of script names and functions, which the registrars
 * at the end pass on during static initialization. A bound function gets the shape's address apart
 * from the Lua stack, reads its arguments, runs a Math test or touches a member, pushes the
 * results and answers how many it pushed. Tests between two classes are often written on one of
 * them only, and the other's method calls it with the roles swapped. Output points start at (0, 0)
 * and are pushed whatever the test's code, so the number of results never depends on the outcome.
 */
#include <iterator>
#include <lua.hpp>
#include <type_traits>

#include "Lua_Dispatch.h"
#include "Lua_Values.h"
#include "Math_Circle2D.h"
#include "Math_Line2D.h"
#include "Math_LineSegment2D.h"
#include "Math_Ray2D.h"

// The script methods of the four 2D shapes. A method takes its argument at
// position 1 and answers nothing without it; a shape argument must be a
// userdata of its class. Points and vectors are value tables, and the overlaps
// a test writes are new shapes the script owns.
namespace {

using Math::Circle2D;
using Math::Line2D;
using Math::LineSegment2D;
using Math::Point2D;
using Math::Ray2D;
using Math::Vector2D;

// One constant per class serves registration, argument checks and the pushing of new shapes, so
// the three cannot drift apart.
constexpr const char* RayName = "Ray2D";
constexpr const char* SegmentName = "LineSegment2D";
constexpr const char* LineName = "Line2D";
constexpr const char* CircleName = "Circle2D";

template <typename Shape>
constexpr const char* NameOf() {
  if constexpr (std::is_same_v<Shape, Ray2D>) return RayName;
  if constexpr (std::is_same_v<Shape, LineSegment2D>) return SegmentName;
  if constexpr (std::is_same_v<Shape, Line2D>) return LineName;
  // Every type not matched above ends here, so a fifth shape used with the templates below needs
  // its own branch, or its arguments would be checked under the circle's name.
  return CircleName;
}

// Counts stack positions, not useful values: an explicit nil is an argument. SetOrigin() changes
// nothing, while SetOrigin(nil) goes on to ToPoint2D, which turns any non-table into (0, 0).
bool HasArgument(lua_State* L) { return lua_gettop(L) >= 1; }

// VovoPoint2D answers the table's stack position, not a count of results, so its answer is
// dropped. With one argument and a code already on the stack it would be 3, and returning that
// would hand Lua the wrong number of results.
int PushPoint(lua_State* L, const Point2D& point) {
  Lua::VovoPoint2D(L, point);
  return 1;
}

int PushVector(lua_State* L, const Vector2D& vector) {
  Lua::VovoVector2D(L, vector.x, vector.y);
  return 1;
}

// The members every shape reads and writes as a value table.
template <typename Shape, Point2D Shape::*Member>
int GetPointMember(void* address, lua_State* L) {
  // The member is a template parameter, so each instantiation is a plain function that fits a
  // method table. The script gets a copy: changing X in the table leaves the shape alone until the
  // setter is called.
  return PushPoint(L, Lua::Self<Shape>(address).*Member);
}

template <typename Shape, Point2D Shape::*Member>
int SetPointMember(void* address, lua_State* L) {
  // A table with a missing or non-number field raises its error inside ToPoint2D, before the
  // assignment, so the member keeps its old value.
  if (HasArgument(L)) Lua::Self<Shape>(address).*Member = Lua::ToPoint2D(L, 1);
  return 0;
}

template <typename Shape, Vector2D Shape::*Member>
int GetVectorMember(void* address, lua_State* L) {
  return PushVector(L, Lua::Self<Shape>(address).*Member);
}

// Stored as given: a script's direction is not normalized.
template <typename Shape, Vector2D Shape::*Member>
int SetVectorMember(void* address, lua_State* L) {
  if (HasArgument(L)) Lua::Self<Shape>(address).*Member = Lua::ToVector2D(L, 1);
  return 0;
}

// Perpendicular, Parallel, Alligned: one shape of the same class, a boolean.
template <typename Shape, bool (Shape::*Test)(const Shape&) const>
int DirectionTest(void* address, lua_State* L) {
  if (!HasArgument(L)) return 0;
  lua_pushboolean(L, (Lua::Self<Shape>(address).*Test)(Lua::CheckObject<Shape>(L, 1, NameOf<Shape>())));
  return 1;
}

template <typename Shape>
int AngleBetween(void* address, lua_State* L) {
  if (!HasArgument(L)) return 0;
  // The angle is passed on in whatever unit the Math method answers, with no conversion here.
  lua_pushnumber(L, Lua::Self<Shape>(address).AngleBetween(Lua::CheckObject<Shape>(L, 1, NameOf<Shape>())));
  return 1;
}

// Tests against a circle: the code and both output points.
int PushCodeAndTwoPoints(lua_State* L, int code, const Point2D out[2]) {
  // The pushing order is the order in which the script receives the results. Lua takes the top
  // three values, so the argument still lying at position 1 is not returned.
  lua_pushinteger(L, code);
  PushPoint(L, out[0]);
  PushPoint(L, out[1]);
  return 3;
}

template <typename Shape>
int ClassifyToCircle(void* address, lua_State* L) {
  if (!HasArgument(L)) return 0;
  // A point the test does not write reaches the script as (0, 0), which looks the same as a real
  // point at the origin.
  Point2D out[2] = {Point2D(0.0f, 0.0f), Point2D(0.0f, 0.0f)};
  const int code = Lua::Self<Shape>(address).ClassifyToCircle(Lua::CheckObject<Circle2D>(L, 1, CircleName), out);
  return PushCodeAndTwoPoints(L, code, out);
}

template <typename Shape>
int Tangent(void* address, lua_State* L) {
  if (!HasArgument(L)) return 0;
  Point2D point(0.0f, 0.0f);
  // The test fills `point` as it runs, so it has to come before the push of the point, just as the
  // boolean comes first among the results.
  lua_pushboolean(L, Lua::Self<Shape>(address).Tangent(Lua::CheckObject<Circle2D>(L, 1, CircleName), point));
  PushPoint(L, point);
  return 2;
}

int PushCodeAndPoint(lua_State* L, int code, const Point2D& point) {
  lua_pushinteger(L, code);
  PushPoint(L, point);
  return 2;
}

int PushCodePointAndOverlap(lua_State* L, int code, const Point2D& point, const LineSegment2D& overlap) {
  PushCodeAndPoint(L, code, point);
  // Pushed whatever the code says, so the script receives a segment of its own even when the test
  // wrote none.
  Lua::PushCopy(L, overlap, SegmentName);
  return 3;
}

// The starting value of the hit points below, unrelated to the `origin` member of a ray.
const Point2D Origin(0.0f, 0.0f);

// Ray2D.

int RayClassifyToRay(void* address, lua_State* L) {
  if (!HasArgument(L)) return 0;
  Point2D hit = Origin;
  LineSegment2D overlapSegment;
  Ray2D overlapRay;
  const int code =
      Lua::Self<Ray2D>(address).ClassifyToRay(Lua::CheckObject<Ray2D>(L, 1, RayName), hit, overlapSegment, overlapRay);
  // The count of three answered here is ignored: the overlapping ray goes on top as the fourth
  // result.
  PushCodePointAndOverlap(L, code, hit, overlapSegment);
  Lua::PushCopy(L, overlapRay, RayName);
  return 4;
}

// The segment's test with this ray.
int RayClassifyToLineSegment(void* address, lua_State* L) {
  if (!HasArgument(L)) return 0;
  Point2D hit = Origin;
  LineSegment2D overlap;
  // The argument is the one tested and this ray is passed to it, so
  // ray:ClassifyToLineSegment(segment) and segment:ClassifyToRay(ray) make the same Math call and
  // give the same code.
  const int code =
      Lua::CheckObject<LineSegment2D>(L, 1, SegmentName).ClassifyToRay(Lua::Self<Ray2D>(address), hit, overlap);
  return PushCodePointAndOverlap(L, code, hit, overlap);
}

// The line's test with this ray.
int RayClassifyToLine(void* address, lua_State* L) {
  if (!HasArgument(L)) return 0;
  Point2D hit = Origin;
  const int code = Lua::CheckObject<Line2D>(L, 1, LineName).ClassifyToRay(Lua::Self<Ray2D>(address), hit);
  return PushCodeAndPoint(L, code, hit);
}

const Lua::Method RayMethods[] = {
    {"GetOrigin", &GetPointMember<Ray2D, &Ray2D::origin>},
    {"SetOrigin", &SetPointMember<Ray2D, &Ray2D::origin>},
    {"GetDirection", &GetVectorMember<Ray2D, &Ray2D::direction>},
    {"SetDirection", &SetVectorMember<Ray2D, &Ray2D::direction>},
    {"ClassifyToRay", &RayClassifyToRay},
    {"Perpendicular", &DirectionTest<Ray2D, &Ray2D::Perpendicular>},
    {"Parallel", &DirectionTest<Ray2D, &Ray2D::Parallel>},
    {"AngleBetween", &AngleBetween<Ray2D>},
    {"ClassifyToCircle", &ClassifyToCircle<Ray2D>},
    {"Tangent", &Tangent<Ray2D>},
    {"ClassifyToLineSegment", &RayClassifyToLineSegment},
    {"ClassifyToLine", &RayClassifyToLine},
};

// LineSegment2D.

// Another segment, or its two end points as value tables.
int SegmentClassifyToLineSegment(void* address, lua_State* L) {
  if (!HasArgument(L)) return 0;
  // The type of the first argument alone picks the form. In the two-point form a missing second
  // point reads as (0, 0): a lone {X = 1, Y = 2} gives the segment from (1, 2) to (0, 0).
  const LineSegment2D other = lua_istable(L, 1) ? LineSegment2D(Lua::ToPoint2D(L, 1), Lua::ToPoint2D(L, 2))
                                                : Lua::CheckObject<LineSegment2D>(L, 1, SegmentName);
  Point2D hit = Origin;
  LineSegment2D overlap;
  const int code = Lua::Self<LineSegment2D>(address).ClassifyToLineSegment(other, hit, overlap);
  return PushCodePointAndOverlap(L, code, hit, overlap);
}

int SegmentClassifyToRay(void* address, lua_State* L) {
  if (!HasArgument(L)) return 0;
  Point2D hit = Origin;
  LineSegment2D overlap;
  const int code =
      Lua::Self<LineSegment2D>(address).ClassifyToRay(Lua::CheckObject<Ray2D>(L, 1, RayName), hit, overlap);
  return PushCodePointAndOverlap(L, code, hit, overlap);
}

int SegmentClassifyToLine(void* address, lua_State* L) {
  if (!HasArgument(L)) return 0;
  Point2D hit = Origin;
  // The Math test against a line has no overlap output, so the script gets two results here, where
  // the tests against a ray or a segment give three.
  const int code = Lua::Self<LineSegment2D>(address).ClassifyToLine(Lua::CheckObject<Line2D>(L, 1, LineName), hit);
  return PushCodeAndPoint(L, code, hit);
}

const Lua::Method SegmentMethods[] = {
    {"GetPointA", &GetPointMember<LineSegment2D, &LineSegment2D::pointA>},
    {"SetPointA", &SetPointMember<LineSegment2D, &LineSegment2D::pointA>},
    {"GetPointB", &GetPointMember<LineSegment2D, &LineSegment2D::pointB>},
    {"SetPointB", &SetPointMember<LineSegment2D, &LineSegment2D::pointB>},
    {"ClassifyToLineSegment", &SegmentClassifyToLineSegment},
    {"Perpendicular", &DirectionTest<LineSegment2D, &LineSegment2D::Perpendicular>},
    {"Parallel", &DirectionTest<LineSegment2D, &LineSegment2D::Parallel>},
    {"Alligned", &DirectionTest<LineSegment2D, &LineSegment2D::Alligned>},
    {"AngleBetween", &AngleBetween<LineSegment2D>},
    {"ClassifyToCircle", &ClassifyToCircle<LineSegment2D>},
    {"Tangent", &Tangent<LineSegment2D>},
    {"ClassifyToRay", &SegmentClassifyToRay},
    {"ClassifyToLine", &SegmentClassifyToLine},
};

// Line2D.

int LineClassifyToLine(void* address, lua_State* L) {
  if (!HasArgument(L)) return 0;
  Point2D hit = Origin;
  const int code = Lua::Self<Line2D>(address).ClassifyToLine(Lua::CheckObject<Line2D>(L, 1, LineName), hit);
  return PushCodeAndPoint(L, code, hit);
}

int LineClassifyToRay(void* address, lua_State* L) {
  if (!HasArgument(L)) return 0;
  Point2D hit = Origin;
  const int code = Lua::Self<Line2D>(address).ClassifyToRay(Lua::CheckObject<Ray2D>(L, 1, RayName), hit);
  return PushCodeAndPoint(L, code, hit);
}

// The segment's test with this line.
int LineClassifyToLineSegment(void* address, lua_State* L) {
  if (!HasArgument(L)) return 0;
  Point2D hit = Origin;
  // The same Math call as segment:ClassifyToLine(line), with the roles swapped.
  const int code =
      Lua::CheckObject<LineSegment2D>(L, 1, SegmentName).ClassifyToLine(Lua::Self<Line2D>(address), hit);
  return PushCodeAndPoint(L, code, hit);
}

const Lua::Method LineMethods[] = {
    {"GetPoint", &GetPointMember<Line2D, &Line2D::point>},
    {"SetPoint", &SetPointMember<Line2D, &Line2D::point>},
    {"GetDirection", &GetVectorMember<Line2D, &Line2D::direction>},
    {"SetDirection", &SetVectorMember<Line2D, &Line2D::direction>},
    {"ClassifyToLine", &LineClassifyToLine},
    {"Perpendicular", &DirectionTest<Line2D, &Line2D::Perpendicular>},
    {"Parallel", &DirectionTest<Line2D, &Line2D::Parallel>},
    {"AngleBetween", &AngleBetween<Line2D>},
    {"ClassifyToCircle", &ClassifyToCircle<Line2D>},
    {"Tangent", &Tangent<Line2D>},
    {"ClassifyToRay", &LineClassifyToRay},
    {"ClassifyToLineSegment", &LineClassifyToLineSegment},
};

// Circle2D.

int GetRadius(void* address, lua_State* L) {
  lua_pushnumber(L, Lua::Self<Circle2D>(address).radius);
  return 1;
}

int SetRadius(void* address, lua_State* L) {
  // Unlike the point setters, nil is an error here and leaves the radius as it was. Numeric
  // strings are converted, so "2.5" stores 2.5, and the sign is not checked.
  if (HasArgument(L)) Lua::Self<Circle2D>(address).radius = static_cast<float>(luaL_checknumber(L, 1));
  return 0;
}

// Another circle, or a centre as a value table and a radius.
int CircleClassifyToCircle(void* address, lua_State* L) {
  if (!HasArgument(L)) return 0;
  // In the table form the radius is required: ({X = 3, Y = 4}, 5) is a circle of radius 5 around
  // (3, 4), while leaving out the 5 raises Lua's argument error.
  const Circle2D other = lua_istable(L, 1)
                             ? Circle2D(Lua::ToPoint2D(L, 1), static_cast<float>(luaL_checknumber(L, 2)))
                             : Lua::CheckObject<Circle2D>(L, 1, CircleName);
  Point2D out[2] = {Origin, Origin};
  // The test and `out` may be evaluated in either order, since `out` is passed as a pointer and
  // the points are read only inside the call, after the test has filled them.
  return PushCodeAndTwoPoints(L, Lua::Self<Circle2D>(address).ClassifyToCircle(other, out), out);
}

int CircleClassifyToLineSegment(void* address, lua_State* L) {
  if (!HasArgument(L)) return 0;
  Point2D out[2] = {Origin, Origin};
  // This is the circle's own test, not the segment's with the roles swapped, so its code and
  // points come from a different Math function than those of segment:ClassifyToCircle(circle).
  const int code =
      Lua::Self<Circle2D>(address).ClassifyToLineSegment(Lua::CheckObject<LineSegment2D>(L, 1, SegmentName), out);
  return PushCodeAndTwoPoints(L, code, out);
}

// Rays and lines have no entry here; a script tests them against a circle through their own
// ClassifyToCircle.
const Lua::Method CircleMethods[] = {
    {"GetCenter", &GetPointMember<Circle2D, &Circle2D::center>},
    {"SetCenter", &SetPointMember<Circle2D, &Circle2D::center>},
    {"GetRadius", &GetRadius},
    {"SetRadius", &SetRadius},
    {"ClassifyToCircle", &CircleClassifyToCircle},
    {"ClassifyToLineSegment", &CircleClassifyToLineSegment},
};

// Holds::Value marks userdata that contain the shape itself rather than a Core::Object pointer,
// which is why the copying between script stacks leaves shapes out. The counts come from
// std::size, so a new method needs only its table entry.
const Lua::ClassRegistrar rayClass({RayName, Lua::Holds::Value, RayMethods, std::size(RayMethods), nullptr, 0});
const Lua::ClassRegistrar segmentClass({SegmentName, Lua::Holds::Value, SegmentMethods, std::size(SegmentMethods),
                                        nullptr, 0});
const Lua::ClassRegistrar lineClass({LineName, Lua::Holds::Value, LineMethods, std::size(LineMethods), nullptr, 0});
const Lua::ClassRegistrar circleClass({CircleName, Lua::Holds::Value, CircleMethods, std::size(CircleMethods),
                                       nullptr, 0});

}  // namespace
