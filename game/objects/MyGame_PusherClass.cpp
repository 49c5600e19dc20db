#include "MyGame_PusherClass.h"

#include "Input_KeyTable.h"
#include "Input_Keyboard.h"
#include "Math_Color.h"
#include "Math_Vector2D.h"
#include "MyGame_ArmClass.h"
#include "MyGame_ChainPlatformClass.h"
#include "MyGame_ContentSlots.h"
#include "MyGame_FindObject.h"
#include "MyGame_MyGame.h"
#include "MyGame_ParticleEffects.h"
#include "MyGame_SavedFields.h"
#include "MyGame_SoundFXClass.h"
#include "Physics_ConstantForce.h"
#include "Physics_GravityForce.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_Sound.h"

CORE_REGISTER_CLASS(PusherClass, "PusherClass")

namespace {

namespace Key = Input::KeyCode;

constexpr int WalkLeftKey = Key::Letter('A');
constexpr int WalkRightKey = Key::Letter('D');
constexpr int JumpKey = Key::Letter('W');

using GameObjects::Find;

// Truncation toward zero of a drive sum worked out in doubles.
std::int32_t Truncate(double value) { return static_cast<std::int32_t>(value); }

void PlayOnce(Vantrel::Sound& sound) {
  sound.SetLooping(false);
  sound.Play(false);
}

// A dust effect sits on its owner and is silent until a burst turns it on.
void SetUpDust(Vantrel::ParticleSystem& dust, Vantrel::GameObject& owner, const Math::Point2D& position,
               float zBelowOwner) {
  dust.SetPosition(position);
  dust.SetZOrder(owner.GetZOrder() - zBelowOwner);
  const Math::Color faint(1.0f, 1.0f, 1.0f, PusherClass::DustOpacity);
  dust.SetParticleStartingColor(faint, faint);
  dust.SetEmissionRate(0.0f, 0.0f);
  owner.Mount(&dust);
}

// Full emission while steps are left (one used up), else both ends of the
// rate range sink by `decay`, on below 0.
void EmitOrSink(Vantrel::ParticleSystem& dust, std::int32_t& stepsLeft, float decay) {
  if (stepsLeft > 0) {
    dust.SetEmissionRate(PusherClass::DustRate, PusherClass::DustRate);
    stepsLeft -= 1;
    return;
  }
  const float(&rate)[2] = dust.GetSettings().emissionRate;
  dust.SetEmissionRate(rate[0] - decay, rate[1] - decay);
}

}  // namespace

PusherClass::PusherClass() : platformSM(BuildPlatformSM(this)) {}

PusherClass::PusherClass(const AnimationList& animations)
    : Vantrel::Sprite(animations), platformSM(BuildPlatformSM(this)) {}

PusherClass::PusherClass(const PusherClass& source) : Vantrel::Sprite(source) {
  if (source.platformSM) {
    platformSM = static_cast<Vantrel::StateMachine<PusherClass>*>(source.platformSM->CloneState());
    platformSM->SetOwner(this);
  }
}

PusherClass* PusherClass::PusherClassFromAnimations(const AnimationList& animations) {
  return ENGINE_NEW PusherClass(animations);
}

PusherClass* PusherClass::PusherClassCopy(const PusherClass& source) { return ENGINE_NEW PusherClass(source); }

PusherClass* PusherClass::Clone() const { return ENGINE_NEW PusherClass(*this); }

auto PusherClass::OwnFields() {
  return std::tie(driveX, driveY, walkForce, jumpForce, moving, facingLeft, inAir, jumpRequested, jumpCount, maxJumps,
                  gravityForce, aimingBackwards, thrownByBlast, skyRising, animHoldFrames, heldAnimation, heldFlip,
                  groundY, cameraShakeState, riseThreshold, alive, crushedBoxX, pusherDustFrames, pusherDustLength,
                  boxDustFrames, boxDustLength, boxBlasted, chainDustFrames, chainDustLength, chainBlasted,
                  boxLandingHold, boxLandingSound, vovoSoundHold, vovoSoundVolume, chainPrevPosition, chainPosition);
}

