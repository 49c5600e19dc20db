#include "Core_Object.h"
#include "Math_Vector2D.h"
#include "MyGame_PusherClass.h"
#include "Physics_GravityForce.h"

// The conditions and actions of "PlatformSM". Each takes the frame time as
// the machine hands it and has no use for it.

namespace {

constexpr std::int32_t GroundUserId = 0;
// The pusher's own segment of this id resting on a shape of the next id
// also counts as standing.
constexpr std::int32_t PusherTopSegmentUserId = 3;
constexpr std::int32_t StandableShapeUserId = 1;

}  // namespace

bool PusherClass::IsOnGround(float) {
  const Vantrel::CollisionResults results = GetCollisionResults();
  return results.IsCollidedWithLineSegment(GroundUserId) || results.IsCollidedWithSpriteLineSegment(GroundUserId);
}

bool PusherClass::IsJumpRequested(float) { return jumpRequested != 0; }

bool PusherClass::IsGroundLost(float) {
  const Vantrel::CollisionResults results = GetCollisionResults();
  return !results.IsCollidedWithLineSegment(GroundUserId) && !results.IsCollidedWithSpriteLineSegment(GroundUserId) &&
         !results.IsMyLineSegmentCollidedWith(PusherTopSegmentUserId, StandableShapeUserId);
}

void PusherClass::InTheAirEnter(float) { inAir = 1; }

void PusherClass::InTheAirUpdate(float) {
  ResetForces();
  ApplyDriveForce();
}

// Landing stops the pusher dead and gives it its jumps back.
void PusherClass::OnTheGroundEnter(float) {
  inAir = 0;
  RemoveAllForces();
  SetVelocity(Math::Vector2D(0.0f, 0.0f));
  jumpCount = 0;
}

void PusherClass::OnTheGroundUpdate(float) {
  DampHorizontalVelocity();
  RemoveAllForces();
  const Core::SmartPtr<Physics2D::Force> gravity(
      ENGINE_NEW Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), GroundGravity));
  AddForce(gravity.Get());
  ApplyDriveForce();
  groundY = GetPositionY();
}
