// Discrete tests for objects at rest: nothing moved, so nothing is swept; the
// world shapes are intersected as they stand and every intersecting pair of
// shapes is reported, with penetration 0.
//
// Normals come from the world shapes (the old-pose lists, which for an object
// at rest are its pose), so an object away from the origin or turned gets the
// normals of the shapes as they lie.
#include <algorithm>

#include "Collision_DynamicObject.h"
#include "Collision_StaticCollisionCircle.h"
#include "Collision_StaticCollisionLineSegment.h"
#include "Math_Geometry2D.h"

namespace Collision2D {

namespace {

// What one intersection reported: one or two points.
struct Intersection {
  int count = 0;
  Math::Point2D points[2];
};

// Directions go through Vector2D::Normalize: one shorter than the geometry
// tolerance is kept as it is, so the normal of a segment too short to have a
// reliable direction is as short as the segment.
Math::Vector2D NormalizedDirection(const Math::LineSegment2D& s) {
  Math::Vector2D d = s.GetDirection();
  d.Normalize();
  return d;
}

// Left normal of a segment's direction, (0, 0) for a segment of zero length.
Math::Vector2D LeftNormal(const Math::LineSegment2D& s) {
  const Math::Vector2D d = NormalizedDirection(s);
  return Math::Vector2D(-d.y, d.x);
}

Math::Vector2D RightNormal(const Math::LineSegment2D& s) {
  const Math::Vector2D d = NormalizedDirection(s);
  return Math::Vector2D(d.y, -d.x);
}

Math::Vector2D CentreToCentre(const Math::Circle2D& from, const Math::Circle2D& to) {
  Math::Vector2D d(to.center.x - from.center.x, to.center.y - from.center.y);
  d.Normalize();
  return d;
}

Intersection Intersect(const Math::LineSegment2D& a, const Math::LineSegment2D& b) {
  Intersection found;
  Math::LineSegment2D overlap;
  const int code = a.ClassifyToLineSegment(b, found.points[0], overlap);
  if (code == Math::Classification::MeetInPoint) {
    found.count = 1;
  } else if (code == Math::Classification::Overlapping) {
    found.count = 2;
    found.points[0] = overlap.pointA;
    found.points[1] = overlap.pointB;
  }
  return found;
}

// A segment or circle against a circle or segment: 13 or 14 one point, 15 two.
Intersection FromRoundCode(int code, const Math::Point2D points[2]) {
  Intersection found;
  if (code == Math::Classification::Tangent || code == Math::Classification::OnePoint) found.count = 1;
  if (code == Math::Classification::TwoPoints) found.count = 2;
  found.points[0] = points[0];
  found.points[1] = points[1];
  return found;
}

Intersection Intersect(const Math::LineSegment2D& a, const Math::Circle2D& b) {
  Math::Point2D points[2];
  return FromRoundCode(a.ClassifyToCircle(b, points), points);
}

Intersection Intersect(const Math::Circle2D& a, const Math::LineSegment2D& b) {
  Math::Point2D points[2];
  return FromRoundCode(a.ClassifyToLineSegment(b, points), points);
}

Intersection Intersect(const Math::Circle2D& a, const Math::Circle2D& b) {
  Math::Point2D points[2];
  Intersection found;
  const int code = a.ClassifyToCircle(b, points);
  if (code == Math::Classification::TouchingInside || code == Math::Classification::TouchingOutside) {
    found.count = 1;
  } else if (code == Math::Classification::TwoPoints) {
    found.count = 2;
  }
  found.points[0] = points[0];
  found.points[1] = points[1];
  return found;
}

// One kind of an object's shapes as the tests walk them: the world shapes at
// rest, their user ids from the current frame, and where a contact with a
// shape of this kind goes.
struct LineSegmentKind {
  using Shape = Math::LineSegment2D;
  static std::size_t Count(const DynamicObject& o) {
    return o.GetCollisionFrame() ? o.GetCollisionFrame()->GetLineSegments().size() : 0;
  }
  static const Shape& World(const DynamicObject& o, std::size_t k) { return o.GetOldLineSegments()[k]; }
  static std::uint32_t UserId(const DynamicObject& o, std::size_t k) {
    return o.GetCollisionFrame()->GetLineSegments()[k]->GetUserId();
  }
  static std::uint32_t& OwnSlot(ShapeContact& record, int k) {
    return record.myLineSegmentUserId[static_cast<std::size_t>(k)];
  }
  static ShapeContact& Inner(DGEO_C& record) { return record.CurrentLineSegment(); }
  static void Next(DGEO_C& record) { record.NextLineSegment(); }
};

struct CircleKind {
  using Shape = Math::Circle2D;
  static std::size_t Count(const DynamicObject& o) {
    return o.GetCollisionFrame() ? o.GetCollisionFrame()->GetCircles().size() : 0;
  }
  static const Shape& World(const DynamicObject& o, std::size_t k) { return o.GetOldCircles()[k]; }
  static std::uint32_t UserId(const DynamicObject& o, std::size_t k) {
    return o.GetCollisionFrame()->GetCircles()[k]->GetUserId();
  }
  static std::uint32_t& OwnSlot(ShapeContact& record, int k) {
    return record.myCircleUserId[static_cast<std::size_t>(k)];
  }
  static ShapeContact& Inner(DGEO_C& record) { return record.CurrentCircle(); }
  static void Next(DGEO_C& record) { record.NextCircle(); }
};

// One object's side of a pair contact, in the inner record for the other's
// shape kind: the points, the normal towards this object, the user id of the
// shape it met and, in slot 0, its own shape's user id.
template <typename Own, typename Met>
void WritePairContact(DGEO_C& record, const Intersection& found, const Math::Vector2D& normal, std::uint32_t metUserId,
                      std::uint32_t ownUserId) {
  ShapeContact& inner = Met::Inner(record);
  inner.numberOfIntersectedPoints = found.count;
  for (int k = 0; k < found.count; ++k) {
    inner.contactPoint[static_cast<std::size_t>(k)] = found.points[k];
    inner.normal[static_cast<std::size_t>(k)] = normal;
  }
  inner.penetrationDistance = 0.0f;
  inner.userId = metUserId;
  Own::OwnSlot(inner, 0) = ownUserId;
}

// Every shape of kind A of `a` against every shape of kind B of `b`, in
// frame order; each intersecting pair gives one inner record in each object.
// `normalOf`(a's shape, b's shape) is the normal of a's record; b's is its negation.
template <typename A, typename B, typename NormalOf>
bool TestPairsAtRest(DynamicObject& a, DynamicObject& b, NormalOf normalOf) {
  bool written = false;
  for (std::size_t ka = 0; ka < A::Count(a); ++ka) {
    for (std::size_t kb = 0; kb < B::Count(b); ++kb) {
      const Intersection found = Intersect(A::World(a, ka), B::World(b, kb));
      if (found.count == 0) continue;
      const Math::Vector2D normal = normalOf(A::World(a, ka), B::World(b, kb));
      DGEO_C& recordA = a.GetCollisionResults()->CurrentGeometryResult();
      DGEO_C& recordB = b.GetCollisionResults()->CurrentGeometryResult();
      WritePairContact<A, B>(recordA, found, normal, B::UserId(b, kb), A::UserId(a, ka));
      WritePairContact<B, A>(recordB, found, -normal, A::UserId(a, ka), B::UserId(b, kb));
      B::Next(recordA);
      A::Next(recordB);
      written = true;
    }
  }
  return written;
}

// Up to four points in one static-shape record; with four recorded, a
// further point overwrites the last slot (two points the last two). Every
// slot written carries the own shape's user id.
template <typename Own>
void AddStaticPoints(ShapeContact& record, int& count, const Intersection& found, const Math::Vector2D& normal,
                     std::uint32_t ownUserId) {
  count = std::min(count + found.count, ShapeContact::MaximumPoints);
  for (int k = 0; k < found.count; ++k) {
    const int slot = count - found.count + k;
    record.contactPoint[static_cast<std::size_t>(slot)] = found.points[k];
    record.normal[static_cast<std::size_t>(slot)] = normal;
    Own::OwnSlot(record, slot) = ownUserId;
  }
  record.numberOfIntersectedPoints = count;
  record.penetrationDistance = 0.0f;
}

// Every shape of kind Own of the object against one static shape.
template <typename Own, typename Still, typename NormalOf>
void CollectStaticPoints(const DynamicObject& object, const Still& still, ShapeContact& record, int& count,
                         NormalOf normalOf) {
  for (std::size_t k = 0; k < Own::Count(object); ++k) {
    const typename Own::Shape& mine = Own::World(object, k);
    const Intersection found = Intersect(mine, still);
    if (found.count > 0) AddStaticPoints<Own>(record, count, found, normalOf(mine), Own::UserId(object, k));
  }
}

// The head of a static-shape record: the static shape's id and user id, and
// the object's pose, at which it rests.
template <typename Static>
void WriteStaticHead(ShapeContact& record, const Static& still, std::int32_t idBase, std::uint8_t layerNumber,
                     const DynamicObject& object) {
  record.id = static_cast<std::int32_t>(EncodeCollisionId(still.GetId() + idBase, layerNumber, still.GetZCollision()));
  record.contactPosition = object.GetOldPosition();
  record.contactOrientation = object.GetOldOrientation();
  record.userId = still.GetUserId();
  record.owner = still.GetOwner();
}

}  // namespace

bool DynamicObject::TestLineSegmentsVsLineSegmentsAtRest(DynamicObject& other, std::uint8_t) {
  return TestPairsAtRest<LineSegmentKind, LineSegmentKind>(
      *this, other, [](const Math::LineSegment2D&, const Math::LineSegment2D& theirs) { return LeftNormal(theirs); });
}

bool DynamicObject::TestLineSegmentsVsCirclesAtRest(DynamicObject& other, std::uint8_t) {
  return TestPairsAtRest<LineSegmentKind, CircleKind>(
      *this, other, [](const Math::LineSegment2D& mine, const Math::Circle2D&) { return RightNormal(mine); });
}

bool DynamicObject::TestCirclesVsLineSegmentsAtRest(DynamicObject& other, std::uint8_t) {
  return TestPairsAtRest<CircleKind, LineSegmentKind>(
      *this, other, [](const Math::Circle2D&, const Math::LineSegment2D& theirs) { return LeftNormal(theirs); });
}

bool DynamicObject::TestCirclesVsCirclesAtRest(DynamicObject& other, std::uint8_t) {
  return TestPairsAtRest<CircleKind, CircleKind>(
      *this, other,
      [](const Math::Circle2D& mine, const Math::Circle2D& theirs) { return CentreToCentre(theirs, mine); });
}

void DynamicObject::TestVsStaticLineSegmentAtRest(const StaticCollisionLineSegment& segment, std::uint8_t layerNumber) {
  const Math::LineSegment2D* still = segment.GetLineSegment();
  if (!still) return;
  const Math::Vector2D normal = LeftNormal(*still);
  const auto staticNormal = [&normal](const auto&) { return normal; };
  LNS_C& record = collisionResults.CurrentLineSegmentResult();
  int count = 0;
  CollectStaticPoints<LineSegmentKind>(*this, *still, record, count, staticNormal);
  CollectStaticPoints<CircleKind>(*this, *still, record, count, staticNormal);
  if (count == 0) return;
  WriteStaticHead(record, segment, StaticLineSegmentIdBase, layerNumber, *this);
  collisionResults.NextLineSegmentResult();
}

void DynamicObject::TestVsStaticCircleAtRest(const StaticCollisionCircle& circle, std::uint8_t layerNumber) {
  const Math::Circle2D* still = circle.GetCircle();
  if (!still) return;
  CIR_C& record = collisionResults.CurrentCircleResult();
  int count = 0;
  CollectStaticPoints<LineSegmentKind>(*this, *still, record, count,
                                       [](const Math::LineSegment2D& mine) { return RightNormal(mine); });
  CollectStaticPoints<CircleKind>(*this, *still, record, count,
                                  [still](const Math::Circle2D& mine) { return CentreToCentre(*still, mine); });
  if (count == 0) return;
  WriteStaticHead(record, circle, StaticCircleIdBase, layerNumber, *this);
  collisionResults.NextCircleResult();
}

}  // namespace Collision2D
