#pragma once

#include <cstdint>

#include "Math_Point2D.h"
#include "Math_Vector2D.h"
#include "Vantrel_Sprite.h"

namespace Vantrel {
class Sound;
}

// The hinged platform "hinge" of "Level_9", held at one end by a joint of
// the level content. Left alone it is nudged up, +0.05 a step on both
// velocity components, until it stands at 90 degrees; with the pusher on it
// it is pressed down, -0.4 a step, to 2 degrees. It creaks with one of
// "hinge1FX" to "hinge4FX", drawn afresh every step, only between 5 and 85
// degrees and at most once per 90 steps (the cooldown counts paused steps
// too).
//
// While paused it is frozen at savedPosition. The motion is recorded only in
// a paused step with Escape held, which is the step that opened the pause
// menu: a pause held longer on Escape records the frozen body, and the
// hinge then resumes from rest.
class HingeClass : public Vantrel::Sprite {
  CORE_DECLARE_CLASS(HingeClass)

 public:
  static constexpr float LiftNudge = 0.05f;
  static constexpr float PressNudge = 0.4f;
  static constexpr float BottomDegrees = 2.0f;
  static constexpr float TopDegrees = 90.0f;
  static constexpr float CreakLowDegrees = 5.0f;
  static constexpr float CreakHighDegrees = 85.0f;
  static constexpr std::int32_t CreakCooldownSteps = 90;

  HingeClass() = default;
  explicit HingeClass(const AnimationList& animations) : Vantrel::Sprite(animations) {}
  // Only the sprite is copied; OnStart fills the fields.
  HingeClass(const HingeClass& source) : Vantrel::Sprite(source) {}
  HingeClass& operator=(const HingeClass&) = delete;

  static HingeClass* HingeClassFromAnimations(const AnimationList& animations);

  HingeClass* Clone() const override { return ENGINE_NEW HingeClass(*this); }
  // The base record, then the own fields (MyGame_SavedFields.h).
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;
  void OnStart() override;
  void OnUpdate(float dt) override;

  std::uint8_t lifting = 0;
  Math::Vector2D savedVelocityDirection;
  std::uint8_t motionActive = 0;
  float savedAngularVelocity = 0.0f;
  Math::Vector2D savedVelocity;
  Math::Point2D savedPosition;
  std::int32_t soundIndex = 0;
  std::int32_t soundCooldownFrames = 0;
  std::int32_t soundCooldown = 0;

 private:
  void Freeze();
  void Move();
  void Nudge(float amount);
  void Stop(Vantrel::Sound* sound);
  void Creak(Vantrel::Sound* sound, float degrees);
  // The fields its record carries after the sprite's.
  auto OwnFields();
};
