#pragma once

#include <cstdint>
#include <vector>

#include "Math_Point2D.h"
#include "Math_Vector2D.h"
#include "MyGame_ShellQueue.h"
#include "Vantrel_Sprite.h"

// The pusher's shell launcher, the sprite "arm". Each step it places itself
// and the "head" at the pusher, turns both toward the mouse, decides which
// way the pusher faces, and fires a clone of the template shell "vovoOrb"
// in the step the left button goes down, and queues it (ShellQueue).
//
// The mouse point: P, the mouse relative to the centre of viewport 0 (one
// pixel is one unit), and Q, the arm relative to "camera0". P - Q runs from
// the arm to the mouse's world position wherever the camera stands.
class ArmClass : public Vantrel::Sprite, public ShellQueue {
  CORE_DECLARE_CLASS(ArmClass)

 public:
  static constexpr std::int32_t ArmAnimation = 0;
  static constexpr std::int32_t ArmShotAnimation = 1;
  // Below this distance from the arm the mouse neither turns the arm nor fires.
  static constexpr float DeadZone = 5.0f;
  // Units a shell flies each step.
  static constexpr float ShellFlightPerStep = 20.0f;
  // Where the arm and the head sit below the pusher's origin.
  static constexpr float ArmDrop = 12.0f;
  static constexpr float HeadDrop = 6.0f;

  ArmClass() = default;
  explicit ArmClass(const AnimationList& animations) : Vantrel::Sprite(animations) {}
  // The sprite only: a copy starts with an empty queue and its own fields
  // at their start values.
  ArmClass(const ArmClass& source) : Vantrel::Sprite(source), ShellQueue() {}
  ArmClass& operator=(const ArmClass&) = delete;

  static ArmClass* ArmClassFromAnimations(const AnimationList& animations);
  static ArmClass* ArmClassCopy(const ArmClass& source);

  ArmClass* Clone() const override;
  // The start values and the player's sound objects.
  // The base record, then the own fields (MyGame_SavedFields.h).
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;
  void OnStart() override;
  void OnEnd() override {}
  void OnUpdate(float dt) override;

  void Aim();
  void Fire();

  // The mouse relative to the centre of the current level's viewport 0;
  // false without a mouse, a level or that viewport.
  static bool GetMouseViewPoint(Math::Point2D& out);

  // Fields, in the order and with the start values OnStart gives them.
  Math::Vector2D aimVector;
  std::int32_t liveShellCount = 0;
  std::int32_t maxShells = 5;
  // Starts full: a shot is possible in the first step.
  std::int32_t reloadCounter = 30;
  // Steps between two shots (0.5 s), counted only in steps the arm may fire
  // in (not paused, not locked).
  std::int32_t reloadFrames = 30;
  Math::Point2D armScreenPosition;

 private:
  // The shell is made and queued; false (nothing made) without the template
  // or the layer.
  bool LaunchShell(const Math::Vector2D& direction);
  void PlayShotSounds();
  // The fields its record carries after the sprite's.
  auto OwnFields();
  void CheckRecordLinks(const Core::File& record) override;
};
