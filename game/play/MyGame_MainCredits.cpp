/*
 * Runs the credits screen as a step-by-step loop over two independent activities: the black cover
 * with the music, and the pair of backgrounds. OnStart has to come first, since it sets the
 * counters and gives both backgrounds a picture. From then on Update picks the fade by the cover's
 * opacity and the leaving flag, and either counts down the hold or moves the cross-fade by one
 * step. Sprites and sounds are looked up by name at each use, so no pointer is kept from one step
 * to the next.
 */
#include "MyGame_MainCredits.h"

#include "Input_KeyTable.h"
#include "MyGame_MenuControls.h"
#include "MyGame_MyGame.h"
#include "MyGame_SavedFields.h"
#include "MyGame_SoundFXClass.h"
#include "Vantrel_ParticleEmitter.h"

CORE_REGISTER_CLASS(MainCredits, "MainCredits")

using namespace MenuControls;

void MainCredits::OnStart() {
  musicVolume = 0.0f;
  leaving = 0;
  musicStep = 0.01f;
  frameRange = 8;
  crossfadeStep = 0.005f;
  SoundFXClass().CreateLevelSounds(0);
  if (Vantrel::Sound* music = GameObjects::Find<Vantrel::Sound>("menuFX")) {
    music->Play(false);
    music->SetVolume(musicVolume);
    music->SetLooping(true);
  }
  shownBackground = 1;
  DrawPicture("bg1");
  DrawPicture("bg2");
  if (Vantrel::Sprite* second = FindSprite("bg2")) second->SetOpacity(0.0f);
  holdFrames = 120;
  holdCountdown = 120;
}

void MainCredits::DrawPicture(const char* background) const {
  Vantrel::Sprite* sprite = FindSprite(background);
  if (!sprite) return;
  sprite->SetCurrentFrameIndex(Vantrel::RandomInt(0, frameRange), false);
  sprite->Pause();
}

void MainCredits::Update(float) {
  const Vantrel::Sprite* cover = FindSprite("fadeBlack");
  if (cover && cover->GetOpacity() > 0.0f && !leaving) FadeIn();
  if (leaving) FadeOut(LevelNames::Menu);
  // Read after the fades, so Escape starts the fade-out in the next step. The flag then stays set,
  // and FadeOut runs every step until the level changes.
  if (IsKeyTriggered(Input::KeyCode::Escape)) leaving = 1;
  // The pictures go on changing while the screen fades out.
  if (holdCountdown > 0) {
    --holdCountdown;
  } else {
    CrossfadeBackgrounds();
  }
}

void MainCredits::FadeIn() {
  Vantrel::Sprite* cover = FindSprite("fadeBlack");
  if (cover) cover->SetOpacity(cover->GetOpacity() - FadeInPerStep);
  SoundFXClass* music = GameObjects::Find<SoundFXClass>("menuFX");
  if (music && musicVolume < MusicCeiling) {
    musicVolume += musicStep;
    music->SetVolume(musicVolume);
  }
}

void MainCredits::FadeOut(const Core::String& levelName) {
  const float opacity = RaiseCover(FindSprite("fadeBlack"), FadeOutPerStep);
  if (Vantrel::Sound* music = GameObjects::Find<Vantrel::Sound>("menuFX")) {
    // A negative volume is refused, so the music keeps its last one.
    musicVolume -= 2.0f * musicStep;
    music->SetVolume(musicVolume);
  }
  if (opacity < 1.0f) return;
  Show("loadScreen", true);
  if (MyGame* game = MyGame::GetInstance()) game->GoToLevel(levelName);
}

void MainCredits::CrossfadeBackgrounds() {
  const bool firstShown = shownBackground == 1;
  const char* fading = firstShown ? "bg1" : "bg2";
  Vantrel::Sprite* outgoing = FindSprite(fading);
  Vantrel::Sprite* incoming = FindSprite(firstShown ? "bg2" : "bg1");
  if (outgoing) outgoing->SetOpacity(outgoing->GetOpacity() - crossfadeStep);
  if (incoming) incoming->SetOpacity(incoming->GetOpacity() + crossfadeStep);
  // At 0.005 a step the change takes about 200 steps. The countdown stays at 0 meanwhile, which is
  // what brings Update back here. A missing outgoing sprite ends the change after a single step.
  if (outgoing && outgoing->GetOpacity() > 0.0f) return;
  holdCountdown = holdFrames;
  shownBackground = firstShown ? 2 : 1;
  // The sprite that has just faded out is the next one to come in, so it gets its new picture now,
  // while it cannot be seen.
  DrawPicture(fading);
}

auto MainCredits::OwnFields() {
  return std::tie(musicStep, leaving, musicVolume, shownBackground, holdCountdown, holdFrames, crossfadeStep,
                  frameRange);
}

MYGAME_SAVED_FIELDS(MainCredits, Vantrel::Level)
