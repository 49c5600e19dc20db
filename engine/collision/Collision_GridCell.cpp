/*
 * Writes a grid cell to file and reads it back as three id lists followed by four edges, so both
 * methods must keep the same order.
 */
#include "Collision_GridCell.h"

#include "Core_File.h"

namespace Collision2D {

void GridCell::Save(Core::File& file) const {
  dynamicObjects.Save(file);
  staticCircles.Save(file);
  staticLineSegments.Save(file);
  topEdge.Save(file);
  leftEdge.Save(file);
  rightEdge.Save(file);
  bottomEdge.Save(file);
}

bool GridCell::Read(Core::File& file, GridCell& out) {
  if (!IdList::Read(file, out.dynamicObjects) || !IdList::Read(file, out.staticCircles) ||
      !IdList::Read(file, out.staticLineSegments)) {
    return false;
  }
  // No edge load is checked singly; the test at the end covers all four.
  out.topEdge.Load(file);
  out.leftEdge.Load(file);
  out.rightEdge.Load(file);
  out.bottomEdge.Load(file);
  return !file.HasFailed();
}

}  // namespace Collision2D
