#pragma once

#include <cstdint>

#include "Core_Object.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"
#include "Vantrel_Sprite.h"
#include "Vantrel_StateMachine.h"

class PillarClass;

// "PillarSM": "UP", "DOWN" and "IDLE", starting idle. Built, saved and
// cloned with every pillar; nothing runs it.
Core::SmartPtr<Vantrel::StateMachine<PillarClass>> BuildPillarSM(PillarClass* owner);

// A level object that the level's floor switch moves: a piston, sliding
// walls, a sinking block, a bridge. A pillar does nothing in its own update;
// the switch calls MoveBySwitch once a step, and which motion that makes is
// decided by the current level's rules (its pillar motion and return delay)
// and, where a level has several pillars, by the pillar's name ("pillar",
// "pillar2", "pillar3").
//
// Motion eases: each update covers 1/easeDivisor of the distance left,
// worked out in double and stored as float. The pillar also owns the body's
// velocity: whatever a contact did to it since the last update is replaced
// by heldVelocity, which is read back after the motion.
class PillarClass : public Vantrel::Sprite {
  CORE_DECLARE_CLASS(PillarClass)

 public:
  static constexpr float EaseDivisor = 10.0f;
  // The piston rises by a third of what is left, whatever easeDivisor.
  static constexpr double PistonRiseDivisor = 3.0;

  // For the class registry and loading: "PillarSM" is built, the sprite has
  // no animations until Load.
  PillarClass();
  explicit PillarClass(const AnimationList& animations);
  // The sprite's copy and a clone of the source's machine that calls this
  // pillar; the other fields wait for OnStart.
  PillarClass(const PillarClass& source);
  PillarClass& operator=(const PillarClass&) = delete;
  ~PillarClass() override = default;

  static PillarClass* PillarClassFromAnimations(const AnimationList& animations);

  PillarClass* Clone() const override;
  // The sprite's record, the machine's, then the pillar's own fields.
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;

  // Remembers home and the body's velocity and makes this pillar's own pair
  // of pillar sounds (a level with three pillars holds three of each name;
  // every lookup finds the first).
  void OnStart() override;
  void OnUpdate(float) override {}

  // One motion update; `pressed` is the switch's flag. Runs paused too, when
  // it only freezes the body.
  void MoveBySwitch(bool pressed);

  // "PillarSM"'s updates.
  void UpUpdate(float dt);
  void DownUpdate(float dt);
  bool Always(float) { return true; }

  Vantrel::StateMachine<PillarClass>* GetPillarSM() const { return machine.Get(); }

  // The pillar's last eased move in x or y, in world units: a distance, not
  // a count.
  float lastStep = 0.0f;
  float easeDivisor = 0.0f;
  Math::Point2D home;
  // The piston: the stroke of this press is done / the rise is still to come.
  bool finished = false;
  bool riseArmed = false;
  // Stored by the level scripts; no pillar behaviour reads it.
  std::int32_t levelTag = 0;
  Math::Vector2D heldVelocity;
  std::int32_t returnDelay = 0;

 private:
  // The level's pillar effects, found afresh for each update; any may be missing.
  struct Effects;

  void EaseYToward(double target);
  void EaseXToward(double target);
  // The motions a level's rules name (LevelRules::PillarMotion); `delay` is
  // the updates a released pillar waits before it moves back, for the
  // motions that wait.
  using Motion = void (PillarClass::*)(bool pressed, const Effects& effects, std::int32_t delay);
  static const Motion Motions[];
  void MoveSparkingLift(bool pressed, const Effects& effects, std::int32_t);
  void MoveOpposedLifts(bool pressed, const Effects& effects, std::int32_t);
  void MoveSlidingWalls(bool pressed, const Effects& effects, std::int32_t delay);
  void MoveSlidingBridge(bool pressed, const Effects& effects, std::int32_t);
  void MoveDrawbridge(bool pressed, const Effects& effects, std::int32_t delay);
  void MovePiston(bool pressed, const Effects& effects, std::int32_t);

  Core::SmartPtr<Vantrel::StateMachine<PillarClass>> machine;
  // The fields its record carries after the sprite's and the machine's.
  auto OwnFields();
};
