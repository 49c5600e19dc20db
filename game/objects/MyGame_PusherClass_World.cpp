// The pusher's dealings with the objects around it: riding platforms, the
// box's sounds and the crush and put-back rules of its level, the camera shake.
#include <cmath>
#include <cstdint>

#include "Math_Point2D.h"
#include "Math_Vector2D.h"
#include "MyGame_FindObject.h"
#include "MyGame_MyGame.h"
#include "MyGame_PillarClass.h"
#include "MyGame_PusherClass.h"
#include "Physics_GravityForce.h"
#include "Vantrel_Camera.h"
#include "Vantrel_ParticleEmitter.h"
#include "Vantrel_RunningGame.h"
#include "Vantrel_Sound.h"
#include "Vantrel_Text.h"

namespace {

using GameObjects::Find;

// Collision user ids: the box's underside segment and ground (0 or 1) under it.
constexpr std::int32_t BoxUnderside = 0;
constexpr std::int32_t Ground = 0;
constexpr std::int32_t LowGround = 1;

constexpr std::int32_t BoxNormalAnimation = 0;
constexpr std::int32_t BoxCrushAnimation = 1;

// The pusher stands on the chain platform between these heights above its
// centre (both open), with no contact test.
constexpr float ChainStandLow = 76.0f;
constexpr float ChainStandHigh = 81.0f;

// After a contact ends its animation and flip are restored this many steps
// (counter 0..3), and the counter runs on to its stop.
constexpr std::int32_t HoldRestoreLast = 3;
constexpr std::int32_t HoldStop = 30;

constexpr std::int32_t LandingHoldSteps = 10;
constexpr const char* LandingSounds[] = {"box1FX", "box2FX", "box3FX", "box4FX"};
// The pusher's height above the box while it pushes it from the side (open).
constexpr float PushLow = 39.0f;
constexpr float PushHigh = 75.0f;
constexpr std::int32_t VovoHoldSteps = 10;
constexpr float VovoFadePerStep = 0.05f;

// A box crushed under the pillar lies on its side.
constexpr float OnItsSide = 90.0f;
// How a box at the level's far wall is thrown back.
const Math::Vector2D ThrowBackVelocity(-20.0f, 5.0f);
constexpr float ThrowBackSpin = 90.0f;

void ResetBox(Vantrel::Sprite& box, const LevelRules::Spot& spot) {
  const Math::Point2D at(spot.x, spot.y);
  // No sweep between where the box was lost and where it comes back.
  box.SetOldPosition(at);
  box.SetPosition(at);
  box.SetVelocity(Math::Vector2D(0.0f, 0.0f));
  box.SetRotationAngle(0.0f);
  box.SetAngularVelocity(0.0f);
}

void PlayCrushSound(Vantrel::Sound* sound) {
  if (!sound) return;
  sound->Play(false);
  sound->SetLooping(false);
}

bool BoxTouches(const Vantrel::Sprite& box, const char* name) {
  return box.GetCollisionResults().IsCollidedWithSprite(Core::String(name), true);
}

bool BoxUndersideOn(const Vantrel::Sprite& box, std::int32_t userId) {
  return box.GetCollisionResults().IsMyLineSegmentCollidedWith(BoxUnderside, userId);
}

// Pinned in its crush under the pillar: it falls a little faster after each
// step of it, since those gravity forces are never taken off.
void PinCrushedBox(Vantrel::Sprite& box, float rotation, float x, float y) {
  box.SetRotationAngle(rotation);
  box.SetPositionY(y);
  box.SetPositionX(x);
  box.SetVelocity(Math::Vector2D(0.0f, 0.0f));
  // Counted here, so a box without a body (a network client's) frees it.
  const Core::SmartPtr<Physics2D::GravityForce> gravity(
      ENGINE_NEW Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), 1.0f));
  box.AddForce(gravity.Get());
}

bool IsLost(const Vantrel::Sprite& box, const LevelRules::BoxRules& rules) {
  return box.GetPositionY() <= rules.lostBelowY || box.GetPositionX() > rules.lostRightOfX;
}

