// Swept shape tests: a moving object's shapes replayed sub-step by sub-step
// against another object's shapes or against one static shape of the layer.
// The geometry is in the sweep kernels; this file places the shapes for each
// sub-step and decides where the kernels' contacts are written.
//
// Contact fractions here are fractions of the current sub-step; a best
// fraction above 1 means nothing is recorded in the sub-step yet.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "Collision_DynamicObject.h"
#include "Collision_StaticCollisionCircle.h"
#include "Collision_StaticCollisionLineSegment.h"
#include "Collision_SweepKernels.h"

namespace Collision2D {

namespace {

using Math::Circle2D;
using Math::LineSegment2D;
using Math::Point2D;

enum class ShapeKind { LineSegment, Circle };

// The inner record of a geometry record that holds contacts with shapes of `kind`.
ShapeContact& CurrentInner(DGEO_C& record, ShapeKind kind) {
  if (kind == ShapeKind::LineSegment) return record.CurrentLineSegment();
  return record.CurrentCircle();
}

void NextInner(DGEO_C& record, ShapeKind kind) {
  if (kind == ShapeKind::LineSegment) {
    record.NextLineSegment();
  } else {
    record.NextCircle();
  }
}

// The user-id slot of a record's own shape of `kind`.
std::uint32_t& OwnUserId(ShapeContact& contact, ShapeKind kind, int slot) {
  const std::size_t k = static_cast<std::size_t>(slot);
  return kind == ShapeKind::LineSegment ? contact.myLineSegmentUserId[k] : contact.myCircleUserId[k];
}

std::uint32_t OwnUserId(const ShapeContact& contact, ShapeKind kind) {
  return kind == ShapeKind::LineSegment ? contact.myLineSegmentUserId[0] : contact.myCircleUserId[0];
}

// --- The shapes of an object, by kind ------------------------------------------

// Every shape of `o` over sub-step i, from its place at the start (sub-step
// 1 starts at the old pose, which the refresh has placed already) to its
// place at the end, kept in the end boundary for every test of the sub-step.
// A circle's sub-step radius is the one its sub-step list was built with.
void MakeMoving(const DynamicObject& o, float i, const SubStepPlacements::Boundary& start,
                SubStepPlacements::Boundary& end) {
  if (end.movingMade) return;
  end.movingMade = true;
  const std::size_t segments = end.segments.size();
  end.movingSegments.resize(segments);
  for (std::size_t k = 0; k < segments; ++k) {
    MovingSegment& moving = end.movingSegments[k];
    moving.local = o.GetFrameLineSegments()[k];
    moving.start = i == 1.0f ? o.GetOldLineSegments()[k] : start.segments[k];
    moving.end = end.segments[k];
    moving.Derive();
  }
  const std::size_t circles = end.centers.size();
  end.movingCircles.resize(circles);
  for (std::size_t k = 0; k < circles; ++k) {
    const Circle2D& local = *o.GetFrameCircles()[k];
    MovingCircle& moving = end.movingCircles[k];
    moving.local = &local;
    moving.oldCenter = o.GetOldCircles()[k].center;
    moving.start = Circle2D(i == 1.0f ? moving.oldCenter : start.centers[k], local.radius);
    moving.endCenter = end.centers[k];
    moving.subStepRadius = o.GetSubStepCircles()[k].radius;
    moving.contactPose = nullptr;
    moving.Derive();
  }
}

// An object's segments: how many the current frame has, their user ids, their
// world places at the old pose, and their placement for a sub-step.
struct SegmentShapes {
  static constexpr ShapeKind Kind = ShapeKind::LineSegment;
  using World = LineSegment2D;
  using Moving = MovingSegment;
  using WorkList = PoolVector<LineSegment2D>;

  static std::size_t Count(const DynamicObject& o) { return o.GetLineSegments() ? o.GetLineSegments()->size() : 0; }
  static std::uint32_t UserId(const DynamicObject& o, std::size_t k) { return (*o.GetLineSegments())[k]->GetUserId(); }
  static const World& AtOldPose(const DynamicObject& o, std::size_t k) { return o.GetOldLineSegments()[k]; }

  // The segment at the start and end of sub-step i, taken from the
  // placements at its two boundaries; the end place is written into the
  // sub-step list. Sub-step 1 starts at the old pose, which the refresh has
  // placed already.
  static const Moving& Place(const DynamicObject& o, std::size_t k, float i, const SubStepPlacements::Boundary& start,
                             SubStepPlacements::Boundary& end, WorkList& subStep) {
    MakeMoving(o, i, start, end);
    const Moving& moving = end.movingSegments[k];
    subStep[k].pointA = moving.end.pointA;
    subStep[k].pointB = moving.end.pointB;
    return moving;
  }

  static StillSegment AtStart(const Moving& moving) {
    return StillSegment(moving.start, moving.startDirection, moving.startCastNormal);
  }
  static StillSegment AtEnd(const Moving& moving) {
    return StillSegment(moving.end, moving.endDirection, moving.endCastNormal);
  }
  static StillSegment Still(const World& world) { return StillSegment(world); }
  static const Moving& Measured(const Moving& placed, Moving&, const Math::Matrix3x3&, bool) { return placed; }
};

// An object's circles likewise. A placed circle keeps its local radius; the
// sub-step list gets the end centre only.
struct CircleShapes {
  static constexpr ShapeKind Kind = ShapeKind::Circle;
  using World = Circle2D;
  using Moving = MovingCircle;
  using WorkList = PoolVector<Circle2D>;

