// The sweep kernels: one shape of a moving object over one sub-step against
// one still shape. Every comparison here is part of the collision behaviour
// games were tuned against (strict or not, distance or fraction), so they are
// kept exactly as they are even where a neighbour looks inconsistent.
//
// Two kinds of contact come out of every kernel: a swept one at the fraction
// of the sub-step where the shapes first touch, and one at fraction 0 for
// shapes that already overlap at the start of the sub-step, reported only
// while shallower than the mover's depth limit.
#include "Collision_SweepKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Math_Geometry2D.h"
#include "Math_Line2D.h"
#include "Math_Ray2D.h"

namespace Collision2D {

namespace {

namespace C = Math::Classification;
using Math::Circle2D;
using Math::LineSegment2D;
using Math::Point2D;
using Math::Vector2D;

// The crossing distance of an end point that did not cross.
constexpr float NoCrossing = 2000000.0f;

Vector2D Between(const Point2D& from, const Point2D& to) { return Vector2D(to.x - from.x, to.y - from.y); }

// Unit length, except that a vector shorter than the geometry tolerance is left as it is.
Vector2D Unit(Vector2D v) {
  v.Normalize();
  return v;
}

Vector2D LeftNormal(const Vector2D& d) { return Vector2D(-d.y, d.x); }

// A path this short has no direction to follow.
bool Moves(float pathLength) { return pathLength >= Math::GeometryTolerance; }

SweptContact OnePoint(float fraction, const Point2D& point, const Vector2D& normal, float penetration) {
  SweptContact contact;
  contact.fraction = fraction;
  contact.count = 1;
  contact.point[0] = point;
  contact.normal[0] = normal;
  contact.penetration = std::max(penetration, 0.0f);
  return contact;
}

// A contact at the fraction `distance` / `path` of a path of length `path`.
SweptContact AlongPath(SweptContact contact, float path) {
  if (path > 0.0f) contact.tie = Math::GeometryTolerance / path;
  return contact;
}

SweptContact TwoPoints(float fraction, const Point2D& first, const Point2D& second, const Vector2D& normal,
                       float penetration) {
  SweptContact contact = OnePoint(fraction, first, normal, penetration);
  contact.count = 2;
  contact.point[1] = second;
  contact.normal[1] = normal;
  return contact;
}

// A ray from `from` whose direction is already what a ray keeps (RayDirection).
Math::Ray2D PreparedRay(const Point2D& from, const Vector2D& rayDirection) {
  Math::Ray2D ray;
  ray.origin = from;
  ray.direction = rayDirection;
  return ray;
}

// The ray from `from` along a direction already prepared by RayDirection
// against a segment: the classification code and, for 0, the crossing.
int CastPrepared(const LineSegment2D& target, const Point2D& from, const Vector2D& rayDirection, Point2D& crossing) {
  LineSegment2D overlap;
  return target.ClassifyToRay(PreparedRay(from, rayDirection), crossing, overlap);
}


// Against a circle: the code and the first crossing along the ray.
int CastPrepared(const Circle2D& target, const Point2D& from, const Vector2D& rayDirection, Point2D& crossing) {
  Point2D crossings[2];
  const int code = PreparedRay(from, rayDirection).ClassifyToCircle(target, crossings);
  crossing = crossings[0];
  return code;
}

int CastAgainst(const Circle2D& target, const Point2D& from, const Vector2D& dir, Point2D& crossing) {
  return CastPrepared(target, from, RayDirection(dir), crossing);
}

// Where a point of the mover at the end of the sub-step lies at the end of the
// step: penetrations are measured there.
Point2D CarryFromSubStepEnd(const SweepPhase& phase, const Point2D& x) {
  const Point2D& p2 = phase.subStepPosition;
  return phase.motion.MotionOver((static_cast<float>(phase.n) - phase.i) * phase.dt) * (x - p2) + p2;
}

// Likewise for a point of the mover at the start of the sub-step.
Point2D CarryFromSubStepStart(const SweepPhase& phase, const Point2D& p) {
  return phase.motion.MotionOver((static_cast<float>(phase.n) - phase.i + 1.0f) * phase.dt) * (p - phase.origin1) +
         phase.origin1;
}

// The path of x over the sub-step run backwards, from its place at the end of
// the sub-step to its place at the start, moved with the mover's motion. For
// a still point this is its motion relative to the mover.
Vector2D BackwardPath(const SweepPhase& phase, const Point2D& x) {
  const Point2D q = x - phase.subStepPosition;
  return Between(q, phase.reverse * q);
}

Point2D PlaceAtSubStepStart(const SweepPhase& phase, const Point2D& x) {
  const Point2D& p2 = phase.subStepPosition;
  return phase.reverse * (x - p2) + p2;
}

void Report(SweepPhase& phase, const SweptContact& contact) {
  phase.hit = true;
  phase.sink.Give(contact);
}

// An overlap present at the start of the sub-step: reported when `depth` is
// shallower than the limit, which it then becomes. The circle kernels need
// the depth strictly below the limit; the segment kernel accepts equality.
bool AcceptOverlap(SweepPhase& phase, float depth, bool equalPasses) {
  const bool accepted = equalPasses ? phase.depthLimit >= depth : phase.depthLimit > depth;
  if (accepted) phase.depthLimit = depth;
  return accepted;
}

// --- Circle against circle -----------------------------------------------------

// The contact of a moving circle of radius r whose centre, on its path
// through the foot h with unit direction s, touches `still` k behind h.
// `deepCentre` is the centre whose deepest point the penetration is measured from.
SweptContact CircleTouchesCircle(float fraction, const Point2D& h, const Vector2D& s, float k, const Circle2D& still,
                                 const Point2D& deepCentre, float r) {
  const Point2D touching = h + s * -k;
  const Vector2D normal = Unit(Between(still.center, touching));
  const Point2D contact = still.center + normal * still.radius;
  const Point2D deepest = deepCentre + normal * -r;
  return OnePoint(fraction, contact, normal, (-normal).Dot(Between(contact, deepest)));
}

}  // namespace

SweepPhase::SweepPhase(const Motion& moverMotion, const Math::Matrix3x3& reverseMotion,
                       const Math::Matrix3x3& poseAtEnd, float subStepWidth, std::int32_t subSteps, float limit,
                       bool& hitFlag, ContactSink& contactSink)
    : motion(moverMotion),
      reverse(reverseMotion),
      endPose(poseAtEnd),
      dt(subStepWidth),
      n(subSteps),
      depthLimit(limit),
      thickness(limit),
      hit(hitFlag),
      sink(contactSink) {}

SweepPhase::SweepPhase(const Motion& moverMotion, float subStepWidth, std::int32_t subSteps, float limit,
                       bool& hitFlag, ContactSink& contactSink)
    : SweepPhase(moverMotion, moverMotion.ReverseMotionOver(subStepWidth), moverMotion.PoseAt(1.0f), subStepWidth,
                 subSteps, limit, hitFlag, contactSink) {}

void SweepPhase::BeginSubStep(float index, const Point2D& start, const Point2D& end) {
  i = index;
  origin1 = start;
  subStepPosition = end;
  rememberedCount = 0;
  nextForgotten = 0;
}

// Both coordinates' bits as one key: points are matched bit for bit, since a
// point equal only in value (-0 and +0) may give other bits.
std::uint64_t SweepPhase::PointKey(const Point2D& x) {
  std::uint32_t bitsX = 0;
  std::uint32_t bitsY = 0;
  std::memcpy(&bitsX, &x.x, sizeof(float));
  std::memcpy(&bitsY, &x.y, sizeof(float));
  return (std::uint64_t{bitsX} << 32) | bitsY;
}

const SweepPhase::StillPointPath& SweepPhase::PathOfStillPoint(const Point2D& x) {
  const std::uint64_t key = PointKey(x);
  for (int k = 0; k < rememberedCount; ++k) {
    if (rememberedKeys[static_cast<std::size_t>(k)] == key) return remembered[static_cast<std::size_t>(k)];
  }
  int slot = rememberedCount;
  if (rememberedCount < RememberedPoints) {
    ++rememberedCount;
  } else {
    slot = nextForgotten;
    nextForgotten = (nextForgotten + 1) % RememberedPoints;
  }
  rememberedKeys[static_cast<std::size_t>(slot)] = key;
  StillPointPath& made = remembered[static_cast<std::size_t>(slot)];
  made.point = x;
  made.path = MakeUnitPath(BackwardPath(*this, x));
  made.cast = RayDirection(made.path.unit);
  return made;
}

void SweepCircleAgainstCircle(SweepPhase& phase, const MovingCircle& moving, const Circle2D& still) {
  const Point2D& c1 = moving.start.center;
  const float r = moving.start.radius;
  const UnitPath toStill = MakeUnitPath(Between(c1, still.center));
  const Vector2D& q = toStill.unit;
  const float distance = toStill.length;
  Vector2D s = moving.path.unit;
  const float len = moving.path.length;
  // A centre that stays put has no path: its closest approach is where it stands.
  const bool moves = Moves(len);
  if (!moves) s.SetZero();
  if (q.Dot(s) < 0.0f) return;
  phase.approach = true;

  Point2D h = c1;
  const float along = c1.DistanceToLine(Math::Line2D(still.center, LeftNormal(s)), h);
  const float perp = still.center.DistanceTo(h);
  const float reach = r + still.radius;
  if (perp > reach) return;
  const float k = std::sqrt(reach * reach - perp * perp);
  const float gap = along - k;
  if (gap >= 0.0f) {
    if (!moves || gap > len) return;
    const Point2D deepCentre = (moving.contactPose ? *moving.contactPose : phase.endPose) * moving.local->center;
    Report(phase, AlongPath(CircleTouchesCircle(gap / len, h, s, k, still, deepCentre, r), len));
    return;
  }
  if (!AcceptOverlap(phase, reach - distance, false)) return;
  Report(phase, CircleTouchesCircle(0.0f, h, s, k, still, moving.oldCenter, r));
}

// --- Segment against circle ------------------------------------------------------

namespace {

// Where an end point of the moving segment crossed the circle's boundary,
// measured from its place at the start of the sub-step, and its path length.
struct EndPointCrossing {
  float distance = NoCrossing;
  float length = 0.0f;
  Point2D crossing;
};

// The path of a point of the segment over the sub-step, backwards (unit
// direction and length), when the segment's normal faces along the motion.
// False when it faces away, or when the point does not move.
bool ApproachingPath(SweepPhase& phase, const Vector2D& nrm, const Point2D& x, Vector2D& direction, float& length) {
  const UnitPath path = MakeUnitPath(BackwardPath(phase, x));
  direction = path.unit;
  length = path.length;
  if (nrm.Dot(direction) > 0.0f) return false;
  phase.approach = true;
  return Moves(length);
}

EndPointCrossing CrossEndPoint(SweepPhase& phase, const Vector2D& nrm, const Point2D& x, const Circle2D& still) {
  EndPointCrossing found;
  const int where = x.ClassifyToCircle(still);
  if (where == C::Apart) return found;
  Vector2D g;
  if (!ApproachingPath(phase, nrm, x, g, found.length)) return found;
  if (where == C::MeetInPoint) {
    found.distance = found.length;
    found.crossing = x;
    return found;
  }
  Point2D crossing;
  if (CastAgainst(still, x, g, crossing) != C::OnePoint) return found;
  found.crossing = crossing;
  found.distance = PlaceAtSubStepStart(phase, x).DistanceTo(crossing);
  return found;
}

// The circle reaches the segment's line past its ends: the end points are
// what can have entered it.
void EndPointEntersCircle(SweepPhase& phase, const Vector2D& nrm, const Point2D& a2, const Point2D& b2,
                          const Circle2D& still) {
  const EndPointCrossing fromA = CrossEndPoint(phase, nrm, a2, still);
  const EndPointCrossing fromB = CrossEndPoint(phase, nrm, b2, still);
  const bool takeA = fromB.distance > fromA.distance;
  const EndPointCrossing& taken = takeA ? fromA : fromB;
  const Point2D& end = takeA ? a2 : b2;
  const Point2D& p = taken.crossing;
  const Point2D e = CarryFromSubStepEnd(phase, end);
  const Vector2D normal = Unit(Between(still.center, p));
  if (taken.distance <= taken.length) {
    Report(phase,
           AlongPath(OnePoint(taken.distance / taken.length, p, normal, Between(e, p).Dot(normal)), taken.length));
    return;
  }
  if (taken.distance == NoCrossing) return;
  if (!AcceptOverlap(phase, Between(end, p).Dot(normal), false)) return;
  Report(phase, OnePoint(0.0f, p, normal, Between(e, p).Dot(normal)));
}

// The point h of the segment nearest the circle's centre lies inside the
// circle at the end of the sub-step.
void FootEntersCircle(SweepPhase& phase, const Vector2D& nrm, const Point2D& h, const Circle2D& still) {
  Vector2D g;
  float len = 0.0f;
  if (!ApproachingPath(phase, nrm, h, g, len)) return;
  Point2D p;
  if (CastAgainst(still, h, g, p) != C::OnePoint) return;
  const float crossed = h.DistanceTo(p);
  const Vector2D normal = Unit(Between(still.center, p));
  const float penetration = Between(CarryFromSubStepEnd(phase, h), p).Dot(normal);
  if (len >= crossed) {
    Report(phase, AlongPath(OnePoint((len - crossed) / len, p, normal, penetration), len));
    return;
  }
  const float depth = std::max(Between(h, p).Dot(normal), 0.0f);
  if (!AcceptOverlap(phase, depth, false)) return;
  Report(phase, OnePoint(0.0f, p, normal, penetration));
}

// The segment's line only touches the circle, at h, at the end of the sub-step.
void SegmentTouchesCircle(SweepPhase& phase, const Vector2D& nrm, const Point2D& h, const Circle2D& still) {
  Vector2D g;
  float len = 0.0f;
  if (!ApproachingPath(phase, nrm, h, g, len)) return;
  const Vector2D normal = Unit(Between(still.center, h));
  Report(phase, OnePoint(1.0f, h, normal, Between(CarryFromSubStepEnd(phase, h), h).Dot(normal)));
}

}  // namespace

// Works backwards from the segment's place at the end of the sub-step.
void SweepSegmentAgainstCircle(SweepPhase& phase, const MovingSegment& moving, const Circle2D& still) {
  const Point2D& a2 = moving.end.pointA;
  const Point2D& b2 = moving.end.pointB;
  const Vector2D& d = moving.endDirection;
  const Vector2D nrm = LeftNormal(d);
  Point2D h = a2;
  const float dist = still.center.DistanceToLine(Math::Line2D(a2, d), h);
  const float sideOfEnds = Between(h, a2).Dot(Between(h, b2));
  if (still.radius > dist) {
    if (sideOfEnds < 0.0f) {
      FootEntersCircle(phase, nrm, h, still);
    } else {
      EndPointEntersCircle(phase, nrm, a2, b2, still);
    }
    return;
  }
  if (still.radius == dist && sideOfEnds <= 0.0f) SegmentTouchesCircle(phase, nrm, h, still);
}

// --- Circle against segment ------------------------------------------------------

namespace {

// The circle's shape for one pair with a still segment.
struct CircleVsSegment {
  const MovingCircle& moving;
  const LineSegment2D& still;
  Vector2D d;
  Vector2D nrm;
  // The start circle's point farthest against the segment's normal.
  Point2D lead;
  // The ray direction along nrm.
  Vector2D castNormal;
};

// The circle's centre placed at the end of the step, where penetrations are
// measured; only contacts need it.
Point2D CentreAtEndOfStep(const SweepPhase& phase, const CircleVsSegment& pair) {
  return phase.endPose * pair.moving.local->center;
}

// A lead deeper behind the segment than the depth limit has crossed it from
// behind, or lies deeper than another shape's shallower overlap, reported in
// its place; either way the circle is let be. Not one the physics' position
// pass put since its last step and that came in from the front:
//  - pushed in: before the push its lead stood in front of the segment (a
//    squeeze resolved by pushing it in past its depth limit);
//  - pushed out, yet still in: its lead within the mover's thickness and
//    its centre in front (a shallower overlap masked how deep it was).
// A body squeezed or pressed into a surface goes back out the way it came.
bool CameInFromTheFront(const SweepPhase& phase, const CircleVsSegment& pair, float depth) {
  const Vector2D& push = phase.pushedIn;
  if (push.x == 0.0f && push.y == 0.0f) return false;
  if (push.Dot(pair.nrm) > 0.0f) return depth < phase.thickness && depth < pair.moving.start.radius;
  const Point2D before(pair.lead.x - push.x, pair.lead.y - push.y);
  return Between(pair.still.pointA, before).Dot(pair.nrm) >= 0.0f;
}

// The lead point was already behind the segment at the start of the sub-step.
void LeadAlreadyBehind(SweepPhase& phase, const CircleVsSegment& pair) {
  Point2D crossing;
  if (CastPrepared(pair.still, pair.lead, pair.castNormal, crossing) != C::MeetInPoint) return;
  const float depth = pair.lead.DistanceTo(crossing);
  if (!AcceptOverlap(phase, depth, false)) {
    if (!CameInFromTheFront(phase, pair, depth)) return;
    phase.depthLimit = depth;
  }
  Point2D foot = pair.still.pointA;
  const Point2D deepest = CentreAtEndOfStep(phase, pair) + pair.nrm * -pair.moving.subStepRadius;
  const float penetration = deepest.DistanceToLine(Math::Line2D(pair.still.pointA, pair.d), foot);
  Report(phase, OnePoint(0.0f, pair.lead, pair.nrm, penetration));
}

// The lead point travelling along the circle's path (length len) into the
// segment. True when its ray found no crossing at all, so that the segment's
// end points are to be tried.
bool LeadEntersSegment(SweepPhase& phase, const CircleVsSegment& pair, float len) {
  Point2D crossing;
  // Without a path only the overlap at the start can be found.
  const int code = Moves(len) ? CastPrepared(pair.still, pair.lead, pair.moving.castPath, crossing) : C::ParallelApart;
  if (code == C::MeetInPoint) {
    const float travelled = pair.lead.DistanceTo(crossing);
    if (travelled <= len) {
      const Point2D deepest = CentreAtEndOfStep(phase, pair) + pair.nrm * -pair.moving.local->radius;
      const float penetration = Between(crossing, deepest).Dot(-pair.nrm);
      Report(phase, AlongPath(OnePoint(travelled / len, crossing, pair.nrm, penetration), len));
    }
    return false;
  }
  if (code == C::Overlapping) {
    const float travelled = std::min(pair.lead.DistanceTo(pair.still.pointA), pair.lead.DistanceTo(pair.still.pointB));
    if (travelled <= len) {
      const Vector2D normal = Unit(Between(pair.lead, pair.moving.start.center));
      Report(phase, AlongPath(OnePoint(travelled / len, pair.lead, normal, 0.0f), len));
    }
    return false;
  }
  LeadAlreadyBehind(phase, pair);
  return code == C::NoIntersection;
}

// How far an end point of the still segment travels, relative to the circle,
// before it meets the start circle, and the length and direction of its path.
struct StillEndCrossing {
  float distance = NoCrossing;
  float length = 0.0f;
  Vector2D path;
};

StillEndCrossing CrossStillEnd(SweepPhase& phase, const CircleVsSegment& pair, const Point2D& x) {
  StillEndCrossing found;
  const SweepPhase::StillPointPath& known = phase.PathOfStillPoint(x);
  found.path = known.path.unit;
  found.length = known.path.length;
  if (pair.nrm.Dot(found.path) < 0.0f) return found;
  phase.approach = true;
  if (!Moves(found.length)) return found;
  Point2D crossing;
  if (CastPrepared(pair.moving.start, x, known.cast, crossing) != C::NoIntersection) {
    found.distance = x.DistanceTo(crossing);
  }
  return found;
}

void StillEndEntersCircle(SweepPhase& phase, const CircleVsSegment& pair) {
  const StillEndCrossing fromA = CrossStillEnd(phase, pair, pair.still.pointA);
  const StillEndCrossing fromB = CrossStillEnd(phase, pair, pair.still.pointB);
  const bool takeA = fromB.distance > fromA.distance;
  const StillEndCrossing& taken = takeA ? fromA : fromB;
  const Point2D& x = takeA ? pair.still.pointA : pair.still.pointB;
  const Point2D& c1 = pair.moving.start.center;
  if (taken.distance <= taken.length) {
    const float f = taken.distance / taken.length;
    const Point2D touching = c1 + Between(c1, pair.moving.endCenter) * f;
    const Vector2D normal = Unit(Between(x, touching));
    const Point2D deepest = CentreAtEndOfStep(phase, pair) + normal * -pair.moving.local->radius;
    Report(phase, AlongPath(OnePoint(f, x, normal, Between(deepest, x).Dot(normal)), taken.length));
    return;
  }
  const Vector2D back = -taken.path;
  if (pair.nrm.Dot(back) > 0.0f || !Moves(taken.length)) return;
  Point2D crossing;
  if (CastAgainst(pair.moving.start, x, back, crossing) != C::OnePoint) return;
  if (!AcceptOverlap(phase, crossing.DistanceTo(x), false)) return;
  const Vector2D normal = Unit(Between(x, c1));
  const Point2D deepest = CentreAtEndOfStep(phase, pair) + normal * -pair.moving.subStepRadius;
  Report(phase, OnePoint(0.0f, x, normal, Between(deepest, x).Dot(normal)));
}

}  // namespace

void SweepCircleAgainstSegment(SweepPhase& phase, const MovingCircle& moving, const StillSegment& still) {
  CircleVsSegment pair{moving, still.shape, still.direction, Vector2D(), Point2D(), still.castNormal};
  pair.nrm = LeftNormal(pair.d);
  pair.lead = moving.start.center + pair.nrm * -moving.start.radius;
  const Vector2D& m = moving.path.unit;
  const float len = moving.path.length;
  if (pair.nrm.Dot(m) <= 0.0f) {
    phase.approach = true;
    if (!LeadEntersSegment(phase, pair, len)) return;
  }
  StillEndEntersCircle(phase, pair);
}

// --- Segment against segment ------------------------------------------------------

namespace {

// One moving segment S against one still segment T: four probes, one per end
// point, then the earliest of what they flagged. Ends of the moving segment
// travel with it; ends of the still one travel relative to it, backwards
// along the mover's motion.
class SegmentSweep {
 public:
  SegmentSweep(SweepPhase& phase, const MovingSegment& moving, const StillSegment& still)
      : phase(phase),
        moving(moving),
        still(still.shape),
        dS(moving.startDirection),
        nS(LeftNormal(dS)),
        dT(still.direction),
        nT(LeftNormal(dT)),
        castNT(still.castNormal) {}

