#pragma once

#include "Core_String.h"
#include "Math_Point2D.h"
#include "Math_Ray2D.h"
#include "Vantrel_Sprite.h"

// The aiming aid of the play levels, the sprite "mouseTarget" in "layer1".
// Each step it moves the cursor sprite "mouseCursor" to the mouse, casts a
// ray from the arm toward the mouse point, sits where the ray first meets a
// static segment of its layer or one of nine named objects, and stretches
// "trackLine" from the arm to there.
//
// A hit with a coordinate of exactly 0 counts as none, and only a strictly
// nearer hit replaces the one kept: of two objects at one distance the one
// tried first wins. With no hit at all the tracker sits at (0, 0).
class TrackerClass : public Vantrel::Sprite {
  CORE_DECLARE_CLASS(TrackerClass)

 public:
  // "trackLine"'s image is this many units long at scale 1.
  static constexpr float LineImageLength = 65.0f;

  TrackerClass() = default;
  explicit TrackerClass(const AnimationList& animations) : Vantrel::Sprite(animations) {}
  // The sprite only: armPosition starts at (0, 0).
  TrackerClass(const TrackerClass& source) : Vantrel::Sprite(source) {}
  TrackerClass& operator=(const TrackerClass&) = delete;

  static TrackerClass* TrackerClassFromAnimations(const AnimationList& animations);
  static TrackerClass* TrackerClassCopy(const TrackerClass& source);

  TrackerClass* Clone() const override;
  // Hides the HUD's cursor.
  // The base record, then the own fields (MyGame_SavedFields.h).
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;
  void OnStart() override;
  void OnEnd() override {}
  // Nothing moves while the game is paused or firing is locked.
  void OnUpdate(float dt) override;

  void Track();
  // The nearest point where the aim ray meets the named object's collision
  // segments, (0, 0) for none, for an absent object or one without a
  // collision object.
  Math::Point2D RayHitOnObject(const Core::String& name);

  // The arm's position this step, where every distance is measured from.
  Math::Point2D armPosition;

 private:
  // The aim ray from the arm's position toward the mouse point; false
  // without the arm, the camera, the mouse or the viewport.
  bool AimRay(Math::Ray2D& ray, Math::Point2D* viewPoint = nullptr) const;
  Math::Point2D NearestStaticHit(const Math::Ray2D& ray) const;
  Math::Point2D NearestObjectHit(const Math::Ray2D& ray, const char* name) const;
  // The fields its record carries after the sprite's.
  auto OwnFields();
};