  static std::size_t Count(const DynamicObject& o) { return o.GetCircles() ? o.GetCircles()->size() : 0; }
  static std::uint32_t UserId(const DynamicObject& o, std::size_t k) { return (*o.GetCircles())[k]->GetUserId(); }
  static const World& AtOldPose(const DynamicObject& o, std::size_t k) { return o.GetOldCircles()[k]; }

  static const Moving& Place(const DynamicObject& o, std::size_t k, float i, const SubStepPlacements::Boundary& start,
                             SubStepPlacements::Boundary& end, WorkList& subStep) {
    MakeMoving(o, i, start, end);
    const Moving& moving = end.movingCircles[k];
    subStep[k].center = moving.endCenter;
    return moving;
  }

  static const World& AtStart(const Moving& moving) { return moving.start; }
  static World AtEnd(const Moving& moving) { return Circle2D(moving.endCenter, moving.local->radius); }
  static const World& Still(const World& world) { return world; }
  // The placed circle, or with `subStepPoses` a copy in `copy` that measures
  // the penetration of a contact found while moving from the circle placed
  // with `pose`.
  static const Moving& Measured(const Moving& placed, Moving& copy, const Math::Matrix3x3& pose, bool subStepPoses) {
    if (!subStepPoses) return placed;
    copy = placed;
    copy.contactPose = &pose;
    return copy;
  }
};

// --- Geometry records ---------------------------------------------------------------

// Whether `contact` happens together with the contact already recorded at
// `bestFraction` (above 1 while none is). The record keeps the first
// contact's fraction.
bool SameTime(const SweptContact& contact, float bestFraction) {
  return bestFraction <= 1.0f && std::fabs(contact.fraction - bestFraction) <= contact.tie;
}

// Writes one mover's contacts into its geometry record, in the vector named
// after the still shape's kind. Contacts at the best fraction (within their
// tie window) each get an inner record; an earlier contact drops what the record held in this
// sub-step. Every test starts with both current inner records unwritten, so a
// tie with another test's contact takes the next record rather than skipping one.
class GeometrySink final : public ContactSink {
 public:
  GeometrySink(DGEO_C& record, ShapeKind movingKind, ShapeKind stillKind, float& bestFraction)
      : record(record), movingKind(movingKind), stillKind(stillKind), bestFraction(bestFraction) {}

  void Aim(std::uint32_t stillShape, std::uint32_t movingShape) {
    stillUserId = stillShape;
    movingUserId = movingShape;
  }

  void Give(const SweptContact& contact) override {
    const bool tied = SameTime(contact, bestFraction);
    if (!tied && contact.fraction > bestFraction) return;
    if (!tied) {
      bestFraction = contact.fraction;
      // The object stops at the earlier contact, so the later ones never
      // happened: dropped with their user-id marks, which the store's
      // queries would otherwise still find.
      record.Reset();
    } else if (written) {
      NextInner(record, stillKind);
    }
    ShapeContact& inner = CurrentInner(record, stillKind);
    inner.numberOfIntersectedPoints = contact.count;
    for (std::size_t k = 0; k < static_cast<std::size_t>(contact.count); ++k) {
      inner.contactPoint[k] = contact.point[k];
      inner.normal[k] = contact.normal[k];
    }
    inner.penetrationDistance = contact.penetration;
    inner.userId = stillUserId;
    OwnUserId(inner, movingKind, 0) = movingUserId;
    written = true;
  }

  // Whether the current inner record holds a contact of this test.
  bool HasWritten() const { return written; }
  const ShapeContact& Last() { return CurrentInner(record, stillKind); }
  ShapeKind GetMovingKind() const { return movingKind; }
  ShapeKind GetStillKind() const { return stillKind; }

  // Counts the last record written as used.
  void Commit() {
    if (written) NextInner(record, stillKind);
    written = false;
  }