  void Run() {
    const Point2D& a1 = moving.start.pointA;
    const Point2D& b1 = moving.start.pointB;
    const Probe a = ProbeOwnEnd(a1, moving.end.pointA, moving.pathA, moving.castA, moving.local->pointA, still.pointA);
    const Probe b = ProbeOwnEnd(b1, moving.end.pointB, moving.pathB, moving.castB, moving.local->pointB, still.pointB);
    // An end of S that runs into T rules out the still end on its side.
    Probe stillB;
    Probe stillA;
    if (!a.flagged) stillB = ProbeStillEnd(still.pointB, dT.Dot(Between(still.pointB, b1)) < 0.0f);
    if (!b.flagged) stillA = ProbeStillEnd(still.pointA, dT.Dot(Between(still.pointA, a1)) > 0.0f);
    Choose(a, b, stillA, stillB);
  }

 private:
  struct Probe {
    bool flagged = false;
    float distance = 0.0f;
    float length = 0.0f;
    Point2D crossing;
  };

  // A probe whose end met the other segment after `distance` of its path's `length`.
  static Probe Flagged(float distance, float length, const Point2D& crossing) {
    Probe probe;
    probe.flagged = true;
    probe.distance = distance;
    probe.length = length;
    probe.crossing = crossing;
    return probe;
  }

