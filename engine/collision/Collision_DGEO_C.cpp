#include "Collision_DGEO_C.h"

#include <utility>

#include "Collision_ResultPool.h"
#include "Core_File.h"

namespace Collision2D {

DGEO_C::DGEO_C() : lineSegments(InitialRecords), circles(InitialRecords) {}

void DGEO_C::NextLineSegment() {
  AdvancePool(lineSegments, currentLineSegmentsNumber, buffer_LineSegments, deltaBuffer);
}

void DGEO_C::NextCircle() { AdvancePool(circles, currentCirclesNumber, buffer_Circles, deltaBuffer); }

void DGEO_C::Reset() {
  for (std::size_t i = 0; i < AllocatedRecords(circles, buffer_Circles); ++i) {
    CIR_C& circle = circles[i];
    circle.myCircleUserId[0] = ShapeContact::UnsetUserId;
    circle.myLineSegmentUserId[0] = ShapeContact::UnsetUserId;
  }
  for (std::size_t i = 0; i < AllocatedRecords(lineSegments, buffer_LineSegments); ++i) {
    LNS_C& segment = lineSegments[i];
    segment.myCircleUserId[0] = ShapeContact::UnsetUserId;
    segment.myLineSegmentUserId[0] = ShapeContact::UnsetUserId;
  }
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
  if (!IsValidGrowthStep(loaded.deltaBuffer)) {
    file.MarkFailed();
    return false;
  }
  *this = std::move(loaded);
  return true;
}

}  // namespace Collision2D
