/*
 * Runs a sprite under a gravity force of its own, which a pause strips off and the next unpaused
 * update puts back. gravityActive tells which of the two holds, so the force is added once per
 * resumption and not on every update. OnStart has to come before the first update, because a pause
 * moves the body to savedPosition, which OnStart is the first to fill.
 */
#include "MyGame_ChainPlatformClass.h"

#include "MyGame_MyGame.h"
#include "MyGame_SavedFields.h"
#include "Physics_GravityForce.h"

CORE_REGISTER_CLASS(ChainPlatformClass, "ChainPlatformClass")

ChainPlatformClass* ChainPlatformClass::ChainPlatformClassFromAnimations(const AnimationList& animations) {
  return ENGINE_NEW ChainPlatformClass(animations);
}

void ChainPlatformClass::AttachGravity() {
  const Core::SmartPtr<Physics2D::Force> gravity(
      ENGINE_NEW Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), GravityStrength));
  AddForce(gravity.Get());
}

void ChainPlatformClass::RecordMotion() {
  GetVelocity(&savedVelocity);
  GetVelocityDirection(&savedVelocityDirection);
  GetAngularVelocity(&savedAngularVelocity);
  savedPosition = GetPosition();
}

void ChainPlatformClass::OnStart() {
  GetVelocityDirection(&savedVelocityDirection);
  gravityActive = 1;
  AttachGravity();
  SetVelocity(Math::Vector2D(0.0f, 0.0f));
  SetAngularVelocity(0.0f);
  GetAngularVelocity(&savedAngularVelocity);
  GetVelocity(&savedVelocity);
  savedPosition = GetPosition();
}

void ChainPlatformClass::OnUpdate(float) {
  const MyGame* game = MyGame::GetInstance();
  if (game && game->paused) {
    RemoveAllForces();
    SetVelocity(Math::Vector2D(0.0f, 0.0f));
    SetAngularVelocity(0.0f);
    gravityActive = 0;
    SetPosition(savedPosition);
  } else if (!gravityActive) {
    AttachGravity();
    gravityActive = 1;
    SetVelocityDirection(savedVelocityDirection);
    SetAngularVelocity(savedAngularVelocity);
    SetVelocity(savedVelocity);
  }
  // The clamp comes before the recording, so savedPosition never holds a y below LowestY: a body
  // found at y -0.4 is put at 0 and recorded there.
  if (GetPositionY() < LowestY) SetPositionY(LowestY);
  RecordMotion();
}

auto ChainPlatformClass::OwnFields() {
  return std::tie(savedVelocityDirection, gravityActive, savedAngularVelocity, savedVelocity, savedPosition);
}

MYGAME_SAVED_FIELDS(ChainPlatformClass, Vantrel::Sprite)
