#pragma once

#include "Core_Object.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"
#include "MyGame_FindObject.h"
#include "MyGame_PusherClass.h"
#include "MyGame_MyGame.h"
#include "Physics_GravityForce.h"
#include "Vantrel_Text.h"
#include "Vantrel_Sprite.h"

// What the play levels, the intro and the end credits share: the freeze of
// "box1" while the game is paused, the juggle count's reset, and the
// pusher's arrival at "exit".
namespace BoxFreeze {

// The builder's gravity on the box.
constexpr float BoxGravity = 25.8f;

// The physics engine runs on while the game is paused, so the level pins
// the box where the last unpaused step left it and afterwards gives back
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

// The start: the box's motion recorded, its spin stopped. `owner` as above.
template <typename Owner>
void Start(Owner& owner) {
  if (Vantrel::Sprite* box = GameObjects::Find<Vantrel::Sprite>("box1")) {
    box->GetVelocity(&owner.savedVelocity);
    box->GetVelocityDirection(&owner.savedVelocityDirection);
    box->SetAngularVelocity(0.0f);
  }
  owner.boxHasGravity = true;
}

// A juggle ends when the box touches a static segment of the floor's user id
// (0) in the last step's collision stage: the count goes back to 0 and "juggleText"
// shows it. Nothing without the box or the text.
inline void ResetJuggleOnFloor() {
  const Vantrel::Sprite* box = GameObjects::Find<Vantrel::Sprite>("box1");
  Vantrel::Text* counter = GameObjects::Find<Vantrel::Text>("juggleText");
  MyGame* game = MyGame::GetInstance();
  if (!box || !counter || !game || !box->GetCollisionResults().IsCollidedWithLineSegment(0)) return;
  game->juggleCounter = 0;
  counter->SetText(Core::String("0"));
}

// The "pusher" touched "exit" in the last step's collision stage (bounding
// rectangles) and shows no death animation. False without a pusher.
inline bool IsPusherAtExit() {
  const PusherClass* pusher = GameObjects::Find<PusherClass>("pusher");
  if (!pusher) return false;
  return pusher->GetCollisionResults().IsCollidedWithSprite(Core::String("exit"), false) && !pusher->IsDying();
}

}  // namespace BoxFreeze
