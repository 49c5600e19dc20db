/*
 * Keeps the arm on the pusher, points it and the head at the mouse, and fires shells. On each step
 * that is neither paused nor locked, OnUpdate runs Aim and then Fire; Aim has to come first
 * because it moves the arm to the place from which Fire measures its direction. Aim also writes
 * the pusher's facing and backwards flags, which choose the offsets on the next step. Fire limits
 * shots by the reload counter and by the number of shells in liveShells.
 */
#include "MyGame_ArmClass.h"

#include "Input_Mouse.h"
#include "MyGame_BulletClass.h"
#include "MyGame_FindObject.h"
#include "MyGame_ParticleEffects.h"
#include "MyGame_MyGame.h"
#include "MyGame_PusherClass.h"
#include "MyGame_SavedFields.h"
#include "MyGame_SoundFXClass.h"
#include "Vantrel_Camera.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_RunningGame.h"
#include "Vantrel_Sound.h"
#include "Vantrel_Viewport.h"

CORE_REGISTER_CLASS(ArmClass, "ArmClass")

namespace {

using GameObjects::Find;

// The head's turn is held inside what a neck allows; the bounds are in the
// head's own rotation, which for a flipped head is the aim turned by 180.
constexpr float LeftLowBound = 310.0f;
// Facing left the head may turn from 310 through 360 to 10, a span of 60 degrees; facing right
// from -10 to 40, a span of 50.
constexpr float LeftHighBound = 10.0f;
constexpr float RightHighBound = 40.0f;
constexpr float RightLowBound = -10.0f;
// How far the mouse must be from the arm before the head turns that way.
constexpr float LeftTurnDistance = 2.0f;
constexpr float RightTurnDistance = 0.5f;
// With 0 < x <= this the mouse is straight above or below: nothing turns.
constexpr float RightTurnMinimumX = 5.0f;

struct Placement {
  float armOffset;
  // The head stays where it is when it has no offset.
  bool moveHead;
  float headOffset;
};

// Arm and head x offsets from the pusher's x, by facing, aiming backwards
// and walking; aiming backwards ignores walking.
constexpr Placement StandingRight{2.0f, false, 0.0f};
constexpr Placement WalkingRight{6.0f, true, 3.0f};
constexpr Placement BackwardsRight{-1.0f, true, 10.0f};
constexpr Placement StandingLeft{-2.0f, false, 0.0f};
// The left values mirror the right ones except for this head offset, -2 against 3.
constexpr Placement WalkingLeft{-6.0f, true, -2.0f};
constexpr Placement BackwardsLeft{1.0f, true, -10.0f};

// The result refers to one of the constants above, so the caller may keep the reference.
const Placement& SelectPlacement(const PusherClass& pusher) {
  if (pusher.facingLeft) {
    if (pusher.aimingBackwards) return BackwardsLeft;
    return pusher.moving ? WalkingLeft : StandingLeft;
  }
  if (pusher.aimingBackwards) return BackwardsRight;
  return pusher.moving ? WalkingRight : StandingRight;
}

// Gives a position measured from the camera, the same origin GetMouseViewPoint uses, so the two
// can be subtracted directly.
Math::Point2D Relative(const Vantrel::GameObject& object, const Vantrel::GameObject& camera) {
  return Math::Point2D(object.GetPositionX() - camera.GetPositionX(), object.GetPositionY() - camera.GetPositionY());
}

Math::Vector2D Difference(const Math::Point2D& a, const Math::Point2D& b) {
  return Math::Vector2D(a.x - b.x, a.y - b.y);
}

void Restart(Vantrel::Sound& sound) {
  sound.Stop();
  sound.Play(false);
}

}  // namespace

ArmClass* ArmClass::ArmClassFromAnimations(const AnimationList& animations) {
  return ENGINE_NEW ArmClass(animations);
}

ArmClass* ArmClass::ArmClassCopy(const ArmClass& source) { return ENGINE_NEW ArmClass(source); }

ArmClass* ArmClass::Clone() const { return ENGINE_NEW ArmClass(*this); }

