#pragma once

#include <cstdint>

#include "Collision_COLLISION_C.h"
#include "Collision_PoolVector.h"
#include "Collision_ShapeContact.h"

namespace Core {
class File;
}

namespace Collision2D {

// A contact with another dynamic object in geometry mode: the individual shape
// hits of the pair, segment hits and circle hits, in two reusable pools.
class DGEO_C final : public COLLISION_C {
 public:
  static constexpr std::int32_t InitialRecords = 5;
  static constexpr std::int32_t DefaultGrowthStep = 5;
  // Head, two empty pools, growth step.
  static constexpr int MinimumFileBytes = HeadFileBytes + 4 * 4 + 4;

  DGEO_C();
  DGEO_C(const DGEO_C&) = default;
  DGEO_C(DGEO_C&&) = default;
  DGEO_C& operator=(const DGEO_C&) = default;
  DGEO_C& operator=(DGEO_C&&) = default;

  // The records the geometry tests fill next.
  LNS_C& CurrentLineSegment() { return lineSegments[static_cast<std::size_t>(currentLineSegmentsNumber)]; }
  CIR_C& CurrentCircle() { return circles[static_cast<std::size_t>(currentCirclesNumber)]; }
  // Count the current record as used; references into that pool do not survive.
  void NextLineSegment();
  void NextCircle();

  // Empties both pools for a new step: the used counts become 0 and entry 0
  // of both user-id arrays of every allocated record is unset (the geometry
  // tests write only entry 0 here, and the queries read it). Only the records
  // written since the last reset are cleared: the others still are.
  void Reset();

  std::int32_t GetCurrentLineSegmentsNumber() const { return currentLineSegmentsNumber; }
  std::int32_t GetCurrentCirclesNumber() const { return currentCirclesNumber; }
  std::int32_t GetBufferLineSegments() const { return buffer_LineSegments; }
  std::int32_t GetBufferCircles() const { return buffer_Circles; }
  std::int32_t GetDeltaBuffer() const { return deltaBuffer; }
  // Every record of the pools, used or not.
  const PoolVector<LNS_C>& GetLineSegments() const { return lineSegments; }
  const PoolVector<CIR_C>& GetCircles() const { return circles; }

  // The head; the segment pool (allocated, used, used records); the circle
  // pool likewise; the growth step.
  void Save(Core::File& file) const override;
  bool Load(Core::File& file) override;

 private:
  PoolVector<LNS_C> lineSegments;
  PoolVector<CIR_C> circles;
  std::int32_t currentLineSegmentsNumber = 0;
  std::int32_t currentCirclesNumber = 0;
  std::int32_t deltaBuffer = DefaultGrowthStep;
  std::int32_t buffer_LineSegments = InitialRecords;
  std::int32_t buffer_Circles = InitialRecords;
};

}  // namespace Collision2D
