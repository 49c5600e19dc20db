#pragma once

#include <array>
#include <cstdint>

#include "Collision_Motion.h"
#include "Math_Circle2D.h"
#include "Math_Geometry2D.h"
#include "Math_LineSegment2D.h"
#include "Math_Matrix3x3.h"
#include "Math_Point2D.h"
#include "Math_Ray2D.h"
#include "Math_Vector2D.h"

namespace Collision2D {

// A contact a sweep kernel found: where in the sub-step (0 its start, 1 its
// end), one or two points with the normal at each, and how deep the moving
// shape will be in the still one at the end of the whole step (never below 0).
struct SweptContact {
  float fraction = 0.0f;
  int count = 1;
  std::array<Math::Point2D, 2> point;
  std::array<Math::Vector2D, 2> normal;
  float penetration = 0.0f;
  // How far, in fractions of the sub-step, another contact may lie from this
  // one and still be simultaneous with it: the geometry tolerance along the
  // path this contact was measured on. The fraction is a distance over a
  // path length, and two shapes arriving together (the two corners of a box
  // landing flat, one corner seen from both of its sides) get distances that
  // differ in their last bits; compared exactly, the hair-earlier one would
  // wipe out the others. 0 where the fraction is exact (0 and 1).
  float tie = 0.0f;
};

// Decides whether and where a kernel's contact is written, and keeps the
// earliest fraction of the sub-step found so far.
class ContactSink {
 public:
  virtual void Give(const SweptContact& contact) = 0;

 protected:
  ContactSink() = default;
  ContactSink(const ContactSink&) = default;
  ContactSink& operator=(const ContactSink&) = default;
  ~ContactSink() = default;
};

// A vector's length and its direction made unit as Vector2D::Normalize makes
// it (a vector shorter than the geometry tolerance is kept as it is), from
// one square root.
struct UnitPath {
  Math::Vector2D unit;
  float length = 0.0f;
};

inline UnitPath MakeUnitPath(const Math::Vector2D& v) {
  UnitPath path;
  path.unit = v;
  path.length = v.Length();
  if (!(path.length > -Math::GeometryTolerance && path.length < Math::GeometryTolerance)) {
    path.unit.x /= path.length;
    path.unit.y /= path.length;
  }
  return path;
}

// The direction a ray along `dir` keeps (Ray2D makes it unit unless it is
// axis-parallel); kept with a shape so that every cast along it skips that.
inline Math::Vector2D RayDirection(const Math::Vector2D& dir) { return Math::Ray2D(Math::Point2D(), dir).direction; }

// The left normal of a direction: turned a quarter counter-clockwise.
inline Math::Vector2D LeftNormalOf(const Math::Vector2D& d) { return Math::Vector2D(-d.y, d.x); }

// One moving object's side of a sub-step: what the kernels read of the step
// and what they report back. The kernels see the mover only through its
// motion and the places below.
struct SweepPhase {
  // Sub-steps of width dt (a fraction of the step) out of n. `reverse` must
  // be motion.ReverseMotionOver(dt) and `endPose` motion.PoseAt(1): a caller
  // that makes many phases of one step computes them once.
  SweepPhase(const Motion& motion, const Math::Matrix3x3& reverse, const Math::Matrix3x3& endPose, float dt,
             std::int32_t n, float depthLimit, bool& hit, ContactSink& sink);
  // As above, computing both.
  SweepPhase(const Motion& motion, float dt, std::int32_t n, float depthLimit, bool& hit, ContactSink& sink);

  // Moves on to sub-step i (from 1): its index and the mover's origin at its
  // start and at its end.
  void BeginSubStep(float i, const Math::Point2D& origin1, const Math::Point2D& subStepPosition);

  Motion motion;
  Math::Matrix3x3 reverse;
  Math::Matrix3x3 endPose;
  // Width of a sub-step as a fraction of the step (1 / n) and the sub-step's index.
  float dt;
  float i = 1.0f;
  std::int32_t n;
  Math::Point2D origin1;
  Math::Point2D subStepPosition;
  // Overlaps already present at the start of the sub-step are reported only
  // below this depth, and each one reported lowers it to its own depth.
  float depthLimit;
  // The mover's thickness, the depth limit the phase started with.
  float thickness;
  // Set when a contact lies inside the sub-step, written or not.
  bool& hit;
  // Set when a pair passed the kernel's approach condition.
  bool approach = false;
  // How far the mover was put since its last step ended (its old pose set
  // from outside: the physics' position pass, a teleport): a circle found
  // deeper behind a face than the depth limit was pushed in, not crossing,
  // when this puts it back in front.
  Math::Vector2D pushedIn;
  ContactSink& sink;

  // A still point's path relative to the mover over the sub-step, run
  // backwards (see the kernels), and the ray direction along it. Every
  // moving shape of a sub-step probes the same few still end points, so the
  // last few are remembered until the next sub-step.
  struct StillPointPath {
    Math::Point2D point;
    UnitPath path;
    Math::Vector2D cast;
  };
  const StillPointPath& PathOfStillPoint(const Math::Point2D& x);

