#include "MyGame_Level2Class.h"

#include <cmath>

#include "MyGame_FindObject.h"
#include "MyGame_SavedFields.h"
#include "Vantrel_Sprite.h"

CORE_REGISTER_CLASS(Level2Class, "Level2Class")

using GameObjects::Find;

namespace {

// World units, y upward.
constexpr float DropLine = -200.0f;
constexpr float RideX = 24.0f;
constexpr float RideY = -2.0f;
// An orb that moved less than this in a step marks a box at rest.
constexpr float RestTolerance = 0.1f;
// How far the box may leave the orb's resting x before the hint goes.
constexpr float AwayDistance = 40.0f;
// The orb keeps at least this far right of the box, jumping to CatchUpX.
constexpr float MinimumLead = 20.0f;
constexpr float CatchUpX = 28.0f;
constexpr float LeftLimit = -55.0f;

}  // namespace

void Level2Class::StartObjects() {
  if (Vantrel::Sprite* orb = Find<Vantrel::Sprite>("tutOrb1")) orb->SetVisible(false);
  hintStage = WaitingForBox;
  hintOrbLastX = 0.0f;
  PlayLevel::StartObjects();
}

// A hidden orb still follows the box but is never shown again.
void Level2Class::UpdateHintOrb() {
  Vantrel::Sprite* orb = Find<Vantrel::Sprite>("tutOrb1");
  Vantrel::Sprite* box = Find<Vantrel::Sprite>("box1");
  if (hintStage == WaitingForBox) {
    if (orb && box && box->GetPositionY() < DropLine) {
      orb->SetVisible(true);
      hintOrbLastX = orb->GetPositionX();
      orb->SetPositionX(box->GetPositionX() + RideX);
      orb->SetPositionY(box->GetPositionY() + RideY);
      if (std::fabs(orb->GetPositionX() - hintOrbLastX) < RestTolerance) hintStage = MarkingBox;
    }
  } else if (hintStage == MarkingBox) {
    if (orb && box && std::fabs(box->GetPositionX() - hintOrbLastX) >= AwayDistance) {
      orb->SetVisible(false);
      hintStage = HintDone;
    }
  }
  if (!orb || !box) return;
  if (orb->GetPositionX() - box->GetPositionX() < MinimumLead) orb->SetPositionX(box->GetPositionX() + CatchUpX);
  if (orb->GetPositionX() < LeftLimit) {
    orb->SetVisible(false);
    hintStage = HintDone;
  }
}

auto Level2Class::OwnFields() { return std::tie(hintStage, hintOrbLastX); }

MYGAME_SAVED_FIELDS(Level2Class, PlayLevel)
