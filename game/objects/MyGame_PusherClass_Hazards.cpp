// The pusher's hazards, its death and the body animation it shows.
#include <cstdint>

#include "Math_Vector2D.h"
#include "MyGame_ArmClass.h"
#include "MyGame_FindObject.h"
#include "MyGame_MyGame.h"
#include "MyGame_PillarClass.h"
#include "MyGame_PusherClass.h"
#include "MyGame_SoundFXClass.h"
#include "MyGame_SwitchClass.h"
#include "Vantrel_ParticleEmitter.h"

namespace {

using GameObjects::Find;

// Collision user ids of the pusher's own parts that a crushing surface kills
// (its top segment, its body circle).
constexpr std::int32_t PusherTopSegment = 3;
constexpr std::int32_t PusherBodyCircle = 0;

// The pillar crushes only inside its travel; at the ends of it the pusher
// has room beside it.
constexpr float PillarDangerHalfWidth = 590.0f;
constexpr float FallDeathY = -350.0f;

constexpr std::int32_t CrushedKind = 1;
constexpr std::int32_t ElectrocutedKind = 2;

enum Tri : std::int8_t { No = 0, Yes = 1, Any = -1 };
enum class HeadPlace : std::uint8_t { Keep, X, XY };

bool Matches(Tri wanted, bool value) { return wanted == Any || (wanted == Yes) == value; }

// The body's animation from its motion; the first row that matches wins.
// Flips set here last only in the rows aiming backwards: elsewhere the body
// takes the head's flip later in the update.
struct AnimationRow {
  Tri moving;
  Tri backwards;
  Tri rising;
  Tri flipped;
  Tri facingLeft;
  std::int32_t animation;
  Tri flipTo;
  HeadPlace head;
  float headDX;
  float headDY;
};

constexpr AnimationRow AnimationTable[] = {
    // moving back  rising flipped left  animation flip  head            dx    dy
    {No, Any, Yes, No, Any, PusherClass::JumpForwardAnimation, Any, HeadPlace::XY, 6, -2},
    {No, Any, Yes, Yes, Any, PusherClass::JumpForwardAnimation, Any, HeadPlace::XY, -6, -2},
    {No, Any, Any, Yes, Any, PusherClass::IdleAnimation, Any, HeadPlace::XY, 4, -6},
    {No, Any, Any, No, Any, PusherClass::IdleAnimation, Any, HeadPlace::XY, -4, -6},
    {Yes, Yes, Yes, Any, Yes, PusherClass::JumpBackAnimation, No, HeadPlace::XY, 2, -2},
    {Yes, Yes, Any, Any, Yes, PusherClass::BackpedalAnimation, No, HeadPlace::X, -8, 0},
    {Yes, Yes, Yes, Any, No, PusherClass::JumpBackAnimation, Yes, HeadPlace::XY, 2, -2},
    {Yes, Yes, Any, Any, No, PusherClass::BackpedalAnimation, Yes, HeadPlace::X, 8, 0},
    {Yes, No, Yes, No, Any, PusherClass::JumpForwardAnimation, No, HeadPlace::XY, 5, -2},
    {Yes, No, Yes, Yes, Any, PusherClass::JumpForwardAnimation, Yes, HeadPlace::XY, -5, -2},
    {Yes, No, Any, Any, Any, PusherClass::RunAnimation, Any, HeadPlace::Keep, 0, 0},
};

bool Touches(const Vantrel::GameObject& object, const char* name) {
  return object.GetCollisionResults().IsCollidedWithSprite(Core::String(name), true);
}

bool SwitchUp() {
  const auto* plate = Find<SwitchClass>("switch");
  return plate && !plate->pressed;
}

// A pillar only crushes away from the ends of its travel.
bool PillarCrushes() {
  const auto* pillar = Find<PillarClass>("pillar");
  return pillar && pillar->GetPositionX() > -PillarDangerHalfWidth && pillar->GetPositionX() < PillarDangerHalfWidth;
}

void Hide(Vantrel::GameObject* object) {
  if (object) object->SetVisible(false);
}

}  // namespace

