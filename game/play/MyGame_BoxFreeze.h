#pragma once

#include "Core_Object.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"
#include "MyGame_FindObject.h"
#include "MyGame_PusherClass.h"
#include "Physics_GravityForce.h"
#include "Vantrel_Sprite.h"

// What the play levels, the intro and the end credits share: the freeze of
// "box1" while the game is paused, and the pusher's arrival at "exit".
namespace BoxFreeze {

// The builder's gravity on the box.
constexpr float BoxGravity = 25.8f;

// The physics engine runs on while the game is paused, so the level pins
// the box where the last unpaused frame left it and afterwards gives back
// its motion and the builder's gravity; other forces it carried are gone.
// `owner` holds savedVelocity, savedAngularVelocity, savedVelocityDirection,
// savedPosition and boxHasGravity. Nothing happens without the box.
template <typename Owner>
void Update(Owner& owner, bool paused) {
  Vantrel::Sprite* box = GameObjects::Find<Vantrel::Sprite>("box1");
  if (!box) return;
  if (paused) {
    box->RemoveAllForces();
    box->SetVelocity(Math::Vector2D(0.0f, 0.0f));
    box->SetAngularVelocity(0.0f);
    owner.boxHasGravity = false;
    box->SetPosition(owner.savedPosition);
    return;
  }
  if (!owner.boxHasGravity) {
    const Core::SmartPtr<Physics2D::GravityForce> gravity(
        ENGINE_NEW Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), BoxGravity));
    box->AddForce(gravity.Get());
    owner.boxHasGravity = true;
    box->SetVelocityDirection(owner.savedVelocityDirection);
    box->SetAngularVelocity(owner.savedAngularVelocity);
    box->SetVelocity(owner.savedVelocity);
  }
  box->GetVelocity(&owner.savedVelocity);
  box->GetVelocityDirection(&owner.savedVelocityDirection);
  box->GetAngularVelocity(&owner.savedAngularVelocity);
  owner.savedPosition = box->GetPosition();
}

// The "pusher" touched "exit" in the last collision step (bounding
// rectangles) and shows no death animation. False without a pusher.
inline bool IsPusherAtExit() {
  const PusherClass* pusher = GameObjects::Find<PusherClass>("pusher");
  if (!pusher) return false;
  return pusher->GetCollisionResults().IsCollidedWithSprite(Core::String("exit"), false) && !pusher->IsDying();
}

}  // namespace BoxFreeze
