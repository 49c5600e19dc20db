#pragma once

struct lua_State;

namespace Math {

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

// Pushes pointer-sized userdata holding `address` with the metatable the
// script layer registered under `scriptName`; returns lua_setmetatable's result.
int PushGeometryToLua(lua_State* L, void* address, const char* scriptName);

}  // namespace Math
