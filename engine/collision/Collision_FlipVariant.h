#pragma once

#include <array>

#include "Collision_QelRect.h"
#include "Math_Circle2D.h"
#include "Math_LineSegment2D.h"
#include "Math_Point2D.h"

namespace Collision2D {

// The four mirrored forms every collision-frame shape is kept in. The order is
// the file order of every shape record and of a frame's rectangles.
enum FlipVariant : int { NoFlip = 0, HVFlip = 1, HFlip = 2, VFlip = 3 };
constexpr int FlipVariantCount = 4;

// The variant a sprite drawn with these flips collides with.
inline FlipVariant SelectFlipVariant(bool hFlip, bool vFlip) {
  if (hFlip && vFlip) return HVFlip;
  if (hFlip) return HFlip;
  if (vFlip) return VFlip;
  return NoFlip;
}

// H negates x, V negates y, HV both.
inline bool MirrorsX(FlipVariant variant) { return variant == HVFlip || variant == HFlip; }
inline bool MirrorsY(FlipVariant variant) { return variant == HVFlip || variant == VFlip; }

inline Math::Point2D Mirror(const Math::Point2D& p, FlipVariant variant) {
  return Math::Point2D(MirrorsX(variant) ? -p.x : p.x, MirrorsY(variant) ? -p.y : p.y);
}

// Mirrored sides swap, so the result keeps top >= bottom and right >= left.
inline QelRect Mirror(const QelRect& r, FlipVariant variant) {
  QelRect mirrored = r;
  if (MirrorsX(variant)) {
    mirrored.left = -r.right;
    mirrored.right = -r.left;
  }
  if (MirrorsY(variant)) {
    mirrored.top = -r.bottom;
    mirrored.bottom = -r.top;
  }
  return mirrored;
}

// Every mirrored variant exchanges the end points. For H and V that keeps a
// clockwise outline (solid on the right of a to b) clockwise; HV, a half turn,
// is swapped as well and so runs the other way round.
inline Math::LineSegment2D Mirror(const Math::LineSegment2D& s, FlipVariant variant) {
  if (variant == NoFlip) return s;
  return Math::LineSegment2D(Mirror(s.pointB, variant), Mirror(s.pointA, variant));
}

inline Math::Circle2D Mirror(const Math::Circle2D& c, FlipVariant variant) {
  return Math::Circle2D(Mirror(c.center, variant), c.radius);
}

// One shape in its four variants, in variant order.
template <typename Shape>
class FlipVariantSet {
 public:
  FlipVariantSet() = default;
  // Mirrored variants when `precomputeFlips`, else four copies of `shape`.
  FlipVariantSet(const Shape& shape, bool precomputeFlips) {
    for (int v = 0; v < FlipVariantCount; ++v) {
      variants[v] = precomputeFlips ? Mirror(shape, static_cast<FlipVariant>(v)) : shape;
    }
  }

  const Shape& Get(FlipVariant variant) const { return variants[variant]; }
  void Set(FlipVariant variant, const Shape& shape) { variants[variant] = shape; }

  void Save(Core::File& file) const {
    for (const Shape& shape : variants) shape.Save(file);
  }
  // Reads into `out`, which the caller discards when the stream failed.
  static void Read(Core::File& file, FlipVariantSet& out) {
    for (Shape& shape : out.variants) shape.Load(file);
  }

 private:
  std::array<Shape, FlipVariantCount> variants;
};

}  // namespace Collision2D
