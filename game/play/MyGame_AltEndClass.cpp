#include "MyGame_AltEndClass.h"

#include "MyGame_CameraAltEndLvlClass.h"
#include "MyGame_FindObject.h"
#include "MyGame_MenuControls.h"
#include "MyGame_SavedFields.h"
#include "MyGame_SoundFXClass.h"
#include "Vantrel_Sprite.h"

CORE_REGISTER_CLASS(AltEndClass, "AltEndClass")

namespace {

constexpr float SettleShare = 0.25f;
// The settling counts as done once a step's move in x is this small.
constexpr float SettledMove = 0.0001f;
constexpr std::int32_t SettleStroke = 9;

// A shake stroke's move, as multiples of the speed (2 stands for half speed),
// and its end: x beyond a limit, as a multiple of the range (0 for the origin).
struct ShakeRow {
  std::int32_t dx;
  std::int32_t dy;
  bool half;
  bool endsAbove;
  std::int32_t limit;
};

constexpr ShakeRow ShakeTable[SettleStroke] = {
    {1, 1, false, true, 1},   {-1, -1, false, false, -1}, {1, 1, true, true, 0},
    {-1, 1, false, false, -1}, {1, -1, false, true, 1},    {-1, 1, true, false, 0},
    {1, 1, false, true, 1},   {-1, -1, false, false, -1}, {1, 1, true, true, 0},
};

}  // namespace

void AltEndClass::OnStart() {
  fadingIn = 1;
  shakeStep = 0;
  shakeSpeed = 3;
  shakeRange = 5;
  if (Vantrel::Sprite* background = GameObjects::Find<Vantrel::Sprite>("background")) background->SetPosition(0.0f, 0.0f);
  if (Vantrel::Sprite* loadScreen = GameObjects::Find<Vantrel::Sprite>("loadScreen")) loadScreen->SetVisible(false);
  SoundFXClass().CreateEndingBombSound();
  if (Vantrel::Sound* bomb = GameObjects::Find<Vantrel::Sound>("EndingBombFX")) {
    bomb->Play(false);
    bomb->SetLooping(false);
  }
}

void AltEndClass::Update(float) {
  FadeIn();
  ShakeBackground();
}

void AltEndClass::FadeIn() {
  if (!fadingIn) return;
  if (!MenuControls::LowerCover(GameObjects::Find<Vantrel::Sprite>("fadeBlack"), MenuControls::CoverPerStep)) fadingIn = 0;
}

void AltEndClass::ShakeBackground() {
  Vantrel::Sprite* background = GameObjects::Find<Vantrel::Sprite>("background");
  if (!background) return;
  const float x = background->GetPositionX();
  const float y = background->GetPositionY();
  if (shakeStep >= SettleStroke) {
    const float ex = (0.0f - x) * SettleShare;
    const float ey = (0.0f - y) * SettleShare;
    background->SetPositionX(x + ex);
    background->SetPositionY(background->GetPositionY() + ey);
    if (ex > -SettledMove && ex < SettledMove) {
      if (auto* camera = GameObjects::Find<CameraAltEndLvlClass>("camera0")) camera->panAllowed = true;
    }
    return;
  }
  // The end is tested on the x before the move, and the move of that step
  // still goes the old stroke's way.
  const ShakeRow& row = ShakeTable[shakeStep];
  const std::int32_t speed = row.half ? static_cast<std::int32_t>(shakeSpeed * 0.5f) : shakeSpeed;
  const auto limit = static_cast<float>(row.limit * shakeRange);
  if (row.endsAbove ? x > limit : x < limit) ++shakeStep;
  const auto dx = static_cast<float>(row.dx * speed);
  const auto dy = static_cast<float>(row.dy * speed);
  if (dx == 0.0f) return;
  background->SetPositionX(x + dx);
  background->SetPositionY(background->GetPositionY() + dy);
}

auto AltEndClass::OwnFields() { return std::tie(fadingIn, shakeStep, shakeSpeed, shakeRange); }

MYGAME_SAVED_FIELDS(AltEndClass, Vantrel::Level)
