// Swept shape tests: a moving object's shapes replayed sub-step by sub-step
// against another object's shapes or a static shape of the layer.
//
// The swept kernels are not written yet: until they are, these tests find no
// contact and write nothing, so geometry-mode pairs that moved and moved
// objects against static shapes report nothing, while the bounding-rectangle
// test and the tests for objects at rest work in full.
#include "Collision_DynamicObject.h"
#include "Collision_StaticCollisionCircle.h"
#include "Collision_StaticCollisionLineSegment.h"

namespace Collision2D {

bool DynamicObject::SweepLineSegmentsVsLineSegments(DynamicObject&, float, float, float&) { return false; }

bool DynamicObject::SweepLineSegmentsVsCircles(DynamicObject&, float, float, float&) { return false; }

bool DynamicObject::SweepCirclesVsLineSegments(DynamicObject&, float, float, float&) { return false; }

bool DynamicObject::SweepCirclesVsCircles(DynamicObject&, float, float, float&) { return false; }

void DynamicObject::SweepLineSegmentsVsLineSegmentsBothMoving(DynamicObject&, std::uint8_t, float, float, float&,
                                                              float&, std::int32_t&, bool&, bool&) {}

void DynamicObject::SweepLineSegmentsVsCirclesBothMoving(DynamicObject&, std::uint8_t, float, float, float&, float&,
                                                         std::int32_t&, bool&, bool&) {}

void DynamicObject::SweepCirclesVsCirclesBothMoving(DynamicObject&, std::uint8_t, float, float, float&, float&, bool&,
                                                    bool&) {}

void DynamicObject::SweepVsStaticCircle(const StaticCollisionCircle&, std::uint8_t) {}

void DynamicObject::SweepVsStaticLineSegment(const StaticCollisionLineSegment&, std::uint8_t) {}

}  // namespace Collision2D
