#pragma once

#include "Collision_IdList.h"
#include "Math_LineSegment2D.h"

namespace Core {
class File;
}

namespace Collision2D {

// One square of a collision layer's grid: who covers it and its four sides.
struct GridCell {
  // Layer slots of the dynamic objects whose swept bounds cover the cell; rebuilt every step.
  IdList dynamicObjects;
  // Ids of the static shapes touching the cell; entered once, when the shape is added.
  IdList staticCircles;
  IdList staticLineSegments;
  // In grid coordinates (the grid's origin not added), running around the
  // cell: top left to right, left upward, right downward, bottom right to left.
  Math::LineSegment2D topEdge;
  Math::LineSegment2D leftEdge;
  Math::LineSegment2D rightEdge;
  Math::LineSegment2D bottomEdge;

  // The three lists (dynamic, circles, segments), then the four edges.
  void Save(Core::File& file) const;
  static bool Read(Core::File& file, GridCell& out);

  // Three empty lists and four edges.
  static constexpr int MinimumFileBytes = 3 * 8 + 4 * 16;
};

}  // namespace Collision2D
