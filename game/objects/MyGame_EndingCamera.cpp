/*
 * Moves a camera along a track and types out a line of text, both driven by the state machine that
 * OnUpdate advances. The machine calls back into CanStartPan, IsPanDone, PanUpdate and
 * TypeDialogue. SetUpDialogue fills the typing fields once during the pan, and TypeDialogue works
 * through them in either state.
 */
#include "MyGame_EndingCamera.h"

#include "MyGame_FindObject.h"
#include "MyGame_OwnedMachine.h"
#include "MyGame_SavedFields.h"
#include "Vantrel_Sprite.h"
#include "Vantrel_Text.h"

using GameObjects::Find;

EndingCamera::EndingCamera(const Design& design, float fieldOfView)
    : Vantrel::Camera(fieldOfView), design(&design), machine(BuildCameraSM(this)) {}

// The design is shared by pointer, so it must outlive both cameras, while the machine is cloned
// for the copy.
EndingCamera::EndingCamera(const EndingCamera& source)
    : Vantrel::Camera(source), design(source.design), machine(GameObjects::CloneMachine(source.machine.Get(), this)) {}

auto EndingCamera::OwnFields() {
  return std::tie(dialogueStarted, typeDelay, dialogueText, shownText, nextChar, lastChar, holdCounter);
}

void EndingCamera::Save(Core::File& file) {
  Vantrel::Camera::Save(file);
  if (machine) machine->Save(file);
  SavedFields::Save(file, OwnFields());
}

void EndingCamera::Load(Core::File& file) {
  Vantrel::Camera::Load(file);
  if (machine) machine->Load(file);
  SavedFields::Load(file, OwnFields());
}

void EndingCamera::OnStart() {
  if (auto* frame = Find<Vantrel::Sprite>("frame")) frame->SetScaleY(FrameOpenScale);
  dialogueStarted = false;
  // -1 keeps the idle state from typing before SetUpDialogue has run.
  typeDelay = -1;
}

void EndingCamera::OnUpdate(float dt) {
  if (machine) machine->Update(dt);
}

// The side follows the pan's sign: with -1 a step and panEnd -238, x 238 lies before the end and x
// -238 does not.
bool EndingCamera::CanStartPan(float) {
  const float x = GetPositionX();
  const bool before = design->panPerStep > 0.0f ? x < design->panEnd : x > design->panEnd;
  return before && MayPan();
}

bool EndingCamera::IsPanDone(float) {
  const float x = GetPositionX();
  return design->panPerStep > 0.0f ? x >= design->panEnd : x <= design->panEnd;
}

void EndingCamera::PanUpdate(float dt) {
  auto* frame = Find<Vantrel::Sprite>("frame");
  SetPositionX(GetPositionX() + design->panPerStep);
  if (frame && frame->GetScaleY() > FrameClosedScale) {
    // Closing from 2.0 to 1.1 at 0.003 takes about 300 updates, fewer than the 476 of a pan from
    // 238 to -238, so typing begins during the pan.
    frame->SetScaleY(static_cast<float>(frame->GetScaleY() - FrameClosingPerStep));
  } else if (!dialogueStarted) {
    SetUpDialogue();
  }
  TypeDialogue(dt);
}

void EndingCamera::SetUpDialogue() {
  dialogueText = design->line;
  shownText.clear();
  nextChar = 0;
  typeDelay = 1;
  holdCounter = 0;
  // The last full stop ends the typing: whatever follows it is not shown, and a line without one
  // types nothing.
  const std::size_t dot = dialogueText.rfind('.');
  lastChar = dot == Core::String::npos ? -1 : static_cast<std::int32_t>(dot);
  dialogueStarted = true;
}

void EndingCamera::TypeDialogue(float) {
  auto* text = Find<Vantrel::Text>("gameLevel_txt");
  if (!text) return;
  if (typeDelay >= 1) {
    typeDelay -= 1;
    return;
  }
  if (typeDelay != -1 && nextChar <= lastChar) {
    shownText.push_back(dialogueText[static_cast<std::size_t>(nextChar)]);
    text->SetText(shownText);
    nextChar += 1;
    typeDelay = TypeInterval;
    holdCounter = HoldSteps;
    return;
  }
  typeDelay = -1;
  if (holdCounter > 0) holdCounter -= 1;
}
