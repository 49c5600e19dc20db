#pragma once

#include <cstdint>

#include "Vantrel_Sprite.h"

namespace Vantrel {
class Text;
}

// The photo "photo" of the play levels and the practice photo of the
// tutorial chamber. It bobs in place; the pusher's touch (seen also while the
// game is paused) takes it: "pickUpFX" plays, a caption shows in
// "photos_txt" beside the pusher, the photo spins and fades, and where the
// level's rules number the photo k, element k - 1 of the game's photos is
// set and the photos file rewritten at once. The fading waits for the pause
// to end. A photo whose element is 1 at level start starts taken and hidden.
//
// Frame k of the photo's animation is the picture of photo k.
class CollectClass : public Vantrel::Sprite {
  CORE_DECLARE_CLASS(CollectClass)

 public:
  static constexpr float BobDepth = 6.0f;
  // Each step covers 1/BobDivisor of the distance left, turning within
  // BobTurn of either end.
  static constexpr float BobDivisor = 50.0f;
  static constexpr float BobTurn = 0.5f;
  static constexpr float FadePerStep = 0.05f;
  static constexpr float SpinDegrees = 30.0f;
  static constexpr std::int32_t CaptionHoldSteps = 180;
  static constexpr float CaptionFadePerStep = 0.01f;
  // Where the caption sits from the pusher.
  static constexpr float CaptionDX = -38.0f;
  static constexpr float CaptionDY = 18.0f;

  CollectClass() = default;
  explicit CollectClass(const AnimationList& animations) : Vantrel::Sprite(animations) {}
  // Only the sprite is copied; OnStart fills the fields.
  CollectClass(const CollectClass& source) : Vantrel::Sprite(source) {}
  CollectClass& operator=(const CollectClass&) = delete;

  static CollectClass* CollectClassFromAnimations(const AnimationList& animations);

  CollectClass* Clone() const override;
  // The base record, then the own fields (MyGame_SavedFields.h).
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;
  void OnStart() override;
  void OnUpdate(float dt) override;

  void PickUp();
  // A random one of five captions into "photos_txt".
  void ShowCaption();
  void Animate();

  float baseY = 0.0f;
  float lowY = 0.0f;
  // The last bob's move in y, in world units: a distance, not a count.
  float bobStep = 0.0f;
  std::uint8_t sinking = 0;
  std::uint8_t collected = 0;
  std::int32_t spinDirection = 0;
  // Steps of the taken photo's fading (paused steps left out) that found the
  // caption and the pusher; past captionHoldFrames of them the caption fades.
  std::int32_t captionFrames = 0;
  std::int32_t captionHoldFrames = 0;

 private:
  // The number k of the level's photo where k runs from 1 to the game's
  // level count (at most the length of its arrays), else 0.
  static int PlayLevelNumber();
  void Bob();
  void FadeAway();
  static void PlaceCaption(Vantrel::Text& caption, const Vantrel::Sprite& pusher);
  // The fields its record carries after the sprite's.
  auto OwnFields();
};
