#include "MyGame_CollectClass.h"

#include <cmath>

#include "Engine_Text.h"
#include "MyGame_FindObject.h"
#include "MyGame_MyGame.h"
#include "MyGame_SavedFields.h"
#include "MyGame_ScreenFrame.h"
#include "Vantrel_Camera.h"
#include "Vantrel_Level.h"
#include "Vantrel_ParticleEmitter.h"
#include "Vantrel_RunningGame.h"
#include "Vantrel_Sound.h"
#include "Vantrel_Text.h"
#include "Vantrel_Viewport.h"

CORE_REGISTER_CLASS(CollectClass, "CollectClass")

using GameObjects::Find;

namespace {

// By RandomInt(0, 6): the ends 0 and 6 come half as often as the others, so
// the last caption (0, 5, 6) shows one time in three.
constexpr const char* Captions[] = {
    "IMAGINE WHAT I \nCOULD DO WITH THIS...", "THIS COULD \nCOME IN HANDY...",
    "I WONDER WHAT I \nCAN DO WITH THIS...",  "I COULD USE A \nTHING LIKE THIS...",
    "THIS COULD \nBE USEFUL...",              "IMAGINE WHAT I \nCOULD DO WITH THIS...",
    "IMAGINE WHAT I \nCOULD DO WITH THIS...",
};

// What "camera0" shows inside the screen's frame, in world units; false
// without a camera or a viewport.
struct Area {
  float left, bottom, right, top;
};

bool PlayArea(Area& area) {
  const Vantrel::RunningGame* game = Vantrel::GetRunningGame();
  const Vantrel::Level* level = game ? game->GetCurrentLevel() : nullptr;
  const Vantrel::Viewport* viewport = level ? level->GetViewport(0) : nullptr;
  const auto* camera = Find<Vantrel::Camera>("camera0");
  if (!viewport || !camera) return false;
  const float inset = GameAssets::ScreenFrame::Width;
  const float halfWidth = static_cast<float>(viewport->GetWidth()) * 0.5f - inset;
  const float halfHeight = static_cast<float>(viewport->GetHeight()) * 0.5f - inset;
  area = Area{camera->GetPositionX() - halfWidth, camera->GetPositionY() - halfHeight,
              camera->GetPositionX() + halfWidth, camera->GetPositionY() + halfHeight};
  return true;
}

// `at` moved the least that puts [low, high] about it inside [from, to]; a
// span wider than that room starts at `from`.
float Inside(float at, float low, float high, float from, float to) {
  if (at + high > to) at = to - high;
  if (at + low < from) at = from - low;
  return at;
}

}  // namespace

CollectClass* CollectClass::CollectClassFromAnimations(const AnimationList& animations) {
  return ENGINE_NEW CollectClass(animations);
}

CollectClass* CollectClass::Clone() const { return ENGINE_NEW CollectClass(*this); }

int CollectClass::PlayLevelNumber() {
  const MyGame* game = MyGame::GetInstance();
  if (!game) return 0;
  const int k = MyGame::CurrentLevelRules().photo;
  const int count = game->levelCount < MyGame::PlayLevelCount ? game->levelCount : MyGame::PlayLevelCount;
  return k >= 1 && k <= count ? k : 0;
}

void CollectClass::OnStart() {
  baseY = GetPositionY();
  lowY = GetPositionY() - BobDepth;
  sinking = 1;
  collected = 0;
  bobStep = 0.0f;
  captionFrames = 0;
  captionHoldFrames = CaptionHoldSteps;
  spinDirection = Vantrel::RandomInt(1, 2);
  // A practice photo, having no number, keeps its animation running.
  const int k = PlayLevelNumber();
  if (k == 0) return;
  SetCurrentFrameIndex(k, false);
  Pause();
  // Only exactly 1 counts as taken; the endings count any non-zero value.
  if (MyGame::GetInstance()->photos[k - 1] == 1) {
    SetVisible(false);
    collected = 1;
  }
}

void CollectClass::OnUpdate(float) {
  if (GetCollisionResults().IsCollidedWithSprite(Core::String("pusher"), true)) PickUp();
  const MyGame* game = MyGame::GetInstance();
  if (!(game && game->paused)) Animate();
}

void CollectClass::PickUp() {
  if (collected) return;
  collected = 1;
  if (auto* sound = Find<Vantrel::Sound>("pickUpFX")) {
    sound->Play(false);
    sound->SetLooping(false);
  }
  if (MyGame::CurrentLevelRules().practicePhoto) {
    ShowCaption();
    return;
  }
  const int k = PlayLevelNumber();
  if (k == 0) return;
  MyGame* game = MyGame::GetInstance();
  game->photos[k - 1] = 1;
  ShowCaption();
  game->WritePhotos();
}

void CollectClass::ShowCaption() {
  const int choice = Vantrel::RandomInt(0, 6);
  auto* caption = Find<Vantrel::Text>("photos_txt");
  if (caption) caption->SetText(Captions[choice]);
}

void CollectClass::Animate() {
  Bob();
  if (collected) FadeAway();
}

void CollectClass::Bob() {
  const float y = GetPositionY();
  if (std::fabs(lowY - y) > BobTurn && sinking) {
    bobStep = (lowY - y) / BobDivisor;
  } else {
    sinking = 0;
    bobStep = (baseY - y) / BobDivisor;
    if (std::fabs(baseY - y) < BobTurn) sinking = 1;
  }
  SetPositionY(GetPositionY() + bobStep);
}

// Beside the pusher, but inside the play area: a pusher by a wall would
// otherwise carry half the caption off the screen or under its frame.
void CollectClass::PlaceCaption(Vantrel::Text& caption, const Vantrel::Sprite& pusher) {
  float x = pusher.GetPositionX() + CaptionDX;
  float y = pusher.GetPositionY() + CaptionDY;
  float box[4];
  caption.GetEngineText()->Layout(box);
  Area area{};
  if (box[0] <= box[2] && PlayArea(area)) {
    const float sx = caption.GetScaleX(), sy = caption.GetScaleY();
    x = Inside(x, box[0] * sx, box[2] * sx, area.left, area.right);
    y = Inside(y, box[1] * sy, box[3] * sy, area.bottom, area.top);
  }
  caption.SetPosition(x, y);
}

// A photo taken in an earlier run goes through this too, hidden.
void CollectClass::FadeAway() {
  SetOpacity(GetOpacity() - FadePerStep);
  SetRotationAngle(GetRotationAngle() + (spinDirection == 1 ? SpinDegrees : -SpinDegrees));
  auto* caption = Find<Vantrel::Text>("photos_txt");
  const auto* pusher = Find<Vantrel::Sprite>("pusher");
  if (!caption || !pusher) return;
  PlaceCaption(*caption, *pusher);
  captionFrames += 1;
  if (captionFrames <= captionHoldFrames) return;
  caption->SetOpacity(caption->GetOpacity() - CaptionFadePerStep);
  if (caption->GetOpacity() <= 0.0f) {
    Destroy();
    caption->SetVisible(false);
  }
}

auto CollectClass::OwnFields() {
  return std::tie(baseY, lowY, bobStep, sinking, collected, spinDirection, captionFrames, captionHoldFrames);
}

MYGAME_SAVED_FIELDS(CollectClass, Vantrel::Sprite)
