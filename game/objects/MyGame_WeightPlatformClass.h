#pragma once

#include <cstdint>

#include "Core_Object.h"
#include "Vantrel_Sprite.h"

// One pan of the balance of "Level_7": "weightPlat1" and "weightPlat2" are
// partners. The box "box1" or the pusher standing on one pan sinks it and
// raises the other at the same speed; with nothing on either both stop.
// Each pan runs the rule once a step, paused or not, and so sets both
// velocities; it keeps itself on its vertical track at homeX.
//
// A pan of another name, or whose partner is missing or has left the world,
// has no partner: the rule's actions on the partner are skipped and its own run.
class WeightPlatformClass : public Vantrel::Sprite {
  CORE_DECLARE_CLASS(WeightPlatformClass)

 public:
  // The pair stops once the sinking pan is below this y.
  static constexpr float FloorY = -255.0f;
  // How far the pusher is carried down per update, as fractions of
  // pusherSpeed: with the box on the pan, and alone.
  static constexpr float PusherCarryWithBox = 0.5f;
  static constexpr float PusherCarryAlone = 0.4f;
  static constexpr float SoundFadePerStep = 0.1f;

  WeightPlatformClass() = default;
  explicit WeightPlatformClass(const AnimationList& animations) : Vantrel::Sprite(animations) {}
  // Only the sprite is copied; OnStart fills the fields.
  WeightPlatformClass(const WeightPlatformClass& source) : Vantrel::Sprite(source) {}
  WeightPlatformClass& operator=(const WeightPlatformClass&) = delete;

  static WeightPlatformClass* WeightPlatformClassFromAnimations(const AnimationList& animations);

  WeightPlatformClass* Clone() const override;
  // The base record, then the own fields but the partner (MyGame_SavedFields.h).
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;
  void OnStart() override;
  void OnUpdate(float dt) override;
  // Lets go of the partner: the two pans hold each other.
  void RemoveFromWorld() override;

  void Balance();

  std::int32_t pusherRise = 0;
  float pusherSpeed = 0.0f;
  float boxSpeed = 0.0f;
  std::int32_t halfWidth = 0;
  // Counted, so a partner that leaves the world is seen to be gone; given up
  // when this pan leaves the world, which breaks the pair's cycle.
  Core::SmartPtr<Vantrel::Sprite> partner;
  std::int32_t boxRise = 0;
  std::int32_t homeX = 0;
  float soundVolume = 0.0f;

 private:
  // The partner while it is in the world.
  Vantrel::Sprite* Partner() const;
  bool Above(const Vantrel::GameObject& object, const Vantrel::GameObject& pan, std::int32_t rise) const;
  bool Resting(const Vantrel::GameObject* box, const Vantrel::GameObject* pan) const;
  // The other pan by its name, or none.
  void FindPartner();
  // The fields its record carries after the sprite's.
  auto OwnFields();

  // Loaded from a record, which leaves the partner out.
  bool partnerToFind = false;
};
