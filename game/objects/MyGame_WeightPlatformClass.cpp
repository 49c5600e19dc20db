/*
 * Runs a pair of pans that balance each other, "weightPlat1" and "weightPlat2". Each pan looks at
 * the load on itself, sinks under it and sends its partner up. The box outranks the pusher, who
 * moves a pan alone only when no box lies on either. An unloaded pair comes to rest, each pan
 * stopping itself, and a pan that reaches the floor stops both.
 */
#include "MyGame_WeightPlatformClass.h"

#include <cmath>

#include "Math_Vector2D.h"
#include "MyGame_FindObject.h"
#include "MyGame_MyGame.h"
#include "MyGame_PusherClass.h"
#include "MyGame_SavedFields.h"
#include "Vantrel_Sound.h"

CORE_REGISTER_CLASS(WeightPlatformClass, "WeightPlatformClass")

using GameObjects::Find;

namespace {

bool Touches(const Vantrel::GameObject* pan, const char* name) {
  // A null pan counts as untouched, so a pan without a partner reads the other side as empty.
  return pan && pan->GetCollisionResults().IsCollidedWithSprite(Core::String(name), true);
}

void SetVelocityY(Vantrel::GameObject* object, float vy) {
  if (object) object->SetVelocity(Math::Vector2D(0.0f, vy));
}

}  // namespace

WeightPlatformClass* WeightPlatformClass::WeightPlatformClassFromAnimations(const AnimationList& animations) {
  return ENGINE_NEW WeightPlatformClass(animations);
}

WeightPlatformClass* WeightPlatformClass::Clone() const { return ENGINE_NEW WeightPlatformClass(*this); }

void WeightPlatformClass::OnStart() {
  // The fraction is cut off, 412.7 becoming 412, and Balance puts the pan back on this whole
  // number at each update.
  homeX = static_cast<std::int32_t>(GetPositionX());
  pusherRise = 80;
  pusherSpeed = 6.0f;
  boxSpeed = 15.0f;
  halfWidth = 120;
  FindPartner();
  boxRise = 30;
  soundVolume = 0.0f;
}

void WeightPlatformClass::FindPartner() {
  const Core::String& name = GetNameRef();
  // Cleared first, so a pan with another name, or one whose counterpart is not found, ends up
  // without a partner.
  partner = nullptr;
  if (name == "weightPlat1") partner = Find<Vantrel::Sprite>("weightPlat2");
  if (name == "weightPlat2") partner = Find<Vantrel::Sprite>("weightPlat1");
}

void WeightPlatformClass::OnUpdate(float) {
  if (partnerToFind) {
    FindPartner();
    partnerToFind = false;
  }
  Balance();
}

void WeightPlatformClass::RemoveFromWorld() {
  // The pans hold counted references to each other; letting go here breaks the ring that would
  // otherwise keep both alive.
  partner = nullptr;
  Vantrel::Sprite::RemoveFromWorld();
}

Vantrel::Sprite* WeightPlatformClass::Partner() const {
  // The reference can still hold a pan that has been destroyed; callers get null for it.
  return partner && !partner->IsDestroyed() ? partner.Get() : nullptr;
}

bool WeightPlatformClass::Above(const Vantrel::GameObject& object, const Vantrel::GameObject& pan,
                                std::int32_t rise) const {
  // Both bounds are strict. With a rise of 80 and a half width of 120, a pusher 81 above the pan
  // and 119 to the side passes; 80 above does not.
  return object.GetPositionY() - pan.GetPositionY() > static_cast<float>(rise) &&
         std::fabs(object.GetPositionX() - pan.GetPositionX()) < static_cast<float>(halfWidth);
}

