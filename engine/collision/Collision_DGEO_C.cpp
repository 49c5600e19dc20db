/*
 * Holds the segment and circle hits of one pair of objects in two pools that are refilled from
 * step to step, and saves or restores them together with the contact's head.
 */
#include "Collision_DGEO_C.h"

#include <utility>

#include "Collision_ResultPool.h"
#include "Core_File.h"

namespace Collision2D {
namespace {

// Only the marks go; userId and the point count stay, since a pair query cannot match once entry 0
// is unset.
template <typename Record>
void ClearUserIds(PoolVector<Record>& pool, std::int32_t used, std::int32_t allocated) {
  const std::size_t count = RecordsWrittenSinceReset(pool, used, allocated);
  for (std::size_t i = 0; i < count; ++i) {
    pool[i].myCircleUserId[0] = ShapeContact::UnsetUserId;
    pool[i].myLineSegmentUserId[0] = ShapeContact::UnsetUserId;
  }
}

}  // namespace

DGEO_C::DGEO_C() : lineSegments(InitialRecords), circles(InitialRecords) {}

void DGEO_C::NextLineSegment() {
  AdvancePool(lineSegments, currentLineSegmentsNumber, buffer_LineSegments, deltaBuffer);
}

void DGEO_C::NextCircle() { AdvancePool(circles, currentCirclesNumber, buffer_Circles, deltaBuffer); }

void DGEO_C::Reset() {
  // Both pools are cleared while their used counts are still intact, because the counts determine
  // how many records get visited.
  ClearUserIds(circles, currentCirclesNumber, buffer_Circles);
  ClearUserIds(lineSegments, currentLineSegmentsNumber, buffer_LineSegments);
  currentCirclesNumber = 0;
  currentLineSegmentsNumber = 0;
}

void DGEO_C::Save(Core::File& file) const {
  COLLISION_C::Save(file);
  SavePool(file, lineSegments, currentLineSegmentsNumber, buffer_LineSegments);
  SavePool(file, circles, currentCirclesNumber, buffer_Circles);
  file.WriteValue(deltaBuffer);
}

bool DGEO_C::Load(Core::File& file) {
  // Filled completely before it replaces this record, so a failed read changes nothing here.
  DGEO_C loaded;
  loaded.ReadHead(file);
  if (file.HasFailed()) return false;
  if (!ReadPool(file, loaded.lineSegments, loaded.currentLineSegmentsNumber, loaded.buffer_LineSegments,
                ShapeContact::FileBytes, InitialRecords, sizeof(LNS_C)) ||
      !ReadPool(file, loaded.circles, loaded.currentCirclesNumber, loaded.buffer_Circles, ShapeContact::FileBytes,
                InitialRecords, sizeof(CIR_C))) {
    return false;
  }
  file.ReadValue(loaded.deltaBuffer);
  if (file.HasFailed()) return false;
  // Checked last because the growth step follows both pools in the stream.
  if (!IsValidGrowthStep(loaded.deltaBuffer)) {
    file.MarkFailed();
    return false;
  }
  *this = std::move(loaded);
  return true;
}

}  // namespace Collision2D