 private:
  DGEO_C& record;
  const ShapeKind movingKind;
  const ShapeKind stillKind;
  float& bestFraction;
  std::uint32_t stillUserId = 0;
  std::uint32_t movingUserId = 0;
  bool written = false;
};

// The other side's copy of a writer's last contact, into the receiver's
// vector named after the writer's moving shape: same points, reversed
// normals, the shape ids swapped.
void Mirror(GeometrySink& writer, DGEO_C& receiver) {
  const ShapeContact& r = writer.Last();
  ShapeContact& w = CurrentInner(receiver, writer.GetMovingKind());
  w.numberOfIntersectedPoints = r.numberOfIntersectedPoints;
  for (std::size_t j = 0; j < static_cast<std::size_t>(r.numberOfIntersectedPoints); ++j) {
    w.contactPoint[j] = r.contactPoint[j];
    w.normal[j] = -r.normal[j];
  }
  w.penetrationDistance = r.penetrationDistance;
  w.userId = OwnUserId(r, writer.GetMovingKind());
  OwnUserId(w, writer.GetStillKind(), 0) = r.userId;
}

// --- One object moving ----------------------------------------------------------

// Sub-step i of the mover's shapes of kind Own against the other's shapes of
// kind Met, which stand at the other's old pose. Only the last contact the
// test wrote is copied to the other object.
template <typename Own, typename Met>
bool SweepAgainstStillObject(DynamicObject& mover, typename Own::WorkList& subStep, DynamicObject& other, float dt,
                             float i, float& bestFraction) {
  SubStepPlacements& placements = mover.PlacementsFor(dt);
  const SubStepPlacements::Boundary& start = placements.At(i - 1.0f);
  SubStepPlacements::Boundary& end = placements.At(i);
  bool hit = false;
  GeometrySink sink(mover.GetCollisionResults()->CurrentGeometryResult(), Own::Kind, Met::Kind, bestFraction);
  SweepPhase phase(mover.GetMotion(), placements.Reverse(), placements.EndPose(), dt, mover.GetInterpolationValue(),
                   mover.GetCollisionThickness(), hit, sink);
  phase.pushedIn = mover.GetPushSinceLastStep();
  phase.BeginSubStep(i, start.position, mover.GetSubStepPosition());
  for (std::size_t k = 0; k < Own::Count(mover); ++k) {
    const typename Own::Moving& moving = Own::Place(mover, k, i, start, end, subStep);
    for (std::size_t j = 0; j < Met::Count(other); ++j) {
      sink.Aim(Met::UserId(other, j), Own::UserId(mover, k));
      SweepAgainst(phase, moving, Met::Still(Met::AtOldPose(other, j)));
    }
  }
  if (!sink.HasWritten()) return hit;
  DGEO_C& receiver = other.GetCollisionResults()->CurrentGeometryResult();
  Mirror(sink, receiver);
  NextInner(receiver, Own::Kind);
  sink.Commit();
  return hit;
}

// --- Both objects moving -----------------------------------------------------------

// The values one sub-step's tests share between the two objects.
struct SharedSubStep {
  float dt;
  float i;
  std::int32_t n;
  float& thisBestFraction;
  float& otherBestFraction;
  bool& thisHit;
  bool& otherHit;
};

// The object that only received a copy, without having approached in this
// call, takes the contact at the end of the sub-step.
void ReceiveCopy(bool approached, bool& hit, float& bestFraction) {
  if (approached) return;
  hit = true;
  bestFraction = 1.0f;
}

// Each pair twice: this object's shape moving against the other's at the
// start of the sub-step, then, until this object has a contact in the call,
// the other's moving against this one's at the end of the sub-step. An
// object whose own sweep wrote nothing receives a copy of the other's last
// contact. `subStepPoses` measures circle contacts found while moving from
// the circle's place in the sub-step instead of the end of the step.
template <typename Own, typename Met>
void SweepBothMoving(DynamicObject& self, typename Own::WorkList& selfSubStep, DynamicObject& other,
                     typename Met::WorkList& otherSubStep, const SharedSubStep& step, bool subStepPoses) {
  SubStepPlacements& selfPlacements = self.PlacementsFor(step.dt);
  SubStepPlacements& otherPlacements = other.PlacementsFor(step.dt);
  const SubStepPlacements::Boundary& selfStart = selfPlacements.At(step.i - 1.0f);
  SubStepPlacements::Boundary& selfEnd = selfPlacements.At(step.i);
  const SubStepPlacements::Boundary& otherStart = otherPlacements.At(step.i - 1.0f);
  SubStepPlacements::Boundary& otherEnd = otherPlacements.At(step.i);
  DGEO_C& mine = self.GetCollisionResults()->CurrentGeometryResult();
  DGEO_C& theirs = other.GetCollisionResults()->CurrentGeometryResult();
  GeometrySink thisSink(mine, Own::Kind, Met::Kind, step.thisBestFraction);
  GeometrySink otherSink(theirs, Met::Kind, Own::Kind, step.otherBestFraction);
  SweepPhase first(self.GetMotion(), selfPlacements.Reverse(), selfPlacements.EndPose(), step.dt, step.n,
                   self.GetCollisionThickness(), step.thisHit, thisSink);
  SweepPhase second(other.GetMotion(), otherPlacements.Reverse(), otherPlacements.EndPose(), step.dt, step.n,
                    other.GetCollisionThickness(), step.otherHit, otherSink);
  first.pushedIn = self.GetPushSinceLastStep();
  second.pushedIn = other.GetPushSinceLastStep();
  first.BeginSubStep(step.i, selfStart.position, self.GetSubStepPosition());
  second.BeginSubStep(step.i, otherStart.position, other.GetSubStepPosition());
  typename Own::Moving ownCopy;
  typename Met::Moving theirCopy;
  // The shape lists and their user ids stay as they are for the whole call.
  const std::size_t ownCount = Own::Count(self);
  const std::size_t metCount = Met::Count(other);
  for (std::size_t k = 0; k < ownCount; ++k) {
    const typename Own::Moving& moving = Own::Measured(Own::Place(self, k, step.i, selfStart, selfEnd, selfSubStep),
                                                       ownCopy, selfStart.pose, subStepPoses);
    const std::uint32_t ownId = Own::UserId(self, k);
    for (std::size_t j = 0; j < metCount; ++j) {
      const typename Met::Moving& theirsMoving = Met::Measured(
          Met::Place(other, j, step.i, otherStart, otherEnd, otherSubStep), theirCopy, otherEnd.pose, subStepPoses);
      const std::uint32_t metId = Met::UserId(other, j);
      thisSink.Aim(metId, ownId);
      SweepAgainst(first, moving, Met::AtStart(theirsMoving));
      if (step.thisHit) continue;
      otherSink.Aim(ownId, metId);
      SweepAgainst(second, theirsMoving, Own::AtEnd(moving));
    }
  }
  // A writer always has its hit flag set, so at most one side receives.
  if (thisSink.HasWritten() && !step.otherHit) {
    Mirror(thisSink, theirs);
    ReceiveCopy(second.approach, step.otherHit, step.otherBestFraction);
    NextInner(theirs, Own::Kind);
  } else if (otherSink.HasWritten() && !step.thisHit) {
    Mirror(otherSink, mine);
    ReceiveCopy(first.approach, step.thisHit, step.thisBestFraction);
    NextInner(mine, Met::Kind);
  }
  thisSink.Commit();
  otherSink.Commit();
}

// --- Static shapes -----------------------------------------------------------------

// Writes into one static-shape record: up to four points at the earliest
// fraction (within their tie window), each with the user id of the own shape that made it (in the first
// slot of a two-point contact only). With four points recorded, a further
// contact at the same fraction overwrites the last slots.
class StaticSink final : public ContactSink {
 public:
  StaticSink(ShapeContact& record, float& bestFraction) : record(record), bestFraction(bestFraction) {}