  float OwnEndPenetration(const Point2D& local, const Point2D& against) const {
    return Between(against, phase.endPose * local).Dot(-nT);
  }

  float StillEndPenetration(const Point2D& p, const Point2D& end) const {
    return Between(end, CarryFromSubStepStart(phase, p)).Dot(nS);
  }

  // An end of S from p1 to p2 (local point `local`, path `path`) running into T.
  // The first test turns most ends away; it stays apart from the rest so
  // that the caller can take it inline.
  Probe ProbeOwnEnd(const Point2D& p1, const Point2D& p2, const UnitPath& path, const Vector2D& cast,
                    const Point2D& local, const Point2D& collinearEnd) {
    const Vector2D& m = path.unit;
    if (!(nT.Dot(m) <= 0.0f && nS.Dot(m) >= 0.0f)) return Probe();
    return ProbeApproachingOwnEnd(p1, p2, path, cast, local, collinearEnd);
  }

  Probe ProbeApproachingOwnEnd(const Point2D& p1, const Point2D& p2, const UnitPath& path, const Vector2D& cast,
                               const Point2D& local, const Point2D& collinearEnd) {
    Probe probe;
    const float length = path.length;
    phase.approach = true;
    Point2D crossing;
    const int code = Moves(length) ? CastPrepared(still, p1, cast, crossing) : C::ParallelApart;
    if (code == C::MeetInPoint) {
      const float distance = p1.DistanceTo(crossing);
      if (!(length >= distance)) return probe;
      phase.hit = true;
      return Flagged(distance, length, crossing);
    }
    if (code == C::Overlapping) {
      // Sliding along T's line: a contact only while strictly inside T.
      if (Between(p1, still.pointA).Dot(Between(p1, still.pointB)) < 0.0f) {
        Report(phase, OnePoint(1.0f, p2, nT, OwnEndPenetration(local, collinearEnd)));
      }
      return probe;
    }
    OwnEndAlreadyBehind(p1, local);
    return probe;
  }

