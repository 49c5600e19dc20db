#pragma once

struct lua_State;

namespace Math {

class Circle2D;
class Point2D;
class Vector2D;

// The tolerance the 2D geometry tests share: directions are parallel, vectors
// too short to normalize and determinants singular below it.
constexpr float GeometryTolerance = 0.0005f;

// Results of the 2D classification tests. Callers compare against these
// numbers, and scripts see them as plain integers.
namespace Classification {
constexpr int MeetInPoint = 0;  // Line2D::ClassifyToCircle also uses it for two points
constexpr int NoIntersection = 1;
constexpr int Apart = 2;
constexpr int Inside = 3;
constexpr int Tangent = 13;
constexpr int OnePoint = 14;
constexpr int TwoPoints = 15;
constexpr int Overlapping = 19;  // also collinear lines and identical circles
constexpr int ParallelApart = 20;
constexpr int CollinearApart = 21;
constexpr int OppositeRaysOverlap = 22;
constexpr int SameRaysOverlap = 23;
constexpr int OtherCircleInside = 26;
constexpr int TouchingInside = 27;
constexpr int TouchingOutside = 28;
}  // namespace Classification

namespace Detail {

// start + t dir against a circle: |start + t dir - centre|^2 = r^2 is
// a t^2 + b t + k = 0 with a = |dir|^2, b = 2 dir.(start - centre),
// k = |start - centre|^2 - r^2; each of them and the discriminant b^2 - 4ak
// is rounded to float, and the callers branch on the discriminant's sign.
struct CircleQuadratic {
  float a;
  float b;
  float discriminant;

  float Near() const;     // (-b - sqrt(discriminant)) / 2a
  float Far() const;      // (sqrt(discriminant) - b) / 2a
  float Tangent() const;  // -b / 2a
};
CircleQuadratic SolveAgainstCircle(const Point2D& start, const Vector2D& dir, const Circle2D& circle);

// Parameter of `offset` along `dir` when the two are collinear, read from x
// unless dir.x is too small to divide by, then from y.
float ParameterAlong(const Vector2D& offset, const Vector2D& dir);

// acos(dot(u1, u2) / (|u1| |u2|)) of the directions made unit (a zero one
// stays zero) times 57.29578. The quotient is clamped to [-1, 1] first, so
// rounding on two equal directions gives 0 instead of NaN.
float AngleBetweenDegrees(const Vector2D& d1, const Vector2D& d2);
// acos clamped to the domain it accepts; NaN (from a zero direction) gives 0.
float ClampedAcos(float cosine);

inline bool IsParallelCross(float cross) { return !(cross > GeometryTolerance || cross < -GeometryTolerance); }
inline bool IsUnitInterval(float t) { return t >= 0.0f && t <= 1.0f; }

}  // namespace Detail

// Pushes pointer-sized userdata holding `address` with the metatable the
// script layer registered under `scriptName`; returns lua_setmetatable's result.
int PushGeometryToLua(lua_State* L, void* address, const char* scriptName);

}  // namespace Math
