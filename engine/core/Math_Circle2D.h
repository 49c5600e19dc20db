#pragma once

#include "Math_Point2D.h"

struct lua_State;
class LuaScript;

namespace Core {
class File;
}

namespace Math {

class LineSegment2D;

class Circle2D {
 public:
  Circle2D() = default;
  Circle2D(const Point2D& center, float radius) : center(center), radius(radius) {}
  Circle2D(const Circle2D&) = default;
  Circle2D& operator=(const Circle2D&) = default;

  virtual LuaScript* GetScript();
  virtual int VovoToLua(lua_State* L);
  virtual ~Circle2D() = default;

  // 2, 3, 15, 19, 26, 27 or 28; touching and crossing points go to `out`.
  int ClassifyToCircle(const Circle2D& other, Point2D out[2]) const;
  // The segment's ClassifyToCircle with this circle.
  int ClassifyToLineSegment(const LineSegment2D& segment, Point2D out[2]) const;

  void Save(Core::File& file) const;
  void Load(Core::File& file);

  Point2D center;
  float radius = 1.0f;
};

}  // namespace Math