  void OwnEndAlreadyBehind(const Point2D& p1, const Point2D& local) {
    Point2D crossing;
    if (CastPrepared(still, p1, castNT, crossing) != C::MeetInPoint) return;
    if (!AcceptOverlap(phase, p1.DistanceTo(crossing), true)) return;
    Report(phase, OnePoint(0.0f, crossing, nT, OwnEndPenetration(local, crossing)));
  }

  // An end of T meeting S; `beside` says the end lies beside S's start
  // placement on T's line, where it may already be inside S.
  Probe ProbeStillEnd(const Point2D& end, bool beside) {
    Probe probe;
    const SweepPhase::StillPointPath& known = phase.PathOfStillPoint(end);
    const Vector2D& u = known.path.unit;
    const float length = known.path.length;
    if (nT.Dot(u) < 0.0f) return probe;
    phase.approach = true;
    if (nS.Dot(u) <= 0.0f && Moves(length) && MeetsStart(end, u, known.cast, length, probe)) return probe;
    if (beside) StillEndAlreadyInside(end);
    return probe;
  }

  // The ray from a still end along its relative motion u against S's start
  // placement. True when the probe is flagged; a motion exactly along T's
  // normal gives its contact at the end of the sub-step instead.
  bool MeetsStart(const Point2D& end, const Vector2D& u, const Vector2D& cast, float length, Probe& probe) {
    const LineSegment2D& s1 = moving.start;
    Point2D crossing;
    if (CastPrepared(s1, end, cast, crossing) != C::MeetInPoint) return false;
    const float distance = crossing.DistanceTo(end);
    if (!(length >= distance)) return false;
    phase.hit = true;
    const float alongNormal = u.Dot(nT);
    if (alongNormal != 1.0f && alongNormal != -1.0f) {
      probe = Flagged(distance, length, crossing);
      return true;
    }
    const Point2D at = phase.motion.MotionOver(phase.dt) * (crossing - phase.origin1) + phase.origin1;
    const float penetration = Between(end, CarryFromSubStepStart(phase, crossing)).Dot(-nS);
    phase.sink.Give(OnePoint(1.0f, at, -nS, penetration));
    return false;
  }

