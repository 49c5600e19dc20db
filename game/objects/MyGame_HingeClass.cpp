/*
 * Swings a platform by adding small amounts to its velocity each step, upward or downward
 * depending on whether the pusher touches it. OnUpdate picks Freeze while the game is paused and
 * Move otherwise, and motionActive carries the change between them. Move reads the angle, then
 * leaves the work to Nudge, Stop and Creak, which share lifting and the sound cooldown.
 */
#include "MyGame_HingeClass.h"

#include "Input_KeyTable.h"
#include "Input_Keyboard.h"
#include "MyGame_FindObject.h"
#include "MyGame_MyGame.h"
#include "MyGame_SavedFields.h"
#include "Vantrel_ParticleEmitter.h"
#include "Vantrel_Sound.h"

CORE_REGISTER_CLASS(HingeClass, "HingeClass")

using GameObjects::Find;

namespace {

// By soundIndex, 1 to 4.
constexpr const char* CreakNames[] = {"hinge1FX", "hinge2FX", "hinge3FX", "hinge4FX"};

}  // namespace

HingeClass* HingeClass::HingeClassFromAnimations(const AnimationList& animations) {
  return ENGINE_NEW HingeClass(animations);
}

void HingeClass::OnStart() {
  RemoveAllForces();
  lifting = 1;
  soundIndex = 0;
  GetVelocityDirection(&savedVelocityDirection);
  motionActive = 1;
  SetVelocity(Math::Vector2D(0.0f, 0.0f));
  SetAngularVelocity(0.0f);
  GetAngularVelocity(&savedAngularVelocity);
  GetVelocity(&savedVelocity);
  savedPosition = GetPosition();
  // Starting the cooldown full keeps the hinge silent at first: the earliest creak can come on the
  // 91st update.
  soundCooldownFrames = CreakCooldownSteps;
  soundCooldown = CreakCooldownSteps;
}

void HingeClass::OnUpdate(float) {
  const MyGame* game = MyGame::GetInstance();
  if (game && game->paused) {
    Freeze();
  } else {
    Move();
  }
  if (soundCooldown > 0) soundCooldown -= 1;
}

void HingeClass::Freeze() {
  Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
  if (keyboard && keyboard->IsPressed(Input::KeyCode::Escape)) {
    GetVelocity(&savedVelocity);
    GetVelocityDirection(&savedVelocityDirection);
    GetAngularVelocity(&savedAngularVelocity);
    savedPosition = GetPosition();
  }
  RemoveAllForces();
  SetVelocity(Math::Vector2D(0.0f, 0.0f));
  SetAngularVelocity(0.0f);
  motionActive = 0;
  // The position is written back on every paused step, so OnStart must have recorded one in case
  // no step of the pause sees Escape held.
  SetPosition(savedPosition);
}

void HingeClass::Move() {
  // The first step after a pause restores the recorded motion once; doing so on every step would
  // undo the nudges.
  if (!motionActive) {
    motionActive = 1;
    SetVelocityDirection(savedVelocityDirection);
    SetAngularVelocity(savedAngularVelocity);
    SetVelocity(savedVelocity);
  }
  soundIndex = Vantrel::RandomInt(1, 4);
  Vantrel::Sound* sound = Find<Vantrel::Sound>(CreakNames[soundIndex - 1]);
  const bool pusherOn = GetCollisionResults().IsCollidedWithSprite(Core::String("pusher"), true);
  const float degrees = GetRotationAngle();
  // Without the pusher, an angle of 90 degrees or more gets no nudge while lifting is set, and the
  // velocity is left alone.
  if (!pusherOn) {
    if (!lifting) {
      // Off the bottom again: the nudge after a stop.
      lifting = 1;
      Nudge(LiftNudge);
      Creak(sound, degrees);
    } else if (degrees <= BottomDegrees) {
      Stop(sound);
    } else if (degrees < TopDegrees) {
      Nudge(LiftNudge);
      Creak(sound, degrees);
    }
    return;
  }
  if (degrees <= BottomDegrees && lifting) {
    Stop(sound);
  } else {
    Nudge(-PressNudge);
    Creak(sound, degrees);
  }
}

// The amount is added to the current velocity, so nudges build up: two lifts from rest add 0.1 to
// both components, apart from what the physics does between them.
void HingeClass::Nudge(float amount) {
  Math::Vector2D velocity(0.0f, 0.0f);
  GetVelocity(&velocity);
  SetVelocity(Math::Vector2D(velocity.x + amount, velocity.y + amount));
}

void HingeClass::Stop(Vantrel::Sound* sound) {
  lifting = 0;
  SetVelocity(Math::Vector2D(0.0f, 0.0f));
  if (sound) sound->Stop();
}

void HingeClass::Creak(Vantrel::Sound* sound, float degrees) {
  if (!sound || sound->IsPlaying()) return;
  if (degrees < CreakLowDegrees || degrees > CreakHighDegrees || soundCooldown > 0) return;
  sound->Play(false);
  sound->SetLooping(false);
  // OnUpdate takes one off in this same step, so after a creak on step 0 the count reaches 0 at
  // the end of step 89 and step 90 may creak again.
  soundCooldown = soundCooldownFrames;
}

auto HingeClass::OwnFields() {
  return std::tie(lifting, savedVelocityDirection, motionActive, savedAngularVelocity, savedVelocity, savedPosition,
                  soundIndex, soundCooldownFrames, soundCooldown);
}

MYGAME_SAVED_FIELDS(HingeClass, Vantrel::Sprite)