void ArmClass::OnStart() {
  aimVector = Math::Vector2D(0.0f, 0.0f);
  liveShellCount = 0;
  maxShells = 5;
  // Starts full, so the first click can fire without waiting.
  reloadCounter = 30;
  reloadFrames = 30;
  SoundFXClass shellSounds;
  shellSounds.CreateShellSounds();
  SoundFXClass pusherSounds;
  pusherSounds.CreatePusherSounds();
}

void ArmClass::OnUpdate(float) {
  // Cleared ahead of the pause test, so a paused step also starts from zero.
  detonatedThisStep = 0;
  const MyGame* game = MyGame::GetInstance();
  if (game && (game->paused || game->inputLocked)) {
    Pause();
    return;
  }
  Aim();
  // With only firing locked the arm still follows the mouse, but the reload stands still, since
  // Fire does the counting.
  if (!(game && game->fireLocked)) Fire();
}

bool ArmClass::GetMouseViewPoint(Math::Point2D& out) {
  Input::Mouse* mouse = Input::Mouse::GetInstance();
  const Vantrel::RunningGame* game = Vantrel::GetRunningGame();
  const Vantrel::Level* level = game ? game->GetCurrentLevel() : nullptr;
  const Vantrel::Viewport* viewport = level ? level->GetViewport(0) : nullptr;
  if (!mouse || !viewport) return false;
  int x = 0;
  int y = 0;
  mouse->GetPosition(&x, &y);
  // Moves the origin to the middle of the view: in an 800 x 600 view the mouse at (600, 300)
  // becomes (200, 0). On failure the output is left untouched.
  out = Math::Point2D(static_cast<float>(x) - static_cast<float>(viewport->GetWidth()) / 2.0f,
                      static_cast<float>(y) - static_cast<float>(viewport->GetHeight()) / 2.0f);
  return true;
}

// ---- aiming ----

void ArmClass::Aim() {
  PusherClass* pusher = Find<PusherClass>("pusher");
  Vantrel::Sprite* head = Find<Vantrel::Sprite>("head");
  const Vantrel::Camera* camera = Find<Vantrel::Camera>("camera0");
  Math::Point2D mouse;
  if (!pusher || !head || !camera || !GetMouseViewPoint(mouse)) return;

  const float x = pusher->GetPositionX();
  // Reads the flags as the previous step left them, so after a turn the new offsets appear one
  // step later.
  const Placement& placement = SelectPlacement(*pusher);
  SetPosition(x + placement.armOffset, pusher->GetPositionY() - ArmDrop);
  if (placement.moveHead) {
    head->SetPosition(x + placement.headOffset, pusher->GetPositionY() - HeadDrop);
  } else {
    head->SetPositionY(pusher->GetPositionY() - HeadDrop);
  }

  // Measured after SetPosition above, so it starts from where the arm is now.
  aimVector = Difference(mouse, Relative(*this, *camera));
  const float distance = aimVector.Length();
  // With the mouse almost on the arm the direction means little, so the last one is kept.
  if (distance > DeadZone) SetDirection(aimVector);

  if (aimVector.x <= 0.0f) {
    if (distance > LeftTurnDistance) {
      // A walking pusher keeps his facing, and aiming against it then counts as backwards;
      // standing, he simply turns.
      if (!pusher->moving) pusher->facingLeft = 1;
      head->SetDirection(aimVector);
      head->SetFlipHorizontal(true);
      // Left aims run from 90 to 180 and from -180 to -90, which this turns into 270 to 360 and 0
      // to 90. An aim of 110 gives 290 and is held at 310; one of -150 gives 30 and is held at 10.
      float r = head->GetRotationAngle() + 180.0f;
      if (r >= 270.0f && r <= 360.0f && r < LeftLowBound) {
        r = LeftLowBound;
      } else if (r >= 0.0f && r <= 90.0f && r > LeftHighBound) {
        r = LeftHighBound;
      }
      head->SetRotationAngle(r);
      pusher->aimingBackwards = pusher->facingLeft ? 0 : 1;
    }
  } else if (aimVector.x > RightTurnMinimumX && distance > RightTurnDistance) {
    if (!pusher->moving) pusher->facingLeft = 0;
    head->SetDirection(aimVector);
    head->SetFlipHorizontal(false);
    const float r = head->GetRotationAngle();
    if (r >= RightHighBound) {
      head->SetRotationAngle(RightHighBound);
    } else if (r <= RightLowBound) {
      head->SetRotationAngle(RightLowBound);
    }
    // The aim is to the right here, so it is backwards exactly when he still faces left.
    pusher->aimingBackwards = pusher->facingLeft;
  }

  const float rotation = GetRotationAngle();
  // Mirrors the arm when it points left, which would otherwise show it upside down; straight up or
  // down counts as left.
  SetScaleY(rotation > -90.0f && rotation < 90.0f ? 1.0f : -1.0f);
}

