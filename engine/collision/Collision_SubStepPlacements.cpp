/*
 * Keeps an object's segments and circle centres placed at each sub-step boundary, so repeated
 * sweeps read them instead of transforming them again. Prepare must run before At: it compares the
 * new inputs with the stored ones and raises a generation number when they differ. At calls Place
 * for a cached boundary only when its stamp differs from that number.
 */
#include "Collision_SubStepPlacements.h"

#include <cmath>
#include <cstring>

namespace Collision2D {

namespace {

// Bit for bit, so that -0 and +0 or two NaNs of other payloads never share placements.
template <typename T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

void SubStepPlacements::Prepare(const Motion& newMotion, float width,
                                const PoolVector<const Math::LineSegment2D*>& segmentList, std::size_t segmentTotal,
                                const PoolVector<const Math::Circle2D*>& circleList, std::size_t circleTotal) {
  // The lists are compared by address and length, not content, so shapes swapped within the same
  // list need Invalidate first.
  const bool same = valid && SameBits(motion.oldPosition.x, newMotion.oldPosition.x) &&
                    SameBits(motion.oldPosition.y, newMotion.oldPosition.y) &&
                    SameBits(motion.displacement.x, newMotion.displacement.x) &&
                    SameBits(motion.displacement.y, newMotion.displacement.y) &&
                    SameBits(motion.oldOrientation, newMotion.oldOrientation) &&
                    SameBits(motion.orientationDelta, newMotion.orientationDelta) && SameBits(dt, width) &&
                    segments == &segmentList && circles == &circleList && segmentCount == segmentTotal &&
                    circleCount == circleTotal;
  segments = &segmentList;
  circles = &circleList;
  if (same) return;
  valid = true;
  // Outdates the cached boundaries without freeing them, so their storage can be refilled.
  ++generation;
  motion = newMotion;
  dt = width;
  segmentCount = segmentTotal;
  circleCount = circleTotal;
  reverse = motion.ReverseMotionOver(dt);
  endPose = motion.PoseAt(1.0f);
}

SubStepPlacements::Boundary& SubStepPlacements::At(float index) {
  // With dt 0.25, index 3 uses slot 3, placed at t = 0.75; 2.5, a negative index or NaN fails here
  // and takes a spare.
  if (index >= 0.0f && index <= MaximumCachedIndex && index == std::trunc(index)) {
    const std::size_t j = static_cast<std::size_t>(index);
    while (boundaries.size() <= j) boundaries.emplace_back();
    Boundary& boundary = boundaries[j];
    if (boundary.generation != generation) {
      Place(boundary, index);
      boundary.generation = generation;
    }
    return boundary;
  }
  // Switching slots lets a caller hold two uncached boundaries at once.
  lastSpare = 1 - lastSpare;
  Boundary& boundary = spare[lastSpare];
  Place(boundary, index);
  boundary.generation = 0;
  return boundary;
}

void SubStepPlacements::Place(Boundary& boundary, float index) const {
  // Shapes and reach derived from an earlier pose are stale now, so the tests must derive them
  // again.
  boundary.movingMade = false;
  boundary.reachMade = false;
  boundary.pose = motion.PoseAt(index * dt);
  boundary.position = boundary.pose * Math::Point2D(0.0f, 0.0f);
  boundary.segments.resize(segmentCount);
  for (std::size_t k = 0; k < segmentCount; ++k) {
    const Math::LineSegment2D& local = *(*segments)[k];
    boundary.segments[k] = Math::LineSegment2D(boundary.pose * local.pointA, boundary.pose * local.pointB);
  }
  boundary.centers.resize(circleCount);
  for (std::size_t k = 0; k < circleCount; ++k) boundary.centers[k] = boundary.pose * (*circles)[k]->center;
}

}  // namespace Collision2D
