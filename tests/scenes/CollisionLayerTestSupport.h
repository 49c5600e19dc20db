#pragma once

#include <cstdint>

#include "Collision_DynamicObject.h"
#include "Collision_StaticCollisionCircle.h"
#include "Collision_StaticCollisionLineSegment.h"
#include "DynamicObjectTestSupport.h"

namespace CollisionTest {

// A rectangle of sides 2 * halfWidth and 2 * halfHeight (a square of side
// 2 * half) about the local origin: its rectangle and its four sides as
// segments with user ids 1 (bottom), 2 (right), 3 (top), 4 (left), wound
// so that they face inwards.
inline FrameSpec BoxFrame(float halfWidth, float halfHeight) {
  FrameSpec box;
  box.bounds = Collision2D::QelRect(halfHeight, -halfWidth, halfWidth, -halfHeight);
  box.segments = {{{-halfWidth, -halfHeight}, {halfWidth, -halfHeight}, 1},
                  {{halfWidth, -halfHeight}, {halfWidth, halfHeight}, 2},
                  {{halfWidth, halfHeight}, {-halfWidth, halfHeight}, 3},
                  {{-halfWidth, halfHeight}, {-halfWidth, -halfHeight}, 4}};
  return box;
}
inline FrameSpec BoxFrame(float half) { return BoxFrame(half, half); }

// A rectangle of sides 2 * halfWidth and 2 * halfHeight (a square of side
// 2 * half) about the local origin, wound clockwise: a segment's normal is
// its direction turned left, the side it is hit from, so these sides face
// outwards and boxes of this frame stand on floors and on each other
// (BoxFrame's face inwards). User ids as in BoxFrame. The game's sprites
// keep their shapes about their own origin like this, which is also the
// point every sweep turns them about.
inline FrameSpec SolidBoxFrame(float halfWidth, float halfHeight) {
  FrameSpec box;
  box.bounds = Collision2D::QelRect(halfHeight, -halfWidth, halfWidth, -halfHeight);
  box.segments = {{{halfWidth, -halfHeight}, {-halfWidth, -halfHeight}, 1},
                  {{halfWidth, halfHeight}, {halfWidth, -halfHeight}, 2},
                  {{-halfWidth, halfHeight}, {halfWidth, halfHeight}, 3},
                  {{-halfWidth, -halfHeight}, {-halfWidth, halfHeight}, 4}};
  return box;
}
inline FrameSpec SolidBoxFrame(float half) { return SolidBoxFrame(half, half); }

// A new dynamic object showing frame 0 of `actor`, in collision type `type`,
// colliding with depth 0; the caller hands it to a layer.
inline Collision2D::DynamicObject* NewBox(const Collision2D::CollisionActor& actor, std::uint8_t type = 1) {
  auto* object = new Collision2D::DynamicObject();
  object->AddCollisionData(&actor, 0, 0);
  object->SetCollisionType(type);
  object->SetCanCollid(0, 1);
  return object;
}

inline Collision2D::StaticCollisionLineSegment* NewStaticSegment(Math::Point2D a, Math::Point2D b,
                                                                 std::uint32_t userId = 0) {
  auto* segment = new Collision2D::StaticCollisionLineSegment();
  segment->SetLineSegment(new Math::LineSegment2D(a, b));
  segment->SetUserId(userId);
  return segment;
}

inline Collision2D::StaticCollisionCircle* NewStaticCircle(Math::Point2D center, float radius,
                                                           std::uint32_t userId = 0) {
  auto* circle = new Collision2D::StaticCollisionCircle();
  circle->SetCircle(new Math::Circle2D(center, radius));
  circle->SetUserId(userId);
  return circle;
}

}  // namespace CollisionTest