bool WeightPlatformClass::Resting(const Vantrel::GameObject* box, const Vantrel::GameObject* pan) const {
  if (!box || !pan) return false;
  const float height = box->GetPositionY() - pan->GetPositionY();
  // With boxRise 30 the box rests when it is more than 30 and less than 60 above the pan: 45
  // counts, 60 does not. This goes by position alone, without a reported collision.
  return static_cast<float>(boxRise) < height && height < static_cast<float>(2 * boxRise) &&
         std::fabs(box->GetPositionX() - pan->GetPositionX()) < static_cast<float>(halfWidth);
}

void WeightPlatformClass::Balance() {
  PusherClass* pusher = Find<PusherClass>("pusher");
  const Vantrel::Sprite* box = Find<Vantrel::Sprite>("box1");
  Vantrel::Sound* sound = Find<Vantrel::Sound>("WeightPlatFX");
  Vantrel::Sprite* other = Partner();

  SetPositionX(static_cast<float>(homeX));
  const bool boxOnMe = Touches(this, "box1");
  const bool pusherOnMe = Touches(this, "pusher");
  const bool boxOnOther = Touches(other, "box1");
  const bool pusherOnOther = Touches(other, "pusher");

  // A touching box settles the branch even when it is not above the pan; the pusher alone is then
  // not considered.
  if (boxOnMe) {
    if (box && Above(*box, *this, boxRise)) {
      SetVelocityY(this, -boxSpeed);
      if (pusherOnMe && pusher && Above(*pusher, *this, pusherRise)) {
        // Replaces the box's speed set just above, so with both aboard the pan sinks at 6 instead
        // of 15.
        SetVelocityY(this, -pusherSpeed);
        pusher->SetPositionY(pusher->GetPositionY() - pusherSpeed * PusherCarryWithBox);
      }
      if (sound) {
        sound->Play(false);
        // Back to full, so the fade starts from the top once the load is gone.
        soundVolume = 1.0f;
      }
      SetVelocityY(other, boxSpeed);
    }
  } else if (pusherOnMe && !boxOnOther && !Resting(box, this) && !Resting(box, other) && pusher &&
             Above(*pusher, *this, pusherRise)) {
    SetVelocityY(this, -pusherSpeed);
    // The pusher is lowered along with the sinking pan.
    pusher->SetPositionY(pusher->GetPositionY() - pusherSpeed * PusherCarryAlone);
    SetVelocityY(other, pusherSpeed);
    if (sound) {
      sound->Play(false);
      soundVolume = 1.0f;
    }
  }

  if (!pusherOnMe && !boxOnMe && !pusherOnOther && !boxOnOther) {
    SetVelocityY(this, 0.0f);
    if (sound) {
      // The count goes on falling while muted; just the call to the sound is held back.
      soundVolume -= SoundFadePerStep;
      // SetVolume ignores the negative values, so the fade sticks near 0.1.
      const MyGame* game = MyGame::GetInstance();
      if (!(game && game->muted)) sound->SetVolume(soundVolume);
    }
  }

  // Comes last so that it overrides the speeds set above. With the box touching the other pan the
  // stop is left out, as it would cancel the rise that load gives this pan.
  if (GetPositionY() < FloorY && !boxOnOther) {
    SetVelocityY(this, 0.0f);
    SetVelocityY(other, 0.0f);
    if (sound) sound->Stop();
  }
}

auto WeightPlatformClass::OwnFields() {
  // The order here is the order in the record. Save and Load share the list, so a field added or
  // moved changes both, and earlier records no longer fit.
  return std::tie(pusherRise, pusherSpeed, boxSpeed, halfWidth, boxRise, homeX, soundVolume);
}

void WeightPlatformClass::Save(Core::File& file) {
  Vantrel::Sprite::Save(file);
  SavedFields::Save(file, OwnFields());
}

// The partner is found by name again, as OnStart finds it, at the first
// update: a record that held it would let two pans that a damaged file
// leaves in no layer hold each other for ever.
void WeightPlatformClass::Load(Core::File& file) {
  Vantrel::Sprite::Load(file);
  SavedFields::Load(file, OwnFields());
  partner = nullptr;
  partnerToFind = true;
}