// ---- firing ----

void ArmClass::Fire() {
  // A hidden arm does not reload either.
  if (!GetVisible()) return;
  const Vantrel::Sprite* arm = Find<Vantrel::Sprite>("arm");
  const Vantrel::Camera* camera = Find<Vantrel::Camera>("camera0");
  Math::Point2D mouse;
  if (!arm || !camera || !GetMouseViewPoint(mouse)) return;

  armScreenPosition = Relative(*arm, *camera);
  liveShellCount = static_cast<std::int32_t>(liveShells.size());
  const Math::Vector2D direction = Difference(mouse, armScreenPosition);
  // A shot sets the counter to 0, and this runs before the test below, so with 30 reload frames
  // the 30th call after a shot is the first that can fire again.
  if (reloadCounter < reloadFrames) reloadCounter += 1;

  // Only the step the button goes down counts: a refused click is lost.
  Input::Mouse* input = Input::Mouse::GetInstance();
  // The length test also keeps a zero length out of the division in LaunchShell.
  const bool shoot = input && input->IsTriggered(Input::Mouse::LeftButton) &&
                     direction.Length() > DeadZone && liveShellCount < maxShells && reloadCounter >= reloadFrames;
  // A failed launch leaves the counter full, so the next click can try again at once.
  if (shoot && LaunchShell(direction)) {
    reloadCounter = 0;
    SetCurrentAnimationIndex(ArmShotAnimation, false);
    SetPlaying(true);
    PlayShotSounds();
  }
  if (GetCurrentAnimationIndex() == ArmShotAnimation && IsEndOfAnimation()) {
    SetCurrentAnimationIndex(ArmAnimation, false);
  }
}

bool ArmClass::LaunchShell(const Math::Vector2D& direction) {
  const BulletClass* shellTemplate = Find<BulletClass>("vovoOrb");
  Vantrel::Layer* layer = GameEffects::PlayLayer();
  if (!shellTemplate || !layer) return false;
  // The clone starts at the arm with its trail (its copy constructor).
  const Core::SmartPtr<BulletClass> shell(shellTemplate->Clone());
  shell->fired = 1;
  shell->SetDirection(direction);
  shell->direction = direction;
  // Makes direction times step as long as ShellFlightPerStep however far away the mouse is: a
  // direction of (30, 40) has length 50 and gets a fiftieth of it.
  shell->step = ShellFlightPerStep / direction.Length();
  // Queued only once the layer holds it, so the queue never names a shell
  // that no layer will start or remove.
  if (!layer->AddGameObject(shell.Get(), false, nullptr)) {
    // The trail came with the clone and is not removed by letting go of the shell, so it is
    // destroyed here.
    if (Vantrel::ParticleSystem* trail = shell->GetTrail()) trail->Destroy();
    return false;
  }
  liveShells.push_back(shell.Get());
  return true;
}

void ArmClass::PlayShotSounds() {
  Vantrel::Sound* shoot = Find<Vantrel::Sound>("shootFX");
  Vantrel::Sound* reload = Find<Vantrel::Sound>("reloadFX");
  // Both sounds are played or neither.
  if (!shoot || !reload) return;
  Restart(*shoot);
  Restart(*reload);
}

// The tuple holds references to the fields, not copies. Its type is deduced from the body, so this
// definition has to stand before any use of it.
auto ArmClass::OwnFields() {
  return std::tie(aimVector, liveShells, liveShellCount, maxShells, reloadCounter, reloadFrames, armScreenPosition,
                  detonatedThisStep);
}

MYGAME_SAVED_FIELDS(ArmClass, Vantrel::Sprite)

void ArmClass::CheckRecordLinks(const Core::File& record) {
  Vantrel::Sprite::CheckRecordLinks(record);
  SavedFields::Keep(record, liveShells);
}