  void Aim(ShapeKind kind, std::uint32_t userId) {
    movingKind = kind;
    movingUserId = userId;
  }

  void Give(const SweptContact& contact) override {
    const bool tied = SameTime(contact, bestFraction);
    if (!tied && contact.fraction > bestFraction) return;
    std::int32_t& count = record.numberOfIntersectedPoints;
    if (!tied) {
      bestFraction = contact.fraction;
      // The later contacts never happened: their user-id marks go with
      // them, or the store's queries would still name their shapes.
      record.ClearContacts();
      count = contact.count;
    } else {
      count = std::min(count + contact.count, ShapeContact::MaximumPoints);
    }
    const int first = count - contact.count;
    for (int k = 0; k < contact.count; ++k) {
      const std::size_t slot = static_cast<std::size_t>(first + k);
      record.contactPoint[slot] = contact.point[static_cast<std::size_t>(k)];
      record.normal[slot] = contact.normal[static_cast<std::size_t>(k)];
    }
    record.penetrationDistance = contact.penetration;
    OwnUserId(record, movingKind, first) = movingUserId;
  }

 private:
  ShapeContact& record;
  float& bestFraction;
  ShapeKind movingKind = ShapeKind::LineSegment;
  std::uint32_t movingUserId = 0;
};

template <typename Own, typename Still>
void SweepShapesAgainst(const DynamicObject& mover, SweepPhase& phase, StaticSink& sink,
                        typename Own::WorkList& subStep, const Still& still, const SubStepPlacements::Boundary& start,
                        SubStepPlacements::Boundary& end) {
  for (std::size_t k = 0; k < Own::Count(mover); ++k) {
    const typename Own::Moving& moving = Own::Place(mover, k, phase.i, start, end, subStep);
    sink.Aim(Own::Kind, Own::UserId(mover, k));
    SweepAgainst(phase, moving, still);
  }
}

// --- Static shapes the step cannot meet ---------------------------------------------
//
// Why a static shape may be skipped without running its sub-steps. Every way
// a kernel reports a contact or sets the hit flag needs the still shape near
// the mover's shapes in that sub-step:
//  - a cast from a moving end point, from a circle's lead point or along a
//    circle's centre path meets the still shape within that point's path
//    over the sub-step;
//  - a cast from a still end point along its path relative to the mover
//    meets the mover's start placement within that relative path;
//  - an overlap present at the start of a sub-step is reported only within
//    the depth limit, which starts at the object's thickness and only falls;
//  - a moving segment meets a still circle only with an end point or the
//    foot of the circle's centre within the radius of that centre;
//  - two circles meet only with their centres within the path plus the sum
//    of the radii, or, already overlapping, within sqrt 2 times that sum.
// Crossings lie on the shapes: on a segment between its end points, on a
// circle up to the rounding of the quadratic. So when the still shape's box
// lies, on some axis, farther from the box around every placement of the
// mover's shapes than thickness + longest own path + longest relative path
// + half the two largest radii + a rounding allowance (a thousandth of all
// that and two thousandths of the largest coordinate, far above what float
// rounding of these sums and casts can add), no sub-step can report
// anything. Running them would then leave only the sub-step position and the
// sub-step lists at the end of the last sub-step, which LeaveLastSubStep
// writes; the record is not touched. Anything not finite runs the sub-steps.

// Made once per step and sub-step count, and kept with the placements.
const SubStepPlacements::StepReach& ReachOver(const DynamicObject& mover, SubStepPlacements& placements,
                                              std::int32_t n) {
  if (const SubStepPlacements::StepReach* known = placements.FindReach(n)) return *known;
  SubStepPlacements::StepReach& reach = placements.MakeReach(n);
  ReachBox shapes;
  ReachBox positions;
  float longestPath = 0.0f;
  float largestRadius = 0.0f;
  const std::size_t segmentCount = SegmentShapes::Count(mover);
  const std::size_t circleCount = CircleShapes::Count(mover);
  for (std::size_t k = 0; k < segmentCount; ++k) {
    shapes.Add(mover.GetOldLineSegments()[k].pointA, 0.0f);
    shapes.Add(mover.GetOldLineSegments()[k].pointB, 0.0f);
  }
  for (std::size_t k = 0; k < circleCount; ++k) {
    const float radius = mover.GetFrameCircles()[k]->radius;
    largestRadius = std::max(largestRadius, std::fabs(radius));
    shapes.Add(mover.GetOldCircles()[k].center, std::fabs(radius));
  }
  for (std::int32_t step = 1; step <= n; ++step) {
    const float i = static_cast<float>(step);
    const SubStepPlacements::Boundary& start = placements.At(i - 1.0f);
    SubStepPlacements::Boundary& end = placements.At(i);
    MakeMoving(mover, i, start, end);
    positions.Add(end.position, 0.0f);
    for (const MovingSegment& moving : end.movingSegments) {
      shapes.Add(moving.end.pointA, 0.0f);
      shapes.Add(moving.end.pointB, 0.0f);
      longestPath = std::max(longestPath, std::max(moving.pathA.length, moving.pathB.length));
    }
    for (const MovingCircle& moving : end.movingCircles) {
      shapes.Add(moving.endCenter, std::fabs(moving.start.radius));
      longestPath = std::max(longestPath, moving.path.length);
    }
  }
  reach.minX = shapes.minX;
  reach.maxX = shapes.maxX;
  reach.minY = shapes.minY;
  reach.maxY = shapes.maxY;
  reach.positionMinX = positions.minX;
  reach.positionMaxX = positions.maxX;
  reach.positionMinY = positions.minY;
  reach.positionMaxY = positions.maxY;
  reach.longestPath = longestPath;
  reach.largestRadius = largestRadius;
  reach.usable = shapes.finite && positions.finite && std::isfinite(longestPath) && n >= 1;
  return reach;
}

// The still shape as the test reads it: its box, its radius (0 for a
// segment) and the end points whose paths relative to the mover the kernels follow.
struct StillReach {
  ReachBox box;
  float radius = 0.0f;
  std::array<Point2D, 2> ends;
  std::size_t endCount = 0;
};

StillReach ReachOf(const StillSegment& still) {
  StillReach reach;
  reach.box.Add(still.shape.pointA, 0.0f);
  reach.box.Add(still.shape.pointB, 0.0f);
  reach.ends = {still.shape.pointA, still.shape.pointB};
  reach.endCount = 2;
  return reach;
}

StillReach ReachOf(const Circle2D& still) {
  StillReach reach;
  reach.radius = std::fabs(still.radius);
  reach.box.Add(still.center, reach.radius);
  return reach;
}

// The longest path of a still point relative to the mover over one sub-step:
// |reverse q - q| for q the point less a sub-step position, bounded through
// the matrix entries and the farthest position on each axis.
float LongestRelativePath(const SubStepPlacements::StepReach& mover, const Math::Matrix3x3& reverse,
                          const StillReach& still) {
  float longest = 0.0f;
  for (std::size_t k = 0; k < still.endCount; ++k) {
    const Point2D& x = still.ends[k];
    const float qx = std::max(std::fabs(x.x - mover.positionMinX), std::fabs(x.x - mover.positionMaxX));
    const float qy = std::max(std::fabs(x.y - mover.positionMinY), std::fabs(x.y - mover.positionMaxY));
    const float path = (std::fabs(reverse.m0 - 1.0f) + std::fabs(reverse.m3)) * qx +
                       (std::fabs(reverse.m1) + std::fabs(reverse.m4 - 1.0f)) * qy + std::fabs(reverse.m2) +
                       std::fabs(reverse.m5);
    longest = std::max(longest, path);
  }
  return longest;
}

bool CannotMeet(const SubStepPlacements::StepReach& mover, const Math::Matrix3x3& reverse, float thickness,
                const StillReach& still) {
  if (!mover.usable || !still.box.finite || !std::isfinite(thickness)) return false;
  float allowance = std::max(thickness, 0.0f) + mover.longestPath + LongestRelativePath(mover, reverse, still) +
                    0.5f * (mover.largestRadius + still.radius);
  // Sub-step positions count too: the relative paths are measured from them.
  const float largest = std::max(
      std::max(std::max(std::max(std::fabs(mover.minX), std::fabs(mover.maxX)),
                        std::max(std::fabs(mover.minY), std::fabs(mover.maxY))),
               std::max(std::max(std::fabs(mover.positionMinX), std::fabs(mover.positionMaxX)),
                        std::max(std::fabs(mover.positionMinY), std::fabs(mover.positionMaxY)))),
      still.box.LargestCoordinate());
  allowance += 0.001f * allowance + 0.002f * (1.0f + largest);
  const float separation = std::max(std::max(still.box.minX - mover.maxX, mover.minX - still.box.maxX),
                                    std::max(still.box.minY - mover.maxY, mover.minY - still.box.maxY));
  return std::isfinite(allowance) && separation > allowance;
}

// What running every sub-step without a contact leaves behind.
void LeaveLastSubStep(const DynamicObject& mover, SubStepPlacements::Boundary& last,
                      SegmentShapes::WorkList& segments, CircleShapes::WorkList& circles, Point2D& subStepPosition) {
  subStepPosition = last.position;
  for (std::size_t k = 0; k < SegmentShapes::Count(mover); ++k) {
    segments[k].pointA = last.segments[k].pointA;
    segments[k].pointB = last.segments[k].pointB;
  }
  for (std::size_t k = 0; k < CircleShapes::Count(mover); ++k) circles[k].center = last.centers[k];
}

// --- Pairs of moving objects that cannot meet in a sub-step -----------------------
//
// The same argument as for static shapes, per sub-step and both ways: each
// object's shapes move from their start to their end placement, and the
// other's stand at their start placement (first sweep) or end placement
// (second sweep), all inside the other object's box for the sub-step. When
// the two boxes lie farther apart on some axis than the larger thickness,
// the longer path of either object's points, the longer path of a still
// point relative to either object and half the two largest radii allow
// (plus the rounding allowance), none of the four pair sweeps can report,
// set a hit flag or receive a copy, and what the sub-step leaves is the
// objects' sub-step positions and sub-step lists at its end.

// One object over sub-step i, made once per boundary: every other object
// the object is paired with in the sub-step reads the same.
const SubStepReach& ReachInSubStep(const DynamicObject& o, float i, const SubStepPlacements::Boundary& start,
                                   SubStepPlacements::Boundary& end) {
  MakeMoving(o, i, start, end);
  if (end.reachMade) return end.reach;
  end.reachMade = true;
  SubStepReach& reach = end.reach;
  reach = SubStepReach();
  for (const MovingSegment& moving : end.movingSegments) {
    reach.box.Add(moving.start.pointA, 0.0f);
    reach.box.Add(moving.start.pointB, 0.0f);
    reach.box.Add(moving.end.pointA, 0.0f);
    reach.box.Add(moving.end.pointB, 0.0f);
    reach.longestPath = std::max(reach.longestPath, std::max(moving.pathA.length, moving.pathB.length));
  }
  for (const MovingCircle& moving : end.movingCircles) {
    const float radius = std::fabs(moving.start.radius);
    reach.box.Add(moving.start.center, radius);
    reach.box.Add(moving.endCenter, radius);
    reach.longestPath = std::max(reach.longestPath, moving.path.length);
    reach.largestRadius = std::max(reach.largestRadius, radius);
  }
  return reach;
}

// The longest path over the sub-step of a point of `still` relative to a
// mover at `position` (its origin at the end of the sub-step) with `reverse`.
float LongestRelativePath(const Math::Matrix3x3& reverse, const Point2D& position, const ReachBox& still) {
  const float qx = std::max(std::fabs(still.minX - position.x), std::fabs(still.maxX - position.x));
  const float qy = std::max(std::fabs(still.minY - position.y), std::fabs(still.maxY - position.y));
  return (std::fabs(reverse.m0 - 1.0f) + std::fabs(reverse.m3)) * qx +
         (std::fabs(reverse.m1) + std::fabs(reverse.m4 - 1.0f)) * qy + std::fabs(reverse.m2) + std::fabs(reverse.m5);
}

// The whole step of `mover` against one static shape, sub-step by sub-step
// until one has a contact. `contactTime` receives its time as a fraction of
// the step. The best fraction and the depth limit live for the whole call.
template <typename Still>
bool SweepStepAgainstStatic(DynamicObject& mover, SegmentShapes::WorkList& segments, CircleShapes::WorkList& circles,
                            Point2D& subStepPosition, const Still& still, ShapeContact& record, float& contactTime) {
  const std::int32_t n = mover.GetInterpolationValue();
  const float dt = 1.0f / static_cast<float>(n);
  float bestFraction = NoContactYet;
  bool hit = false;
  StaticSink sink(record, bestFraction);
  SubStepPlacements& placements = mover.PlacementsFor(dt);
  if (n >= 1 && static_cast<float>(n) <= SubStepPlacements::MaximumCachedIndex &&
      CannotMeet(ReachOver(mover, placements, n), placements.Reverse(), mover.GetCollisionThickness(),
                 ReachOf(still))) {
    LeaveLastSubStep(mover, placements.At(static_cast<float>(n)), segments, circles, subStepPosition);
    return false;
  }
  SweepPhase phase(mover.GetMotion(), placements.Reverse(), placements.EndPose(), dt, n,
                   mover.GetCollisionThickness(), hit, sink);
  phase.pushedIn = mover.GetPushSinceLastStep();
  for (std::int32_t step = 1; step <= n; ++step) {
    const float i = static_cast<float>(step);
    const SubStepPlacements::Boundary& start = placements.At(i - 1.0f);
    SubStepPlacements::Boundary& end = placements.At(i);
    subStepPosition = end.position;
    phase.BeginSubStep(i, start.position, subStepPosition);
    SweepShapesAgainst<SegmentShapes>(mover, phase, sink, segments, still, start, end);
    SweepShapesAgainst<CircleShapes>(mover, phase, sink, circles, still, start, end);
    if (!hit) continue;
    contactTime = (i - 1.0f) * dt + dt * bestFraction;
    return true;
  }
  return false;
}

// The head of a static-shape record: the static shape's id, user id and
// owner, and the object's pose at the contact time.
template <typename Static>
void WriteSweptStaticHead(ShapeContact& record, const Static& still, std::int32_t idBase, std::uint8_t layerNumber,
                          const DynamicObject& mover, float contactTime) {
  record.id = static_cast<std::int32_t>(EncodeCollisionId(still.GetId() + idBase, layerNumber, still.GetZCollision()));
  record.contactPosition = mover.PoseTransform(Point2D(0.0f, 0.0f), contactTime);
  record.contactOrientation = mover.GetOldOrientation() + mover.GetOrientationDelta() * contactTime;
  record.userId = still.GetUserId();
  record.owner = still.GetOwner();
}

}  // namespace

bool DynamicObject::SweepLineSegmentsVsLineSegments(DynamicObject& other, float dt, float i, float& bestFraction) {
  subStepPosition = PlacementsFor(dt).At(i).position;
  return SweepAgainstStillObject<SegmentShapes, SegmentShapes>(*this, subStepLineSegments, other, dt, i, bestFraction);
}

bool DynamicObject::SweepLineSegmentsVsCircles(DynamicObject& other, float dt, float i, float& bestFraction) {
  subStepPosition = PlacementsFor(dt).At(i).position;
  return SweepAgainstStillObject<SegmentShapes, CircleShapes>(*this, subStepLineSegments, other, dt, i, bestFraction);
}

// Reads the sub-step position the segment tests of this sub-step left.
bool DynamicObject::SweepCirclesVsLineSegments(DynamicObject& other, float dt, float i, float& bestFraction) {
  return SweepAgainstStillObject<CircleShapes, SegmentShapes>(*this, subStepCircles, other, dt, i, bestFraction);
}

bool DynamicObject::SweepCirclesVsCircles(DynamicObject& other, float dt, float i, float& bestFraction) {
  return SweepAgainstStillObject<CircleShapes, CircleShapes>(*this, subStepCircles, other, dt, i, bestFraction);
}

void DynamicObject::SweepLineSegmentsVsLineSegmentsBothMoving(DynamicObject& other, std::uint8_t, float dt, float i,
                                                              float& thisBestFraction, float& otherBestFraction,
                                                              std::int32_t& n, bool& thisHit, bool& otherHit) {
  subStepPosition = PlacementsFor(dt).At(i).position;
  other.subStepPosition = other.PlacementsFor(dt).At(i).position;
  const SharedSubStep step{dt, i, n, thisBestFraction, otherBestFraction, thisHit, otherHit};
  SweepBothMoving<SegmentShapes, SegmentShapes>(*this, subStepLineSegments, other, other.subStepLineSegments, step,
                                                false);
}

void DynamicObject::SweepLineSegmentsVsCirclesBothMoving(DynamicObject& other, std::uint8_t, float dt, float i,
                                                         float& thisBestFraction, float& otherBestFraction,
                                                         std::int32_t& n, bool& thisHit, bool& otherHit) {
  subStepPosition = PlacementsFor(dt).At(i).position;
  other.subStepPosition = other.PlacementsFor(dt).At(i).position;
  const SharedSubStep step{dt, i, n, thisBestFraction, otherBestFraction, thisHit, otherHit};
  SweepBothMoving<SegmentShapes, CircleShapes>(*this, subStepLineSegments, other, other.subStepCircles, step, false);
}

// No point is carried to the end of the step here, so n is only the shared count.
void DynamicObject::SweepCirclesVsCirclesBothMoving(DynamicObject& other, std::uint8_t, float dt, float i,
                                                    float& thisBestFraction, float& otherBestFraction, bool& thisHit,
                                                    bool& otherHit) {
  const std::int32_t n = std::max(interpolationValue, other.interpolationValue);
  const SharedSubStep step{dt, i, n, thisBestFraction, otherBestFraction, thisHit, otherHit};
  SweepBothMoving<CircleShapes, CircleShapes>(*this, subStepCircles, other, other.subStepCircles, step, true);
}

void DynamicObject::SweepVsStaticCircle(const StaticCollisionCircle& circle, std::uint8_t layerNumber) {
  const Circle2D* still = circle.GetCircle();
  if (!still) return;
  CIR_C& record = collisionResults.CurrentCircleResult();
  float contactTime = 0.0f;
  if (!SweepStepAgainstStatic(*this, subStepLineSegments, subStepCircles, subStepPosition, *still, record,
                              contactTime)) {
    return;
  }
  WriteSweptStaticHead(record, circle, StaticCircleIdBase, layerNumber, *this, contactTime);
  collisionResults.NextCircleResult();
}

void DynamicObject::SweepVsStaticLineSegment(const StaticCollisionLineSegment& segment, std::uint8_t layerNumber) {
  const LineSegment2D* still = segment.GetLineSegment();
  if (!still) return;
  LNS_C& record = collisionResults.CurrentLineSegmentResult();
  float contactTime = 0.0f;
  if (!SweepStepAgainstStatic(*this, subStepLineSegments, subStepCircles, subStepPosition, StillSegment(*still), record,
                              contactTime)) {
    return;
  }
  WriteSweptStaticHead(record, segment, StaticLineSegmentIdBase, layerNumber, *this, contactTime);
  collisionResults.NextLineSegmentResult();
}

// The same sub-step count, width and placements as SweepStepAgainstStatic,
// and usable only where it may skip a shape at all.
StaticSweepReach DynamicObject::GetStaticSweepReach() {
  StaticSweepReach reach;
  const std::int32_t n = interpolationValue;
  if (!(n >= 1 && static_cast<float>(n) <= SubStepPlacements::MaximumCachedIndex) ||
      !std::isfinite(collisionThickness)) {
    return reach;
  }
  SubStepPlacements& placements = PlacementsFor(1.0f / static_cast<float>(n));
  const SubStepPlacements::StepReach& step = ReachOver(*this, placements, n);
  if (!step.usable) return reach;
  reach.shapes.Add(Point2D(step.minX, step.minY), 0.0f);
  reach.shapes.Add(Point2D(step.maxX, step.maxY), 0.0f);
  reach.positions.Add(Point2D(step.positionMinX, step.positionMinY), 0.0f);
  reach.positions.Add(Point2D(step.positionMaxX, step.positionMaxY), 0.0f);
  const Math::Matrix3x3& reverse = placements.Reverse();
  reach.thickness = std::max(static_cast<double>(collisionThickness), 0.0);
  reach.longestPath = step.longestPath;
  reach.largestRadius = step.largestRadius;
  reach.turnX = std::fabs(static_cast<double>(reverse.m0) - 1.0) + std::fabs(static_cast<double>(reverse.m3));
  reach.turnY = std::fabs(static_cast<double>(reverse.m1)) + std::fabs(static_cast<double>(reverse.m4) - 1.0);
  reach.shift = std::fabs(static_cast<double>(reverse.m2)) + std::fabs(static_cast<double>(reverse.m5));
  reach.largestCoordinate = std::max(reach.shapes.LargestCoordinate(), reach.positions.LargestCoordinate());
  reach.usable = reach.shapes.finite && reach.positions.finite && std::isfinite(reach.turnX) &&
                 std::isfinite(reach.turnY) && std::isfinite(reach.shift) && std::isfinite(reach.longestPath);
  return reach;
}

void DynamicObject::LeaveStaticSweepsUnmet() {
  const std::int32_t n = interpolationValue;
  SubStepPlacements& placements = PlacementsFor(1.0f / static_cast<float>(n));
  LeaveLastSubStep(*this, placements.At(static_cast<float>(n)), subStepLineSegments, subStepCircles,
                   subStepPosition);
}

// CannotMeet's allowance, term by term, in double precision: each term at
// least its float counterpart for every shape of the group (a shape's end
// points lie inside the group's box, so no point of it is farther from the
// positions than the box's corners), then widened by a thousandth and a
// thousandth of the largest coordinate, far above what float rounding of the
// sum can add.
double StaticSweepReach::Margin(const ReachBox& group, float groupRadius) const {
  const auto farthest = [](float low, float high, float from, float to) {
    const double a = std::fabs(static_cast<double>(low) - from);
    const double b = std::fabs(static_cast<double>(low) - to);
    const double c = std::fabs(static_cast<double>(high) - from);
    const double d = std::fabs(static_cast<double>(high) - to);
    return std::max(std::max(a, b), std::max(c, d));
  };
  const double qx = farthest(group.minX, group.maxX, positions.minX, positions.maxX);
  const double qy = farthest(group.minY, group.maxY, positions.minY, positions.maxY);
  const double allowance = thickness + longestPath + turnX * qx + turnY * qy + shift +
                           0.5 * (largestRadius + std::fabs(static_cast<double>(groupRadius)));
  const double largest = std::max(largestCoordinate, static_cast<double>(group.LargestCoordinate()));
  const double granted = allowance + 0.001 * allowance + 0.002 * (1.0 + largest);
  return granted + 0.001 * granted + 0.001 * (1.0 + largest);
}

bool StaticSweepReach::Apart(const ReachBox& box, double margin) const {
  const float separation = std::max(std::max(box.minX - shapes.maxX, shapes.minX - box.maxX),
                                    std::max(box.minY - shapes.maxY, shapes.minY - box.maxY));
  return static_cast<double>(separation) > margin;
}

bool DynamicObject::SkipSubStepBothMoving(DynamicObject& other, float dt, float i) {
  if (!(i >= 1.0f && i <= SubStepPlacements::MaximumCachedIndex && i == std::trunc(i))) return false;
  SubStepPlacements& mine = PlacementsFor(dt);
  SubStepPlacements& theirs = other.PlacementsFor(dt);
  SubStepPlacements::Boundary& myEnd = mine.At(i);
  SubStepPlacements::Boundary& theirEnd = theirs.At(i);
  const SubStepReach& a = ReachInSubStep(*this, i, mine.At(i - 1.0f), myEnd);
  const SubStepReach& b = ReachInSubStep(other, i, theirs.At(i - 1.0f), theirEnd);
  const float thickness = std::max(collisionThickness, other.collisionThickness);
  if (!a.box.finite || !b.box.finite || !std::isfinite(thickness)) return false;
  const float relative = std::max(LongestRelativePath(mine.Reverse(), myEnd.position, b.box),
                                  LongestRelativePath(theirs.Reverse(), theirEnd.position, a.box));
  float allowance = std::max(thickness, 0.0f) + std::max(a.longestPath, b.longestPath) + relative +
                    0.5f * (a.largestRadius + b.largestRadius);
  // Sub-step positions count too: the relative paths are measured from them.
  const float largest = std::max(std::max(a.box.LargestCoordinate(), b.box.LargestCoordinate()),
                                 std::max(std::max(std::fabs(myEnd.position.x), std::fabs(myEnd.position.y)),
                                          std::max(std::fabs(theirEnd.position.x), std::fabs(theirEnd.position.y))));
  allowance += 0.001f * allowance + 0.002f * (1.0f + largest);
  const float separation = std::max(std::max(b.box.minX - a.box.maxX, a.box.minX - b.box.maxX),
                                    std::max(b.box.minY - a.box.maxY, a.box.minY - b.box.maxY));
  if (!(std::isfinite(allowance) && separation > allowance)) return false;
  // What the four sweeps leave: both sub-step positions, each object's
  // segments and circles at the end of the sub-step, except the other's
  // circles, which only a sweep of this object's shapes against them places.
  subStepPosition = myEnd.position;
  other.subStepPosition = theirEnd.position;
  const std::size_t mySegments = SegmentShapes::Count(*this);
  const std::size_t myCircles = CircleShapes::Count(*this);
  for (std::size_t k = 0; k < mySegments; ++k) {
    subStepLineSegments[k].pointA = myEnd.segments[k].pointA;
    subStepLineSegments[k].pointB = myEnd.segments[k].pointB;
  }
  for (std::size_t k = 0; k < myCircles; ++k) subStepCircles[k].center = myEnd.centers[k];
  for (std::size_t k = 0; k < SegmentShapes::Count(other); ++k) {
    other.subStepLineSegments[k].pointA = theirEnd.segments[k].pointA;
    other.subStepLineSegments[k].pointB = theirEnd.segments[k].pointB;
  }
  if (mySegments > 0 || myCircles > 0) {
    for (std::size_t k = 0; k < CircleShapes::Count(other); ++k) other.subStepCircles[k].center = theirEnd.centers[k];
  }
  return true;
}

}  // namespace Collision2D
