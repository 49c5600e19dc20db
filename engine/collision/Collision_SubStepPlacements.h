#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>

#include "Collision_Motion.h"
#include "Collision_PoolVector.h"
#include "Collision_SweepKernels.h"
#include "Core_Allocator.h"
#include "Math_Circle2D.h"
#include "Math_LineSegment2D.h"
#include "Math_Matrix3x3.h"
#include "Math_Point2D.h"

namespace Collision2D {

// A box around points, each widened by a radius, and whether every one of
// them was finite.
struct ReachBox {
  float minX = std::numeric_limits<float>::infinity();
  float maxX = -std::numeric_limits<float>::infinity();
  float minY = std::numeric_limits<float>::infinity();
  float maxY = -std::numeric_limits<float>::infinity();
  bool finite = true;

  void Add(const Math::Point2D& p, float radius) {
    finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(radius);
    minX = std::min(minX, p.x - radius);
    maxX = std::max(maxX, p.x + radius);
    minY = std::min(minY, p.y - radius);
    maxY = std::max(maxY, p.y + radius);
  }
  float LargestCoordinate() const {
    return std::max(std::max(std::fabs(minX), std::fabs(maxX)), std::max(std::fabs(minY), std::fabs(maxY)));
  }
};

// One object over one sub-step: the box around its start and end placements
// (circles with their radius), its longest path and largest radius.
struct SubStepReach {
  ReachBox box;
  float longestPath = 0.0f;
  float largestRadius = 0.0f;
};

// One object's frame shapes placed at the boundaries of its sub-steps, at
// t = j * dt for whole j. The swept tests of a step read the same places
// again and again (every static shape and every pair replays the same
// sub-steps, and sub-step j ends where j + 1 starts); each boundary is placed
// once, on first use, with the very operations a test would use, and kept
// until the motion, the sub-step width or the frame's shapes change.
class SubStepPlacements {
 public:
  struct Boundary {
    Math::Matrix3x3 pose;
    // The origin placed: pose * (0, 0).
    Math::Point2D position;
    PoolVector<Math::LineSegment2D> segments;
    PoolVector<Math::Point2D> centers;
    // The shapes over the sub-step that ends here, derived, once the tests
    // have asked for them (they also read the object's old shapes).
    PoolVector<MovingSegment> movingSegments;
    PoolVector<MovingCircle> movingCircles;
    bool movingMade = false;
    // What the moving shapes reach over the sub-step, once a pair test has
    // asked for it.
    SubStepReach reach;
    bool reachMade = false;
    // Placed for the cache's current generation.
    std::uint32_t generation = 0;
  };

  SubStepPlacements() = default;
  // A copy starts empty: what it places belongs to its own object.
  SubStepPlacements(const SubStepPlacements&) {}
  SubStepPlacements& operator=(const SubStepPlacements&) {
    Invalidate();
    return *this;
  }

  // The frame's shapes changed: nothing placed is kept.
  void Invalidate() { valid = false; }

  // Sub-steps of width dt along `motion` for the first `segmentCount` and
  // `circleCount` local shapes of the lists. What is placed is kept when
  // all of it is as last time. The lists must outlive the next At calls.
  void Prepare(const Motion& motion, float dt, const PoolVector<const Math::LineSegment2D*>& segments,
               std::size_t segmentCount, const PoolVector<const Math::Circle2D*>& circles, std::size_t circleCount);

  // motion.ReverseMotionOver(dt) and motion.PoseAt(1).
  const Math::Matrix3x3& Reverse() const { return reverse; }
  const Math::Matrix3x3& EndPose() const { return endPose; }

  // The boundary at t = index * dt. A whole index within the cache's reach
  // is placed once; any other is placed on every call into one of two
  // spare boundaries, so at most the last two such answers stay valid.
  // Answers for whole indices stay valid until the next Prepare that
  // starts over.
  Boundary& At(float index);

  static constexpr float MaximumCachedIndex = 4096.0f;

  // Where the object's shapes reach over sub-steps 1 to n of the step, for
  // the test that skips a static shape they cannot meet: a box around every
  // placed shape (circles with their radius) and the old placement, a box
  // around the sub-step positions, the longest path an end point or centre
  // takes in one sub-step, and the largest radius.
  struct StepReach {
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
    float positionMinX = 0.0f;
    float positionMaxX = 0.0f;
    float positionMinY = 0.0f;
    float positionMaxY = 0.0f;
    float longestPath = 0.0f;
    float largestRadius = 0.0f;
    // False when any of it is not finite: then nothing may be skipped.
    bool usable = false;
  };
  // Null until MakeReach for this n since the placements last started over.
  const StepReach* FindReach(std::int32_t n) const {
    return valid && reachGeneration == generation && reachSubSteps == n ? &reach : nullptr;
  }
  StepReach& MakeReach(std::int32_t n) {
    reachGeneration = generation;
    reachSubSteps = n;
    reach = StepReach();
    return reach;
  }

 private:
  void Place(Boundary& boundary, float index) const;

  bool valid = false;
  std::uint32_t generation = 1;
  Motion motion;
  float dt = 0.0f;
  const PoolVector<const Math::LineSegment2D*>* segments = nullptr;
  const PoolVector<const Math::Circle2D*>* circles = nullptr;
  std::size_t segmentCount = 0;
  std::size_t circleCount = 0;
  Math::Matrix3x3 reverse;
  Math::Matrix3x3 endPose;
  // A deque keeps earlier boundaries in place while later ones are added.
  std::deque<Boundary, Core::Allocator<Boundary>> boundaries;
  Boundary spare[2];
  int lastSpare = 0;
  StepReach reach;
  std::uint32_t reachGeneration = 0;
  std::int32_t reachSubSteps = 0;
};

}  // namespace Collision2D