 private:
  static std::uint64_t PointKey(const Math::Point2D& x);

  static constexpr int RememberedPoints = 8;
  // Searched apart from the paths, one compare a point.
  std::array<std::uint64_t, RememberedPoints> rememberedKeys;
  std::array<StillPointPath, RememberedPoints> remembered;
  int rememberedCount = 0;
  int nextForgotten = 0;
};

// A segment of the mover from its place at the start of the sub-step to its
// place at the end, and its local shape (the shown flip variant). Derive()
// fills in what the kernels read of start and end again and again: both
// placements' unit directions and each end point's path.
struct MovingSegment {
  Math::LineSegment2D start;
  Math::LineSegment2D end;
  const Math::LineSegment2D* local = nullptr;
  Math::Vector2D startDirection;
  Math::Vector2D endDirection;
  UnitPath pathA;
  UnitPath pathB;
  // Ray directions along the end points' paths and the placements' left normals.
  Math::Vector2D castA;
  Math::Vector2D castB;
  Math::Vector2D startCastNormal;
  Math::Vector2D endCastNormal;

  void Derive() {
    startDirection = MakeUnitPath(start.GetDirection()).unit;
    endDirection = MakeUnitPath(end.GetDirection()).unit;
    pathA = MakeUnitPath(Math::Vector2D(end.pointA.x - start.pointA.x, end.pointA.y - start.pointA.y));
    pathB = MakeUnitPath(Math::Vector2D(end.pointB.x - start.pointB.x, end.pointB.y - start.pointB.y));
    castA = RayDirection(pathA.unit);
    castB = RayDirection(pathB.unit);
    startCastNormal = RayDirection(LeftNormalOf(startDirection));
    endCastNormal = RayDirection(LeftNormalOf(endDirection));
  }
};

// A circle of the mover likewise. subStepRadius is the radius the sub-step
// list was built with, oldCenter its centre at the old pose. A contact found
// while moving measures its penetration from the local centre placed with
// contactPose (null: the pose at the end of the step). Derive() fills in the
// centre's path.
struct MovingCircle {
  Math::Circle2D start;
  Math::Point2D endCenter;
  const Math::Circle2D* local = nullptr;
  float subStepRadius = 0.0f;
  Math::Point2D oldCenter;
  const Math::Matrix3x3* contactPose = nullptr;
  UnitPath path;
  // The ray direction along the path.
  Math::Vector2D castPath;

  void Derive() {
    path = MakeUnitPath(Math::Vector2D(endCenter.x - start.center.x, endCenter.y - start.center.y));
    castPath = RayDirection(path.unit);
  }
};

// A still segment with its unit direction and the ray direction along its
// left normal, which every kernel against it reads.
struct StillSegment {
  // Holds a reference: a temporary segment serves for one call only.
  StillSegment(const Math::LineSegment2D& segment)  // NOLINT: any segment may stand still
      : shape(segment),
        direction(MakeUnitPath(segment.GetDirection()).unit),
        castNormal(RayDirection(LeftNormalOf(direction))) {}
  StillSegment(const Math::LineSegment2D& segment, const Math::Vector2D& unitDirection,
               const Math::Vector2D& normalRayDirection)
      : shape(segment), direction(unitDirection), castNormal(normalRayDirection) {}

  const Math::LineSegment2D& shape;
  Math::Vector2D direction;
  Math::Vector2D castNormal;
};

// The four sweeps of one moving shape over one sub-step against one still
// shape in world coordinates. Each sets phase.hit for a contact inside the
// sub-step and hands its contacts to phase.sink.
//
// A moving point whose path in the sub-step is too short to give a direction
// (below the normalising tolerance) gives no swept contact; the checks for
// overlaps present at the start of the sub-step still run where they need no
// direction of travel.
//
// The moving shape must have been derived (Derive()).
void SweepSegmentAgainstSegment(SweepPhase& phase, const MovingSegment& moving, const StillSegment& still);
void SweepSegmentAgainstCircle(SweepPhase& phase, const MovingSegment& moving, const Math::Circle2D& still);
void SweepCircleAgainstSegment(SweepPhase& phase, const MovingCircle& moving, const StillSegment& still);
void SweepCircleAgainstCircle(SweepPhase& phase, const MovingCircle& moving, const Math::Circle2D& still);

// The kernel for the pair of kinds.
inline void SweepAgainst(SweepPhase& phase, const MovingSegment& moving, const StillSegment& still) {
  SweepSegmentAgainstSegment(phase, moving, still);
}
inline void SweepAgainst(SweepPhase& phase, const MovingSegment& moving, const Math::Circle2D& still) {
  SweepSegmentAgainstCircle(phase, moving, still);
}
inline void SweepAgainst(SweepPhase& phase, const MovingCircle& moving, const StillSegment& still) {
  SweepCircleAgainstSegment(phase, moving, still);
}
inline void SweepAgainst(SweepPhase& phase, const MovingCircle& moving, const Math::Circle2D& still) {
  SweepCircleAgainstCircle(phase, moving, still);
}

}  // namespace Collision2D