void PusherClass::Save(Core::File& file) {
  Vantrel::Sprite::Save(file);
  if (platformSM) platformSM->Save(file);
  SavedFields::Save(file, OwnFields());
}

void PusherClass::Load(Core::File& file) {
  Vantrel::Sprite::Load(file);
  if (platformSM) platformSM->Load(file);
  SavedFields::Load(file, OwnFields());
}

bool PusherClass::IsDeathAnimation(std::int32_t index) {
  return index == DeathAnimation || index == ElectrocutedAnimation || index == CrushedAnimation;
}

bool PusherClass::IsDying() const { return IsDeathAnimation(GetCurrentAnimationIndex()); }

// ---- start ----

void PusherClass::OnStart() {
  ResetFields();
  MountCompanions();
  SetUpDustEffects();
}

void PusherClass::ResetFields() {
  driveX = 0;
  driveY = 0;
  walkForce = 400;
  jumpForce = JumpDrive;
  moving = 0;
  facingLeft = 0;
  inAir = 0;
  jumpRequested = 0;
  jumpCount = 0;
  maxJumps = 1;
  gravityForce = 100;
  aimingBackwards = 0;
  thrownByBlast = 0;
  skyRising = 1;
  animHoldFrames = 5;
  heldAnimation = 0;
  heldFlip = 0;
  groundY = GetPositionY();
  cameraShakeState = 0;
  riseThreshold = 0.7f;
  alive = 1;
  crushedBoxX = 0.0f;
  pusherDustFrames = 0;
  pusherDustLength = 2;
  boxDustFrames = 0;
  boxDustLength = 2;
  boxBlasted = 0;
  chainDustFrames = 0;
  chainDustLength = 6;
  chainBlasted = 0;
  boxLandingHold = 0;
  boxLandingSound = 1;
  vovoSoundHold = 0;
  vovoSoundVolume = 0.0f;
  footingId = 0;
}

// The head first, then the arm: the arm is drawn and moved over the head.
// A level without one of them goes on without it.
void PusherClass::MountCompanions() {
  if (auto* head = Find<Vantrel::Sprite>("head")) Mount(head);
  if (auto* arm = Find<ArmClass>("arm")) Mount(arm);
}

void PusherClass::SetUpDustEffects() {
  if (auto* dust = Find<Vantrel::ParticleSystem>("pusherEff")) {
    SetUpDust(*dust, *this, Math::Point2D(GetPositionX(), GetPositionY() - 6.0f), 0.21f);
  }
  auto* box = Find<Vantrel::Sprite>("box1");
  auto* boxDust = Find<Vantrel::ParticleSystem>("boxEff");
  if (box && boxDust) SetUpDust(*boxDust, *box, box->GetPosition(), 0.05f);
  auto* chain = Find<ChainPlatformClass>("chainPlat");
  auto* chainDust = Find<Vantrel::ParticleSystem>("chainPlatEff");
  if (chain && chainDust) SetUpDust(*chainDust, *chain, chain->GetPosition(), 0.05f);
}

// ---- update ----

void PusherClass::OnUpdate(float dt) {
  MyGame* game = MyGame::GetInstance();
  const auto* levelMusic = Find<SoundFXClass>("lvlFX");
  if (game && game->paused) {
    RemoveAllForces();
    SetVelocity(Math::Vector2D(0.0f, 0.0f));
    Pause();
    RememberChainPosition();
    return;
  }
  driveX = 0;
  driveY = 0;
  moving = 0;
  jumpRequested = 0;
  const auto* head = Find<Vantrel::Sprite>("head");
  if (IsDying()) {
    // The body falls under its airborne gravity while the death plays out.
    Math::Vector2D velocity(0.0f, 0.0f);
    GetVelocity(&velocity);
    SetVelocity(Math::Vector2D(0.0f, velocity.y));
    ResetForces();
  } else {
    if (!(game && game->inputLocked)) {
      HandleInput();
      CheckHazardsAndAnimate();
    }
    if (platformSM) platformSM->Update(dt);
    DampHorizontalVelocity();
    if (!aimingBackwards && head) SetFlipHorizontal(head->GetFlipHorizontal());
  }
  // Without the music there is nothing to wait for. Until the restart is
  // carried out, at the next step, the request is repeated.
  if (IsDying() && IsEndOfAnimation() && (!levelMusic || levelMusic->fadeVolume <= 0.0f)) {
    GoToLastFrame(true);
    if (game) game->RestartLevelBehindLoadScreen();
  }
  UpdateWorldInteraction();
  UpdateSkyDrift();
  SetPlaying(true);
  UpdateDustEffects();
  RememberChainPosition();
}

