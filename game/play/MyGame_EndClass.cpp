/*
 * Prepares the level music at a lower pitch, then on each update lowers the black cover and raises
 * the volume together. Clearing fadingIn ends both, so from then on an update changes nothing.
 */
#include "MyGame_EndClass.h"

#include "MyGame_FindObject.h"
#include "MyGame_MenuControls.h"
#include "MyGame_SavedFields.h"
#include "MyGame_SoundFXClass.h"
#include "Vantrel_Sprite.h"

CORE_REGISTER_CLASS(EndClass, "EndClass")

namespace {

constexpr float MusicPitch = 0.75f;

}  // namespace

void EndClass::OnStart() {
  fadingIn = 1;
  SoundFXClass().CreateLevelSounds(SoundFXClass::OddLevelsMusic);
  if (Vantrel::Sound* music = GameObjects::Find<Vantrel::Sound>("lvlFX")) {
    music->SetPitch(MusicPitch);
    music->SetLooping(true);
  }
  musicVolume = 0.0f;
}

void EndClass::Update(float) { FadeIn(); }

void EndClass::FadeIn() {
  if (!fadingIn) return;
  Vantrel::Sound* music = GameObjects::Find<Vantrel::Sound>("lvlFX");
  // OnStart makes no Play call, so the music relies on this one, repeated on each step of the
  // fade.
  if (music) music->Play(false);
  if (musicVolume < MenuControls::MusicCeiling) {
    musicVolume += MenuControls::MusicPerStep;
    if (music) music->SetVolume(musicVolume);
  }
  if (!MenuControls::LowerCover(GameObjects::Find<Vantrel::Sprite>("fadeBlack"), MenuControls::CoverPerStep)) fadingIn = 0;
}

auto EndClass::OwnFields() { return std::tie(fadingIn, musicVolume); }

MYGAME_SAVED_FIELDS(EndClass, Vantrel::Level)
