/*
 * Carries a rectangle to scripts and to and from a file, and intersects, unites and turns
 * rectangles. The three free functions and the load build their result in a local and assign it
 * last, so an output may be the same object as an input. With y growing upward, a union takes the
 * larger top and the smaller bottom, an intersection the reverse.
 */
#include "Collision_QelRect.h"

#include <algorithm>
#include <cmath>

#include "Core_File.h"
#include "Math_Geometry2D.h"
#include "Math_Matrix3x3.h"

namespace Collision2D {

namespace {

// Start values of the min and max gathering of rotated corners.
constexpr float GatherStart = 99999.0f;

// Truncation toward zero without converting to an integer, so huge widths stay defined.
bool AtLeastOneUnit(float extent) { return std::trunc(extent) >= 1.0f; }

}  // namespace

LuaScript* QelRect::GetScript() { return nullptr; }

int QelRect::VovoToLua(lua_State* L) {
  Math::PushGeometryToLua(L, this, "QelRect");
  return 1;
}

bool QelRect::operator==(const QelRect& other) const {
  // Exact float comparison without tolerance: a NaN side makes a rectangle unequal even to itself.
  return top == other.top && left == other.left && right == other.right && bottom == other.bottom;
}

void QelRect::Save(Core::File& file) const {
  file.WriteValue(top);
  file.WriteValue(left);
  file.WriteValue(right);
  file.WriteValue(bottom);
}

bool QelRect::Load(Core::File& file) {
  QelRect loaded;
  file.ReadValue(loaded.top);
  file.ReadValue(loaded.left);
  file.ReadValue(loaded.right);
  file.ReadValue(loaded.bottom);
  if (file.HasFailed()) return false;
  *this = loaded;
  return true;
}

bool IntersectRectangles(const QelRect& a, const QelRect& b, QelRect& out) {
  QelRect overlap;
  overlap.right = std::min(a.right, b.right);
  overlap.bottom = std::max(a.bottom, b.bottom);
  overlap.left = std::max(a.left, b.left);
  overlap.top = std::min(a.top, b.top);
  out = overlap;
  // Spans 0..10 and 12..20 give left 12, right 10 and width -2: false, with `out` left inverted.
  return AtLeastOneUnit(overlap.right - overlap.left) && AtLeastOneUnit(overlap.top - overlap.bottom);
}

void UniteRectangles(const QelRect& a, const QelRect& b, QelRect& out) {
  QelRect united;
  united.top = std::max(a.top, b.top);
  united.bottom = std::min(a.bottom, b.bottom);
  united.left = std::min(a.left, b.left);
  united.right = std::max(a.right, b.right);
  out = united;
}

void RotatedBounds(const QelRect& src, QelRect& dst, Math::Point2D position, float angle) {
  QelRect bounds = src;
  if (angle != 0.0f && angle != 360.0f) {
    const Math::Matrix3x3 rotation = Math::Matrix3x3::Rotation(angle);
    const Math::Point2D corners[4] = {
        {src.right, src.top}, {src.left, src.top}, {src.left, src.bottom}, {src.right, src.bottom}};
    // Inverted on purpose, so the first corner replaces all four sides.
    bounds = QelRect(-GatherStart, GatherStart, -GatherStart, GatherStart);
    for (const Math::Point2D& corner : corners) {
      const Math::Point2D turned = rotation * corner;
      bounds.left = std::min(bounds.left, turned.x);
      bounds.right = std::max(bounds.right, turned.x);
      bounds.bottom = std::min(bounds.bottom, turned.y);
      bounds.top = std::max(bounds.top, turned.y);
    }
  }
  // The offset comes after the turn, which is about the local origin. Top 1, left 0, right 4,
  // bottom 0 turned 90 degrees gives, up to rounding, top 4, left -1, right 0, bottom 0, then
  // moves.
  bounds.left += position.x;
  bounds.right += position.x;
  bounds.top += position.y;
  bounds.bottom += position.y;
  dst = bounds;
}

}  // namespace Collision2D
