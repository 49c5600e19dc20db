#include <algorithm>

#include "Collision_DGEO_C.h"
#include "Collision_DynamicObject.h"
#include "Collision_QelRect.h"
#include "Collision_ShapeContact.h"
#include "Core_Object.h"
#include "Math_Vector2D.h"
#include "MyGame_CollisionActorTable.h"
#include "MyGame_PusherClass.h"
#include "Physics_GravityForce.h"

// The conditions and actions of "PlatformSM". Each takes the step's dt as
// the machine hands it and has no use for it.

namespace {

using CollisionShapes::GroundUserId;

// The pusher's own segment of this id resting on a shape of the next id
// also counts as standing.
constexpr std::int32_t PusherTopSegmentUserId = 3;
constexpr std::int32_t StandableShapeUserId = 1;

// The lowest point of the foot circle below the pusher's position, the same
// in every animation it stands in.
constexpr float FootDrop = 64.0f;
// How far, in world units, the foot may part from the top of the object it
// stood on and still stand there. A box at rest never quite rests: it rocks
// on its corners, and its top drops from under the foot for three steps in
// four, which the exact test reads as a fall.
constexpr float FootingTolerance = 1.0f;

// How steeply a face of another object may slope and still bear the foot:
// the contact's normal, out of the face towards the pusher, rises at least
// this much, so the face is no steeper than 45 degrees. A steeper face is a
// side whatever its user id: pressed against a box's flank, the pusher stays
// in the air under its full gravity instead of standing on the flank under
// the ground's weak one, where the flank, tipping, would carry him up and
// over the box.
constexpr float FootNormalRise = 0.70710678f;

bool FacesUp(const Collision2D::ShapeContact& contact) {
  const int points = std::clamp(contact.numberOfIntersectedPoints, 0, Collision2D::ShapeContact::MaximumPoints);
  for (int k = 0; k < points; ++k) {
    if (contact.normal[static_cast<std::size_t>(k)].y >= FootNormalRise) return true;
  }
  return false;
}

// The collision id of an object whose ground segment met one of the
// pusher's shapes from below in the last step; 0 for none.
std::int32_t ObjectUnderFoot(const Vantrel::CollisionResults& results) {
  const std::int32_t count = results.GetNumberOfCollidedSprites(true);
  for (std::int32_t i = 0; i < count; ++i) {
    const Collision2D::DGEO_C* hit = results.GetCollidedSpriteData(i, true).geometry;
    if (!hit) continue;
    const std::int32_t segments = std::min(hit->GetCurrentLineSegmentsNumber(),
                                           static_cast<std::int32_t>(hit->GetLineSegments().size()));
    for (std::int32_t k = 0; k < segments; ++k) {
      const Collision2D::LNS_C& contact = hit->GetLineSegments()[static_cast<std::size_t>(k)];
      if (contact.userId == GroundUserId && FacesUp(contact)) return hit->id;
    }
  }
  return 0;
}

}  // namespace

bool PusherClass::IsOnGround(float) {
  const Vantrel::CollisionResults results = GetCollisionResults();
  return results.IsCollidedWithLineSegment(GroundUserId) || ObjectUnderFoot(results) != 0;
}

bool PusherClass::IsJumpRequested(float) { return jumpRequested != 0; }

bool PusherClass::IsGroundLost(float) {
  const Vantrel::CollisionResults results = GetCollisionResults();
  return !results.IsCollidedWithLineSegment(GroundUserId) && ObjectUnderFoot(results) == 0 &&
         !results.IsMyLineSegmentCollidedWith(PusherTopSegmentUserId, StandableShapeUserId) && !IsFootingInReach();
}

// Only the object last stood on counts, and only over its top: walking off
// its edge or its falling away still ends the footing at once.
bool PusherClass::IsFootingInReach() const {
  const Vantrel::GameObject* footing = footingId != 0 ? Vantrel::OwnerOfCollisionId(footingId) : nullptr;
  const Collision2D::DynamicObject* object = footing ? footing->GetCollisionObject() : nullptr;
  if (!object) return false;
  const Collision2D::QelRect bounds = object->GetCurrentBoundingRectangle();
  const float x = GetPositionX();
  const float gap = GetPositionY() - FootDrop - bounds.top;
  return x >= bounds.left && x <= bounds.right && gap >= -FootingTolerance && gap <= FootingTolerance;
}

// Static ground leaves no object to remember; a step without any contact
// keeps the one from before.
void PusherClass::RememberFooting() {
  const Vantrel::CollisionResults results = GetCollisionResults();
  if (const std::int32_t under = ObjectUnderFoot(results)) {
    footingId = under;
  } else if (results.IsCollidedWithLineSegment(GroundUserId)) {
    footingId = 0;
  }
}

void PusherClass::InTheAirEnter(float) { inAir = 1; }

void PusherClass::InTheAirUpdate(float) {
  ResetForces();
  ApplyDriveForce();
}

// Landing stops the pusher dead and gives it its jumps back.
void PusherClass::OnTheGroundEnter(float) {
  inAir = 0;
  footingId = 0;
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
  RememberFooting();
}