void PusherClass::RememberChainPosition() {
  if (const auto* chain = Find<Vantrel::Sprite>("chainPlat")) chainPrevPosition = chain->GetPosition();
}

void PusherClass::HandleInput() {
  Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
  if (!keyboard) return;
  auto* runSound = Find<Vantrel::Sound>("runFX");
  auto* jumpSound = Find<Vantrel::Sound>("jumpFX");
  if (keyboard->IsPressed(WalkLeftKey)) WalkLeft();
  if (keyboard->IsPressed(WalkRightKey)) {
    driveX = inAir ? Truncate(walkForce / AirWalkDivisor + driveX) : driveX + walkForce;
    moving = 1;
    facingLeft = 0;
  }
  if (keyboard->IsTriggered(JumpKey)) {
    if (!inAir && jumpCount < maxJumps && !thrownByBlast) {
      driveY = jumpForce;
      jumpRequested = 1;
      jumpCount += 1;
    }
    // Every press on the ground is heard, a refused jump's too.
    if (jumpSound && !inAir) PlayOnce(*jumpSound);
  }
  // Play without restart: the steps repeat for as long as the pusher walks.
  if (moving && !inAir && runSound && jumpSound) PlayOnce(*runSound);
}

void PusherClass::WalkLeft() {
  driveX = inAir ? Truncate(driveX - walkForce / AirWalkDivisor) : driveX - walkForce;
  moving = 1;
  facingLeft = 1;
}

void PusherClass::ApplyDriveForce() {
  auto* box = Find<Vantrel::Sprite>("box1");
  std::int32_t forceX = driveX;
  if (box && std::fabs(GetPositionX() - box->GetPositionX()) > BoxSideDistance &&
      GetCollisionResults().IsCollidedWithSprite(Core::String("box1"), true)) {
    forceX = driveX / BoxPushDivisor;
  }
  // Pressed on against a wall, a box climbs it on his foot and comes down
  // over him: where the level keeps the box off him, he gives way to one
  // riding up his foot until it settles.
  if (box && MyGame::CurrentLevelRules().box.notPushedUpPusher && IsPushingBoxUpHisFoot(*box)) {
    forceX = -driveX / BoxPushDivisor;
  }
  // A box pushed onto the middle of a switch plate is where the level wants
  // it: the plate's recess holds it there and he pushes it no further. His
  // drive comes in knocks, and a box knocked on past the plate's middle
  // slides off it, or, in a pit with a sloped corner, rides up the slope
  // and tips, and his foot walks in under its raised edge.
  const auto* plate = Find<Vantrel::Sprite>("switch");
  if (box && plate && IsPushingBoxOverPlateMiddle(*box, *plate)) {
    forceX = 0;
    Math::Vector2D velocity(0.0f, 0.0f);
    if (box->GetVelocity(&velocity)) box->SetVelocity(Math::Vector2D(0.0f, velocity.y));
  }
  const Core::SmartPtr<Physics2D::Force> force(ENGINE_NEW Physics2D::ConstantForce(
      Math::Vector2D(static_cast<float>(forceX), static_cast<float>(driveY)), DriveForceLifetime));
  AddForce(force.Get());
}

float PusherClass::WayIntoBox(const Vantrel::Sprite& box) const {
  if (driveX == 0 || inAir) return 0.0f;
  const float way = driveX > 0 ? 1.0f : -1.0f;
  const float ahead = (box.GetPositionX() - GetPositionX()) * way;
  const bool behindBox = ahead > 0.0f && ahead < BoxReach &&
                         std::fabs(box.GetPositionY() - (GetPositionY() - FootCentreDrop)) < BoxReach;
  return behindBox ? way : 0.0f;
}

