/*
 * Turns contact with the floor plate into movement of the level's pillars. The state machine asks
 * IsPressed and IsReleased, and its enter handlers set the pressed flag and start the matching
 * half of the animation. DrivePillars then hands the flag to the pillars, so it has to run after
 * the machine. Pillar references come from OnStart by name or from a record, where they wait in
 * the read links until CheckRecordLinks.
 */
#include "MyGame_SwitchClass.h"

#include "MyGame_FindObject.h"
#include "MyGame_OwnedMachine.h"
#include "MyGame_SavedFields.h"

CORE_REGISTER_CLASS(SwitchClass, "SwitchClass")

using GameObjects::Find;

namespace {

void Drive(PillarClass* pillar, bool pressed) {
  // The counted reference can outlast the pillar's time in the world, so a null test alone is not
  // enough.
  if (pillar && !pillar->IsDestroyed()) pillar->MoveBySwitch(pressed);
}

}  // namespace

SwitchClass::SwitchClass() : machine(BuildSwitchSM(this)) {}

SwitchClass::SwitchClass(const AnimationList& animations)
    : Vantrel::Sprite(animations), machine(BuildSwitchSM(this)) {}

SwitchClass::SwitchClass(const SwitchClass& source)
    : Vantrel::Sprite(source), machine(GameObjects::CloneMachine(source.machine.Get(), this)) {}

SwitchClass* SwitchClass::SwitchClassFromAnimations(const AnimationList& animations) {
  return ENGINE_NEW SwitchClass(animations);
}

SwitchClass* SwitchClass::Clone() const { return ENGINE_NEW SwitchClass(*this); }

auto SwitchClass::OwnFields() { return std::tie(pressed); }

// Load reads in this same order: sprite, machine, own fields, three pillars. A change here needs
// the same change there.
void SwitchClass::Save(Core::File& file) {
  Vantrel::Sprite::Save(file);
  if (machine) machine->Save(file);
  SavedFields::Save(file, OwnFields());
  file.WriteObject(firstPillar.Get());
  file.WriteObject(secondPillar.Get());
  file.WriteObject(thirdPillar.Get());
}

void SwitchClass::Load(Core::File& file) {
  Vantrel::Sprite::Load(file);
  if (machine) machine->Load(file);
  SavedFields::Load(file, OwnFields());
  // The links go into holding fields first; firstPillar and the others stay untouched until
  // CheckRecordLinks.
  SavedFields::Read(file, readFirstPillar);
  SavedFields::Read(file, readSecondPillar);
  SavedFields::Read(file, readThirdPillar);
}

void SwitchClass::OnStart() {
  pressed = false;
  SetLoop(false);
  Pause();
  // A name not found leaves its reference as it was.
  if (auto* pillar = Find<PillarClass>("pillar")) firstPillar = pillar;
  if (auto* pillar = Find<PillarClass>("pillar2")) secondPillar = pillar;
  if (auto* pillar = Find<PillarClass>("pillar3")) thirdPillar = pillar;
}

void SwitchClass::OnUpdate(float dt) {
  if (machine) machine->Update(dt);
  DrivePillars();
}

void SwitchClass::DrivePillars() {
  Drive(firstPillar, pressed);
  if (Find<PillarClass>("pillar2")) Drive(secondPillar, pressed);
  if (Find<PillarClass>("pillar3")) Drive(thirdPillar, pressed);
}

bool SwitchClass::IsPressed(float) {
  const Vantrel::CollisionResults results = GetCollisionResults();
  return results.IsCollidedWithSprite(Core::String("pusher"), true) ||
         results.IsCollidedWithSprite(Core::String("box1"), true);
}

bool SwitchClass::IsReleased(float dt) { return !IsPressed(dt); }

void SwitchClass::DownEnter(float) {
  pressed = true;
  // Playing starts over at frame 0, and DownUpdate stops it at frame 3.
  SetCurrentFrameIndex(0, false);
  SetPlaying(true);
}

// The exact animation frame: the pressed-down picture holds there.
void SwitchClass::DownUpdate(float) {
  if (GetCurrentFrameIndex() == PressedFrame) Pause();
}

void SwitchClass::UpEnter(float) {
  pressed = false;
  // A plate let go while still sinking, at frame 1 say, jumps to frame 3 and rises from there.
  // With looping off it does not sink again by itself.
  SetCurrentFrameIndex(PressedFrame, false);
  SetLoop(false);
  SetPlaying(true);
}

void SwitchClass::CheckRecordLinks(const Core::File& record) {
  Vantrel::Sprite::CheckRecordLinks(record);
  SavedFields::Keep(record, readFirstPillar, firstPillar);
  SavedFields::Keep(record, readSecondPillar, secondPillar);
  SavedFields::Keep(record, readThirdPillar, thirdPillar);
}