void StartCrush(Vantrel::Sprite& box, float rotation) {
  box.SetCurrentAnimationIndex(BoxCrushAnimation, false);
  box.SetLoop(false);
  box.SetPlaying(true);
  box.SetRotationAngle(rotation);
}

}  // namespace

void PusherClass::RecordContact() {
  heldAnimation = GetCurrentAnimationIndex();
  heldFlip = GetFlipHorizontal() ? 1 : 0;
  animHoldFrames = 0;
}

void PusherClass::HoldAfterContact() {
  if (animHoldFrames >= HoldStop) return;
  if (animHoldFrames <= HoldRestoreLast) {
    SetCurrentAnimationIndex(heldAnimation, false);
    SetFlipHorizontal(heldFlip != 0);
  }
  ++animHoldFrames;
}

void PusherClass::UpdateWorldInteraction() {
  auto* box = Find<Vantrel::Sprite>("box1");
  auto* pillar = Find<PillarClass>("pillar");
  auto* crushSound = Find<Vantrel::Sound>("boxCrushFX");
  auto* chain = Find<Vantrel::Sprite>("chainPlat");
  const LevelRules::Rules& rules = MyGame::CurrentLevelRules();

  if (chain) {
    const float height = GetPositionY() - chain->GetPositionY();
    if (height > ChainStandLow && height < ChainStandHigh) {
      chainPosition = chain->GetPosition();
      SetPositionX(GetPositionX() + chainPosition.x - chainPrevPosition.x);
      RecordContact();
    } else {
      HoldAfterContact();
    }
  } else if (rules.pillarVelocityFactor != 0.0f && pillar) {
    if (GetCollisionResults().IsCollidedWithSprite(Core::String("pillar"), true)) {
      Math::Vector2D mine(0.0f, 0.0f);
      Math::Vector2D pillars(0.0f, 0.0f);
      GetVelocity(&mine);
      pillar->GetVelocity(&pillars);
      SetVelocity(Math::Vector2D(mine.x + rules.pillarVelocityFactor * pillars.x,
                                 mine.y + rules.pillarVelocityFactor * pillars.y));
      RecordContact();
    } else {
      HoldAfterContact();
    }
  }

  if (box) UpdateBoxSounds(*box);
  ShakeCamera();
  if (box) ApplyBoxRules(*box, pillar, crushSound, rules.box);
  if (auto* fan = Find<Vantrel::Sprite>("fan")) fan->SetRotationAngle(fan->GetRotationAngle() + 0.5f);
}

void PusherClass::UpdateBoxSounds(Vantrel::Sprite& box) {
  if (GetCollisionResults().IsCollidedWithSprite(Core::String("box1"), true)) {
    RecordContact();
  } else {
    HoldAfterContact();
  }

  if (BoxUndersideOn(box, Ground) || BoxUndersideOn(box, LowGround)) {
    const std::int32_t lastHold = boxLandingHold;
    boxLandingHold = LandingHoldSteps;
    if (lastHold <= 0) {
      boxLandingSound = Vantrel::RandomInt(1, 4);
      if (auto* sound = Find<Vantrel::Sound>(LandingSounds[boxLandingSound - 1])) {
        sound->Stop();
        sound->Play(false);
      }
    }
  }
  if (boxLandingHold > 0) --boxLandingHold;

  auto* vovo = Find<Vantrel::Sound>("boxVovoFX");
  if (!vovo) return;
  const MyGame* game = MyGame::GetInstance();
  const bool muted = game && game->muted;
  const float height = GetPositionY() - box.GetPositionY();
  if (BoxUndersideOn(box, Ground) && BoxTouches(box, "pusher") && height > PushLow && height < PushHigh) {
    vovo->Play(false);
    vovoSoundVolume = 1.0f;
    vovoSoundHold = VovoHoldSteps;
    if (!muted) vovo->SetVolume(1.0f);
  } else if (vovoSoundHold > 0) {
    --vovoSoundHold;
  } else {
    vovoSoundVolume -= VovoFadePerStep;
    if (!muted) vovo->SetVolume(vovoSoundVolume);
    if (vovoSoundVolume <= 0.0f) vovo->Stop();
  }
}

