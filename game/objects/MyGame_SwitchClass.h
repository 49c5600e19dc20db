#pragma once

#include <cstdint>

#include "Core_Object.h"
#include "MyGame_PillarClass.h"
#include "MyGame_SavedFields.h"
#include "Vantrel_Sprite.h"
#include "Vantrel_StateMachine.h"

class SwitchClass;

// "switchSM": 0 "DOWN", 1 "UP", starting up. A press is taken at once, a
// release once nothing has touched the plate for 0.15 s of summed dt.
Core::SmartPtr<Vantrel::StateMachine<SwitchClass>> BuildSwitchSM(SwitchClass* owner);

// The floor plate of a level with pillars, held down by "pusher" or "box1".
// Each update runs its machine on the last collision stage's results, then
// moves the level's pillars with the flag the machine has just set, so the
// pillars see a press in the very update that takes it. It runs while the
// game is paused; the pillars freeze themselves then.
class SwitchClass : public Vantrel::Sprite {
  CORE_DECLARE_CLASS(SwitchClass)

 public:
  static constexpr std::int32_t Down = 0;
  static constexpr std::int32_t Up = 1;
  // The plate's pressed-down picture; the rising plate runs on from here.
  static constexpr std::int32_t PressedFrame = 3;
  static constexpr float ReleaseSeconds = 0.15f;

  SwitchClass();
  explicit SwitchClass(const AnimationList& animations);
  // The sprite's copy and a clone of the source's machine that calls this
  // switch; no pillars until OnStart.
  SwitchClass(const SwitchClass& source);
  SwitchClass& operator=(const SwitchClass&) = delete;
  ~SwitchClass() override = default;

  static SwitchClass* SwitchClassFromAnimations(const AnimationList& animations);

  SwitchClass* Clone() const override;
  // The sprite's record, the machine's, then the switch's own fields and pillars.
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;

  // Stops the plate's animation and finds "pillar", "pillar2" and "pillar3".
  void OnStart() override;
  void OnUpdate(float dt) override;

  // Moves each pillar found at OnStart that is still in the world, in the
  // order "pillar", "pillar2", "pillar3"; the second and third only while a
  // pillar of their name is in the level.
  void DrivePillars();

  // "switchSM".
  bool IsPressed(float dt);
  bool IsReleased(float dt);
  void DownEnter(float dt);
  void DownUpdate(float dt);
  void UpEnter(float dt);

  Vantrel::StateMachine<SwitchClass>* GetSwitchSM() const { return machine.Get(); }

  bool pressed = false;
  // Counted, so a pillar that leaves the world is not left dangling here.
  Core::SmartPtr<PillarClass> firstPillar;
  Core::SmartPtr<PillarClass> secondPillar;
  Core::SmartPtr<PillarClass> thirdPillar;

 private:
  Core::SmartPtr<Vantrel::StateMachine<SwitchClass>> machine;
  // The fields its record carries after the sprite's and the machine's.
  auto OwnFields();
  void CheckRecordLinks(const Core::File& record) override;
  // As read from a record, until its end decides.
  SavedFields::ReadLink<PillarClass> readFirstPillar;
  SavedFields::ReadLink<PillarClass> readSecondPillar;
  SavedFields::ReadLink<PillarClass> readThirdPillar;
};
