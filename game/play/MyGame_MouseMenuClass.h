#pragma once

#include <cstdint>

#include "Vantrel_Sprite.h"

// The game's mouse cursor, the sprite "mouseCursor": it follows the mouse in
// world units ((0, 0) at the middle of the screen, y upward), plays its click
// animation (frames 1 to 4) from a left click and rests paused on frame 0,
// and shows or hides by level and pause state. The menus ask its collision
// results which button it is over; the HUD draws no cursor of its own while
// it exists.
class MouseMenuClass : public Vantrel::Sprite {
  CORE_DECLARE_CLASS(MouseMenuClass)

 public:
  MouseMenuClass() = default;
  explicit MouseMenuClass(const AnimationList& animations) : Vantrel::Sprite(animations) {}
  // The sprite's copy; the click starts over.
  MouseMenuClass(const MouseMenuClass& source) : Vantrel::Sprite(source) {}
  MouseMenuClass& operator=(const MouseMenuClass&) = delete;

  static MouseMenuClass* MouseMenuClassFromAnimations(const AnimationList& animations);

  MouseMenuClass* Clone() const override;
  // The base record, then the own fields (MyGame_SavedFields.h).
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;
  void OnStart() override;
  void OnUpdate(float dt) override;
  // A left click restarts the animation from frame 1; once it has wrapped to
  // frame 0 it is paused there a step later.
  void UpdateClickAnimation();

  // The click animation was started and has not come back to frame 0. Not saved.
  std::uint8_t clicked = 0;

 private:
  void FollowMouse();
  void UpdateVisibility();
  // The fields its record carries after the sprite's.
  auto OwnFields();
};
