#pragma once

#include "Math_Point2D.h"

struct lua_State;
class LuaScript;

namespace Core {
class File;
}

namespace Collision2D {

// Axis-aligned rectangle of the collision system. y grows upward, so a
// well-formed rectangle has top >= bottom and right >= left; every rectangle
// the collision code derives is well formed, one given by a caller is used as
// given. Held by value inside its owners, never deleted through a pointer.
struct QelRect {
  QelRect() = default;
  QelRect(float top, float left, float right, float bottom) : top(top), left(left), right(right), bottom(bottom) {}
  QelRect(const QelRect&) = default;
  QelRect& operator=(const QelRect&) = default;

  virtual LuaScript* GetScript();
  // The userdata refers to this rectangle by address: it must outlive the script's use.
  virtual int VovoToLua(lua_State* L);

  bool operator==(const QelRect& other) const;
  bool operator!=(const QelRect& other) const { return !(*this == other); }

  // Four float32 in field order, 16 bytes, no header.
  void Save(Core::File& file) const;
  // False (and the rectangle unchanged) when the stream runs short.
  bool Load(Core::File& file);

  float top = 0.0f;
  float left = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
};

// A rectangle's four sides alone, for code that keeps its own copies of
// many rectangles.
struct Sides {
  float top;
  float left;
  float right;
  float bottom;
};

// Closed intervals on both axes: rectangles that only touch overlap. Each axis
// is the three-clause test (either edge of b inside a, or a inside b).
inline bool SidesOverlap(const Sides& a, const Sides& b) {
  const bool x = (b.right >= a.left && b.right <= a.right) || (b.left >= a.left && b.left <= a.right) ||
                 (a.left >= b.left && a.right <= b.right);
  const bool y = (b.bottom >= a.bottom && b.bottom <= a.top) || (b.top >= a.bottom && b.top <= a.top) ||
                 (a.top <= b.top && a.bottom >= b.bottom);
  return x && y;
}
inline bool RectanglesOverlap(const QelRect& a, const QelRect& b) {
  return SidesOverlap({a.top, a.left, a.right, a.bottom}, {b.top, b.left, b.right, b.bottom});
}

// `out` receives the overlap of a and b in every case, also when they are
// apart. True only when its width and height, each truncated toward zero, are
// at least one unit: a sliver under one unit is not a contact.
bool IntersectRectangles(const QelRect& a, const QelRect& b, QelRect& out);

void UniteRectangles(const QelRect& a, const QelRect& b, QelRect& out);

// World bounds of `src` (local to an object at `position`, turned `angle`
// degrees counter-clockwise about its local origin). Exactly 0 or 360 degrees
// skip the trigonometry. Corners beyond +-99999 fall outside the gathering
// start values. `src` and `dst` may be the same rectangle.
void RotatedBounds(const QelRect& src, QelRect& dst, Math::Point2D position, float angle);

}  // namespace Collision2D
