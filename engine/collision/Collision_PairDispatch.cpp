// Which test a pair of dynamic objects meets with, the geometry dispatcher
// with its three movement cases, and the sub-stepped bounding-rectangle test.
#include <algorithm>

#include "Collision_DynamicObject.h"

namespace Collision2D {

namespace {

// Which of the three sweeps after the segment pair sweep of a sub-step can
// change anything. A sweep with no shape on one side runs no kernel: all it
// does is place the moving side's own shapes at the end of the sub-step in
// its sub-step list, which is left out only where an earlier sweep of the
// same sub-step has already written those very values (the segment pair
// sweep places this object's segments always, and the other's whenever this
// object has a segment; the other's segments against this object's circles
// place those circles). Boxes, with no circle at all, skip all three.
struct BothMovingSweeps {
  bool thisSegmentsVsOtherCircles;
  bool otherSegmentsVsThisCircles;
  bool circlesVsCircles;
};

template <typename List>
bool HasAny(const List* shapes) {
  return shapes && !shapes->empty();
}

BothMovingSweeps SweepsThatCanAct(const DynamicObject& self, const DynamicObject& other) {
  const bool thisSegments = HasAny(self.GetLineSegments());
  const bool thisCircles = HasAny(self.GetCircles());
  const bool otherSegments = HasAny(other.GetLineSegments());
  const bool otherCircles = HasAny(other.GetCircles());
  return {thisSegments && otherCircles, otherSegments && (thisCircles || !thisSegments),
          thisCircles && (otherCircles || !otherSegments)};
}

}  // namespace

void DynamicObject::DispatchPairTest(DynamicObject& other, std::uint8_t layerNumber) {
  switch (SelectPairTest(collisionType, other.collisionType)) {
    case PairTest::BoundingRectangle:
      TestBoundingRectanglePair(other, layerNumber);
      break;
    case PairTest::Geometry:
      TestGeometryPair(other, layerNumber);
      break;
    case PairTest::None:
      break;
  }
}

void DynamicObject::TestGeometryPair(DynamicObject& other, std::uint8_t layerNumber) {
  if (moved && other.moved) {
    TestGeometryBothMoving(other, layerNumber);
  } else if (moved) {
    TestGeometryThisMoving(other, layerNumber);
  } else {
    // A moved object always owns its pairs, so the other is at rest too.
    TestGeometryAtRest(other, layerNumber);
  }
}

void DynamicObject::RecordPoseAt(float t) {
  DGEO_C& record = collisionResults.CurrentGeometryResult();
  record.contactPosition = PoseTransform(Math::Point2D(0.0f, 0.0f), t);
  record.contactOrientation = orientationDelta * t + oldOrientation;
}

void DynamicObject::RecordOldPose() {
  DGEO_C& record = collisionResults.CurrentGeometryResult();
  record.contactPosition = oldPosition;
  record.contactOrientation = oldOrientation;
}

void DynamicObject::TestGeometryBothMoving(DynamicObject& other, std::uint8_t layerNumber) {
  std::int32_t n = std::max(interpolationValue, other.interpolationValue);
  const float step = 1.0f / static_cast<float>(n);
  const BothMovingSweeps sweeps = SweepsThatCanAct(*this, other);
  for (std::int32_t i = 1; i <= n; ++i) {
    float thisFraction = NoContactYet;
    float otherFraction = NoContactYet;
    bool thisHit = false;
    bool otherHit = false;
    bool thisFlag = false;
    bool otherFlag = false;
    const float subStep = static_cast<float>(i);
    if (SkipSubStepBothMoving(other, step, subStep)) continue;
    const auto collect = [&]() {
      thisHit = thisHit || thisFlag;
      otherHit = otherHit || otherFlag;
      thisFlag = otherFlag = false;
    };
    SweepLineSegmentsVsLineSegmentsBothMoving(other, layerNumber, step, subStep, thisFraction, otherFraction, n,
                                              thisFlag, otherFlag);
    collect();
    if (sweeps.thisSegmentsVsOtherCircles) {
      SweepLineSegmentsVsCirclesBothMoving(other, layerNumber, step, subStep, thisFraction, otherFraction, n,
                                           thisFlag, otherFlag);
      collect();
    }
    if (sweeps.otherSegmentsVsThisCircles) {
      // The other's segments against this object's circles: roles exchanged.
      other.SweepLineSegmentsVsCirclesBothMoving(*this, layerNumber, step, subStep, otherFraction, thisFraction, n,
                                                 otherFlag, thisFlag);
      collect();
    }
    if (sweeps.circlesVsCircles) {
      SweepCirclesVsCirclesBothMoving(other, layerNumber, step, subStep, thisFraction, otherFraction, thisFlag,
                                      otherFlag);
      collect();
    }
    if (!thisHit && !otherHit) continue;
    const float start = static_cast<float>(i - 1) * step;
    if (thisHit) {
      const float tc = start + step * thisFraction;
      RecordPoseAt(tc);
      if (!otherHit) other.RecordPoseAt(tc);
    }
    if (otherHit) {
      const float to = start + step * otherFraction;
      other.RecordPoseAt(to);
      if (!thisHit) RecordPoseAt(to);
    }
    FinishGeometryPair(other, layerNumber);
    return;
  }
}

void DynamicObject::TestGeometryThisMoving(DynamicObject& other, std::uint8_t layerNumber) {
  const std::int32_t n = interpolationValue;
  const float step = 1.0f / static_cast<float>(n);
  for (std::int32_t i = 1; i <= n; ++i) {
    float fraction = NoContactYet;
    const float subStep = static_cast<float>(i);
    // All four run every time: contacts of every kind at the best fraction are kept.
    bool hit = SweepLineSegmentsVsLineSegments(other, step, subStep, fraction);
    hit = SweepLineSegmentsVsCircles(other, step, subStep, fraction) || hit;
    hit = SweepCirclesVsLineSegments(other, step, subStep, fraction) || hit;
    hit = SweepCirclesVsCircles(other, step, subStep, fraction) || hit;
    if (!hit) continue;
    RecordPoseAt(static_cast<float>(i - 1) * step + step * fraction);
    other.RecordOldPose();
    FinishGeometryPair(other, layerNumber);
    return;
  }
}

void DynamicObject::TestGeometryAtRest(DynamicObject& other, std::uint8_t layerNumber) {
  if (!updateOnIdle) return;
  bool hit = TestLineSegmentsVsLineSegmentsAtRest(other, layerNumber);
  hit = TestLineSegmentsVsCirclesAtRest(other, layerNumber) || hit;
  hit = TestCirclesVsLineSegmentsAtRest(other, layerNumber) || hit;
  hit = TestCirclesVsCirclesAtRest(other, layerNumber) || hit;
  if (!hit) return;
  RecordOldPose();
  other.RecordOldPose();
  FinishGeometryPair(other, layerNumber);
}

void DynamicObject::FinishGeometryPair(DynamicObject& other, std::uint8_t layerNumber) {
  DGEO_C& mine = collisionResults.CurrentGeometryResult();
  mine.id = static_cast<std::int32_t>(other.GetCollisionId(layerNumber));
  mine.owner = other.owner;
  DGEO_C& theirs = other.collisionResults.CurrentGeometryResult();
  theirs.id = static_cast<std::int32_t>(GetCollisionId(layerNumber));
  theirs.owner = owner;
  collisionResults.NextGeometryResult();
  other.collisionResults.NextGeometryResult();
}

void DynamicObject::TestBoundingRectanglePair(DynamicObject& other, std::uint8_t layerNumber) {
  subStepBoundingRectangle = oldBoundingRectangle;
  other.subStepBoundingRectangle = other.oldBoundingRectangle;
  const std::int32_t n = std::max(interpolationValue, other.interpolationValue);
  const float step = 1.0f / static_cast<float>(n);
  for (std::int32_t i = 1; i <= n; ++i) {
    const float t = static_cast<float>(i) * step;
    subStepPosition = PoseTransform(Math::Point2D(0.0f, 0.0f), t);
    other.subStepPosition = other.PoseTransform(Math::Point2D(0.0f, 0.0f), t);
    // Each sub-step turns the previous rectangle about the world origin, not
    // about the object, then moves it by one sub-step's displacement: exact
    // for pure translations, drifting for turns far from the origin.
    QelRect a;
    QelRect b;
    RotatedBounds(subStepBoundingRectangle, a, Math::Point2D(subStepDisplacement.x, subStepDisplacement.y),
                  subStepOrientationDelta);
    RotatedBounds(other.subStepBoundingRectangle, b,
                  Math::Point2D(other.subStepDisplacement.x, other.subStepDisplacement.y),
                  other.subStepOrientationDelta);
    QelRect intersection;
    if (!IntersectRectangles(a, b, intersection)) {
      subStepBoundingRectangle = a;
      other.subStepBoundingRectangle = b;
      continue;
    }
    BRECT_C& mine = collisionResults.CurrentSpriteResult();
    BRECT_C& theirs = other.collisionResults.CurrentSpriteResult();
    mine.rectangleIntersection = theirs.rectangleIntersection = intersection;
    mine.id = static_cast<std::int32_t>(other.GetCollisionId(layerNumber));
    theirs.id = static_cast<std::int32_t>(GetCollisionId(layerNumber));
    mine.contactPosition = subStepPosition;
    theirs.contactPosition = other.subStepPosition;
    mine.contactOrientation = orientationDelta * t + oldOrientation;
    theirs.contactOrientation = other.orientationDelta * t + other.oldOrientation;
    mine.owner = other.owner;
    theirs.owner = owner;
    collisionResults.NextSpriteResult();
    other.collisionResults.NextSpriteResult();
    return;
  }
}

}  // namespace Collision2D