// A blast swings the camera left to -1, right to 1 and back to 0; at rest
// it is held at the origin.
void PusherClass::ShakeCamera() {
  auto* camera = Find<Vantrel::Camera>("camera0");
  const MyGame* game = MyGame::GetInstance();
  if (!camera || (game && game->timeTrialLevel)) return;
  const float x = camera->GetPositionX();
  const float y = camera->GetPositionY();
  switch (cameraShakeState) {
    case 1:
      if (x > -1.0f) camera->SetPosition(x - 0.2f, y - 0.01f);
      else cameraShakeState = 2;
      break;
    case 2:
      if (x < 1.0f) camera->SetPosition(x + 0.4f, y + 0.02f);
      else cameraShakeState = 3;
      break;
    case 3:
      if (x > 0.0f) camera->SetPosition(x - 0.2f, y - 0.01f);
      else cameraShakeState = 0;
      break;
    default:
      camera->SetPosition(0.0f, 0.0f);
      break;
  }
}

void PusherClass::ApplyBoxRules(Vantrel::Sprite& box, PillarClass* pillar, Vantrel::Sound* crushSound,
                                const LevelRules::BoxRules& rules) {
  const bool putBackWhenCrushed = rules.crush == LevelRules::BoxCrush::PutBack;
  if (pillar) {
    if (putBackWhenCrushed) {
      if ((BoxUndersideOn(box, CrushingSurface) && !BoxTouches(box, "pusher")) || IsLost(box, rules)) {
        ResetBox(box, rules.returnPoint);
        PlayCrushSound(crushSound);
      }
    } else if (rules.crush != LevelRules::BoxCrush::None) {
      CrushBox(box, *pillar, crushSound, rules);
    }
    if (box.GetPositionX() >= rules.thrownBackFromX) {
      box.SetVelocity(ThrowBackVelocity);
      box.SetAngularVelocity(ThrowBackSpin);
    }
  }
  // A box put back when crushed is judged lost with the crush, under the pillar.
  if (putBackWhenCrushed || !IsLost(box, rules)) return;
  ResetBox(box, rules.returnPoint);
  if (rules.lostSound) PlayCrushSound(crushSound);
  if (!rules.lostClearsJuggles) return;
  if (auto* text = Find<Vantrel::Text>("juggleText")) {
    MyGame* game = MyGame::GetInstance();
    if (game) game->juggleCounter = 0;
    text->SetText(Core::String("0"));
  }
}

// A box flattened where it lies sounds when it comes back; one crushed on its
// side under the pillar sounds at once and rides the pillar down.
void PusherClass::CrushBox(Vantrel::Sprite& box, PillarClass& pillar, Vantrel::Sound* crushSound,
                           const LevelRules::BoxRules& rules) {
  const bool underPillar = rules.crush == LevelRules::BoxCrush::UnderPillar;
  const float rotation = underPillar ? OnItsSide : 0.0f;
  const bool crushedFree = BoxUndersideOn(box, CrushingSurface) && !BoxTouches(box, "pusher");
  if (crushedFree && std::fabs(box.GetPositionX() - pillar.GetPositionX()) < rules.crushReach &&
      box.GetCurrentAnimationIndex() != BoxCrushAnimation) {
    StartCrush(box, rotation);
    crushedBoxX = box.GetPositionX();
    if (underPillar) PlayCrushSound(crushSound);
  }
  if (box.GetCurrentAnimationIndex() != BoxCrushAnimation) return;
  PinCrushedBox(box, rotation, crushedBoxX, underPillar ? pillar.GetPositionY() : rules.crushY);
  if (!box.IsEndOfAnimation()) return;
  ResetBox(box, rules.returnPoint);
  box.SetCurrentAnimationIndex(BoxNormalAnimation, false);
  if (!underPillar) PlayCrushSound(crushSound);
}