bool PusherClass::IsPushingBoxOverPlateMiddle(const Vantrel::Sprite& box, const Vantrel::Sprite& plate) const {
  const float way = WayIntoBox(box);
  if (way == 0.0f) return false;
  const bool onPlate = std::fabs(box.GetPositionY() - plate.GetPositionY()) < BoxReach &&
                       std::fabs(box.GetPositionX() - plate.GetPositionX()) < BoxReach;
  return onPlate && (box.GetPositionX() - plate.GetPositionX()) * way >= -PlateMiddle;
}

bool PusherClass::IsPushingBoxUpHisFoot(const Vantrel::Sprite& box) const {
  return WayIntoBox(box) != 0.0f && box.GetPositionY() - GetPositionY() > BoxRideUp - BoxRestDrop;
}

void PusherClass::DampHorizontalVelocity() {
  Math::Vector2D velocity(0.0f, 0.0f);
  if (!GetVelocity(&velocity)) return;
  velocity.x = static_cast<float>(velocity.x / DampingDivisor);
  SetVelocity(velocity);
}

void PusherClass::ResetForces() {
  RemoveAllForces();
  const Core::SmartPtr<Physics2D::Force> gravity(
      ENGINE_NEW Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), static_cast<float>(gravityForce)));
  AddForce(gravity.Get());
}

void PusherClass::UpdateDustEffects() {
  auto* pusherDust = Find<Vantrel::ParticleSystem>("pusherEff");
  if (pusherDust) {
    // The dust is mirrored with the body.
    const float scaleX = GetFlipHorizontal() ? -DustScale : DustScale;
    const Math::Vector2D scale(scaleX, DustScale);
    pusherDust->SetParticleStartingScale(scale, scale);
    pusherDust->SetParticleEndingScale(scale, scale);
  }
  if (thrownByBlast) pusherDustFrames = pusherDustLength;
  if (pusherDust) EmitOrSink(*pusherDust, pusherDustFrames, PusherDustDecay);

  // The box's and the platform's bursts are refilled after their step, so
  // a blast shows from the next step on.
  auto* boxDust = Find<Vantrel::ParticleSystem>("boxEff");
  if (boxDust && Find<Vantrel::Sprite>("box1")) {
    boxDust->SetParticleDirection(0);
    EmitOrSink(*boxDust, boxDustFrames, BoxDustDecay);
    if (boxBlasted) boxDustFrames = boxDustLength;
  }
  auto* chainDust = Find<Vantrel::ParticleSystem>("chainPlatEff");
  if (chainDust && Find<ChainPlatformClass>("chainPlat")) {
    EmitOrSink(*chainDust, chainDustFrames, ChainDustDecay);
    if (chainBlasted) chainDustFrames = chainDustLength;
  }
}

void PusherClass::UpdateSkyDrift() {
  auto* sky = Find<Vantrel::Sprite>("sky");
  if (!sky) return;
  if (sky->GetPositionY() < SkyTop && skyRising == 1) {
    sky->SetPosition(sky->GetPositionX() + SkyPerStep, sky->GetPositionY() + SkyPerStep);
    return;
  }
  skyRising = 0;
  sky->SetPosition(sky->GetPositionX() - SkyPerStep, sky->GetPositionY() - SkyPerStep);
  if (sky->GetPositionY() < SkyBottom) skyRising = 1;
}

void PusherClass::SpawnHingeEffect(float) {
  // Fields in the order of GameEffects::Recipe.
  static const GameEffects::Recipe hingeBlur{
      "hingeEff", "hingePlat_blur.png",
      30, 0.0f, 360.0f,                                                          // particles, emitter angles
      0.4f, -0.21f,                                                              // lifetime, z order
      true, false, 25.0f, 7,                                                     // recycled, rate, blend
      Math::Color(1.0f, 1.0f, 1.0f, 0.0f), Math::Color(1.0f, 1.0f, 1.0f, 0.4f),  // colours
      0.4f, 0.4f, 4.0f, Vantrel::ParticleSystem::SpinAtDrawnSpeed,              // particle life, spin
      Math::Vector2D(1.0f, 1.0f), Math::Vector2D(1.0f, 1.0f)};                   // scales
  GameEffects::Spawn(hingeBlur, Math::Point2D(-15.0f, -73.0f), ContentSlots::HingeEff);
}