void PusherClass::CheckHazardsAndAnimate() {
  auto* head = Find<Vantrel::Sprite>("head");
  const LevelRules::Rules& rules = MyGame::CurrentLevelRules();
  const Vantrel::CollisionResults results = GetCollisionResults();
  if (results.IsMyLineSegmentCollidedWith(PusherTopSegment, CrushingSurface)) {
    // Crushed from above: a contact that does not kill still costs the step its animation.
    if (CrushedFromAbove(rules.pusherCrush)) BeginDeath(CrushedKind);
  } else if (results.IsMyCircleCollidedWith(PusherBodyCircle, CrushingSurface) && !Touches(*this, "pillar3")) {
    if (rules.pusherCrush == LevelRules::PusherCrush::InPillarTravel && PillarCrushes()) BeginDeath(CrushedKind);
  } else if (Touches(*this, "electric1") || Touches(*this, "electric2") || Touches(*this, "electric3")) {
    BeginDeath(ElectrocutedKind);
  } else if (GetPositionY() < FallDeathY) {
    BeginDeath(3);
  } else {
    ChooseAnimation(head);
  }
  CorrectPositions(rules);
}

bool PusherClass::CrushedFromAbove(LevelRules::PusherCrush crush) const {
  switch (crush) {
    case LevelRules::PusherCrush::WhileSwitchUp:
      return SwitchUp();
    case LevelRules::PusherCrush::WhenStanding:
      return !inAir;
    case LevelRules::PusherCrush::InPillarTravel:
      return Touches(*this, "pillar3") ? SwitchUp() : PillarCrushes();
    case LevelRules::PusherCrush::Never:
      break;
  }
  return false;
}

void PusherClass::ChooseAnimation(Vantrel::Sprite* head) {
  const bool rising = inAir && GetPositionY() - groundY > riseThreshold;
  const bool flipped = GetFlipHorizontal();
  for (const AnimationRow& row : AnimationTable) {
    if (!Matches(row.moving, moving) || !Matches(row.backwards, aimingBackwards) || !Matches(row.rising, rising) ||
        !Matches(row.flipped, flipped) || !Matches(row.facingLeft, facingLeft)) {
      continue;
    }
    SetCurrentAnimationIndex(row.animation, false);
    if (row.flipTo != Any) SetFlipHorizontal(row.flipTo == Yes);
    // Without the head only its placing is lost.
    if (!head || row.head == HeadPlace::Keep) return;
    head->SetPositionX(GetPositionX() + row.headDX);
    if (row.head == HeadPlace::XY) head->SetPositionY(GetPositionY() + row.headDY);
    return;
  }
}

// Floors that the pusher or the box would otherwise sink through: the
// pusher's first, so the box's sees where the pusher now stands.
void PusherClass::CorrectPositions(const LevelRules::Rules& rules) {
  const LevelRules::FloorClamp& floor = rules.pusherFloor;
  if (floor.on && floor.x.Holds(GetPositionX()) && floor.y.Holds(GetPositionY())) SetPositionY(floor.toY);
  const LevelRules::FloorClamp& boxFloor = rules.box.floor;
  auto* box = boxFloor.on ? Find<Vantrel::Sprite>("box1") : nullptr;
  if (box && boxFloor.pusherX.Holds(GetPositionX()) && boxFloor.x.Holds(box->GetPositionX()) &&
      boxFloor.y.Holds(box->GetPositionY())) {
    box->SetPositionY(boxFloor.toY);
  }
}

void PusherClass::BeginDeath(std::int32_t kind) {
  alive = 0;
  auto* head = Find<Vantrel::Sprite>("head");
  auto* arm = Find<ArmClass>("arm");
  Hide(Find<Vantrel::Sprite>("trackLine"));
  Hide(Find<Vantrel::Sprite>("mouseTarget"));
  SoundFXClass* sound = nullptr;
  if (kind == CrushedKind || kind == ElectrocutedKind) {
    if (kind == CrushedKind) {
      SetCurrentAnimationIndex(Vantrel::RandomInt(1, 2) == 1 ? DeathAnimation : CrushedAnimation, false);
    } else {
      SetCurrentAnimationIndex(ElectrocutedAnimation, false);
    }
    SetFlipHorizontal(facingLeft != 0);
    SetLoop(false);
    SetPlaying(true);
    Hide(head);
    Hide(arm);
    SetVelocity(Math::Vector2D(0.0f, 0.0f));
    ResetForces();
    sound = Find<SoundFXClass>(kind == CrushedKind ? "crushedFX" : "electroFX");
  } else {
    // A fall leaves everything but the animation as it was.
    SetCurrentAnimationIndex(DeathAnimation, false);
    sound = Find<SoundFXClass>("fallFX");
  }
  if (!sound) return;
  sound->SetLooping(false);
  sound->Play(false);
}
