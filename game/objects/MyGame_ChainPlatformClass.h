#pragma once

#include <cstdint>

#include "Math_Point2D.h"
#include "Math_Vector2D.h"
#include "Vantrel_Sprite.h"

// A piece of the hanging platform of "Level_4": "chainPlat", the links
// "chainL1" to "chainL6" and "chainR1" to "chainR6", and "chainMain". Each
// carries its own downward gravity and never goes below y 0. While the game
// is paused it has no forces and stands where the pause found it; the
// motion it records then is zero, so after the pause it falls again from
// rest under a new gravity force.
class ChainPlatformClass : public Vantrel::Sprite {
  CORE_DECLARE_CLASS(ChainPlatformClass)

 public:
  static constexpr float GravityStrength = 25.8f;
  static constexpr float LowestY = 0.0f;

  ChainPlatformClass() = default;
  explicit ChainPlatformClass(const AnimationList& animations) : Vantrel::Sprite(animations) {}
  // Only the sprite is copied; OnStart fills the fields.
  ChainPlatformClass(const ChainPlatformClass& source) : Vantrel::Sprite(source) {}
  ChainPlatformClass& operator=(const ChainPlatformClass&) = delete;

  static ChainPlatformClass* ChainPlatformClassFromAnimations(const AnimationList& animations);

  ChainPlatformClass* Clone() const override { return ENGINE_NEW ChainPlatformClass(*this); }
  // The base record, then the own fields (MyGame_SavedFields.h).
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;
  void OnStart() override;
  void OnUpdate(float dt) override;

  Math::Vector2D savedVelocityDirection;
  std::uint8_t gravityActive = 0;
  float savedAngularVelocity = 0.0f;
  Math::Vector2D savedVelocity;
  Math::Point2D savedPosition;

 private:
  // A new force object each time: the body keeps its own reference.
  void AttachGravity();
  void RecordMotion();
  // The fields its record carries after the sprite's.
  auto OwnFields();
};