  void StillEndAlreadyInside(const Point2D& end) {
    Point2D crossing;
    if (CastPrepared(moving.start, end, moving.startCastNormal, crossing) != C::MeetInPoint) return;
    if (!AcceptOverlap(phase, crossing.DistanceTo(end), true)) return;
    Report(phase, OnePoint(0.0f, end, -nS, StillEndPenetration(crossing, end)));
  }

  SweptContact OwnEnd(const Probe& probe, const Point2D& local) const {
    const float penetration = OwnEndPenetration(local, probe.crossing);
    return AlongPath(OnePoint(probe.distance / probe.length, probe.crossing, nT, penetration), probe.length);
  }

  SweptContact StillEnd(const Probe& probe, const Point2D& end) const {
    return AlongPath(OnePoint(probe.distance / probe.length, end, -nS, StillEndPenetration(probe.crossing, end)),
                     probe.length);
  }

  static bool Simultaneous(const Probe& first, const Probe& second) {
    return std::fabs(first.distance - second.distance) <= Math::GeometryTolerance;
  }

  // The earliest flagged contact. Distances, not fractions, decide which
  // is first, and the first matching case wins.
  void Choose(const Probe& a, const Probe& b, const Probe& stillA, const Probe& stillB) {
    const Point2D& la = moving.local->pointA;
    const Point2D& lb = moving.local->pointB;
    const Point2D& A = still.pointA;
    const Point2D& B = still.pointB;
    if (a.flagged && b.flagged) {
      if (Simultaneous(a, b)) return Give(Flat(OwnEnd(a, la), b.crossing));
      return Give(a.distance < b.distance ? OwnEnd(a, la) : OwnEnd(b, lb));
    }
    if (a.flagged && stillA.flagged) {
      if (Simultaneous(a, stillA)) return Give(Flat(OwnEnd(a, la), A));
      return Give(stillA.distance <= a.distance ? StillEnd(stillA, A) : OwnEnd(a, la));
    }
    if (a.flagged) return Give(OwnEnd(a, la));
    if (b.flagged && stillB.flagged) {
      if (Simultaneous(b, stillB)) return Give(Flat(OwnEnd(b, lb), B));
      return Give(b.distance < stillB.distance ? OwnEnd(b, lb) : StillEnd(stillB, B));
    }
    if (b.flagged) return Give(OwnEnd(b, lb));
    if (stillA.flagged && stillB.flagged) {
      if (Simultaneous(stillA, stillB)) {
        const float penetration = Between(A, CarryFromSubStepStart(phase, stillA.crossing)).Dot(-nT);
        return Give(AlongPath(TwoPoints(stillA.distance / stillA.length, A, B, nT, penetration), stillA.length));
      }
      return Give(stillA.distance < stillB.distance ? StillEnd(stillA, A) : StillEnd(stillB, B));
    }
    if (stillA.flagged) return Give(StillEnd(stillA, A));
    if (stillB.flagged) Give(StillEnd(stillB, B));
  }

  // Two ends meeting at once: the first contact's fraction and penetration,
  // both points with T's normal.
  SweptContact Flat(const SweptContact& first, const Point2D& second) const {
    SweptContact both = TwoPoints(first.fraction, first.point[0], second, nT, first.penetration);
    both.tie = first.tie;
    return both;
  }

  void Give(const SweptContact& contact) { phase.sink.Give(contact); }

  SweepPhase& phase;
  const MovingSegment& moving;
  const LineSegment2D& still;
  const Vector2D dS;
  const Vector2D nS;
  const Vector2D dT;
  const Vector2D nT;
  const Vector2D castNT;
};

}  // namespace

void SweepSegmentAgainstSegment(SweepPhase& phase, const MovingSegment& moving, const StillSegment& still) {
  SegmentSweep(phase, moving, still).Run();
}

}  // namespace Collision2D
