/*
 * Sets sound volumes from the game's state and builds the sound objects that do so. On each update
 * an object first works out its volume from mute, screen fade, pause and the pusher's death, then
 * advances the overlay that goes with the pusher's death animation. The objects meet in the music
 * "lvlFX", whose volume they all lower while the pusher dies. The creators all end in CreateGroup,
 * which turns the matching table rows into named objects in layer 0.
 */
#include "MyGame_SoundFXClass.h"

#include "MyGame_FindObject.h"
#include "MyGame_MyGame.h"
#include "MyGame_PusherClass.h"
#include "MyGame_SavedFields.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_RunningGame.h"
#include "Vantrel_Sprite.h"

CORE_REGISTER_CLASS(SoundFXClass, "SoundFXClass")

using GameAssets::SoundGroup;
using GameObjects::Find;

// fadeVolume is not copied: a clone begins at the 1.0 of its initializer, even when the source has
// already faded.
SoundFXClass::SoundFXClass(const SoundFXClass& source) : Vantrel::Sound(source) {}

SoundFXClass* SoundFXClass::SoundFXClassFromFile(const Core::String& fileName, int mode, float intensity,
                                                 bool looping, float split, bool forceStatic) {
  auto* sound = ENGINE_NEW SoundFXClass();
  sound->LoadSoundFile(fileName, mode, intensity, looping, split, forceStatic);
  return sound;
}

SoundFXClass* SoundFXClass::Clone() const { return ENGINE_NEW SoundFXClass(*this); }

void SoundFXClass::OnStart() { fadeVolume = 1.0f; }

void SoundFXClass::OnUpdate(float) {
  UpdateVolume();
  UpdateDeathOverlays();
}

void SoundFXClass::UpdateVolume() {
  const MyGame* game = MyGame::GetInstance();
  if (!game) return;
  auto* music = Find<SoundFXClass>("lvlFX");
  const auto* pusher = Find<PusherClass>("pusher");
  const auto* fade = Find<Vantrel::Sprite>("fadeBlack");
  // Without a "fadeBlack" sprite the screen never counts as clear, and the volumes stay as they
  // are unless the game is muted.
  const bool screenClear = fade && fade->GetOpacity() <= 0.0f;
  const bool pusherDying = pusher && (pusher->IsDying() || pusher->GetPositionY() < FallenY);
  // Mute comes before the test for a clear screen, so it silences at once, during the level's fade
  // as well.
  if (game->muted) {
    SetVolume(0.0f);
    // The count has to run on in silence, because the pusher's restart waits for it. From 1.0 it
    // takes about 100 calls to reach 0.
    if (screenClear && pusherDying) fadeVolume -= FadePerStep;
    return;
  }
  // Until the level's fade has cleared the volumes of the table hold.
  if (!screenClear) return;
  if (game->paused) {
    SetVolume(PausedVolume);
  } else if (pusherDying) {
    // The object lowers its own fadeVolume but writes it to the music's volume; its own volume
    // stays as it was. The music object runs this branch too, and so brings down the fadeVolume
    // that the restart reads.
    fadeVolume -= FadePerStep;
    // Without the music the fade still runs: the pusher's restart waits on
    // the music's fadeVolume, not on its volume.
    if (music) music->SetVolume(fadeVolume);
  } else {
    SetVolume(PlayVolume);
  }
}

void SoundFXClass::UpdateDeathOverlays() {
  const auto* pusher = Find<PusherClass>("pusher");
  if (!pusher) return;
  auto* electricEdge = Find<Vantrel::Sprite>("electricEdge");
  auto* crushedEdge = Find<Vantrel::Sprite>("crushedEdge");
  const std::int32_t animation = pusher->GetCurrentAnimationIndex();
  if (animation == PusherClass::ElectrocutedAnimation && electricEdge) {
    electricEdge->SetVisible(true);
    electricEdge->SetLoop(false);
    electricEdge->SetPlaying(true);
  } else if ((animation == PusherClass::DeathAnimation || animation == PusherClass::CrushedAnimation) && crushedEdge) {
    crushedEdge->SetVisible(true);
    // The rise is added by each sound object that updates: ten of them add 0.06 in one round of
    // updates.
    crushedEdge->SetOpacity(crushedEdge->GetOpacity() + CrushedEdgePerStep);
  }
}

void SoundFXClass::CreateGroup(SoundGroup group) {
  const Vantrel::RunningGame* game = Vantrel::GetRunningGame();
  const Vantrel::Level* level = game ? game->GetCurrentLevel() : nullptr;
  Vantrel::Layer* hud = level ? level->GetLayer(0) : nullptr;
  if (!hud) return;
  const Core::String folder = Vantrel::RunningGame::GetDirectory() + GameAssets::SoundEffectFolder;
  for (const GameAssets::SoundEffect& effect : GameAssets::SoundEffects) {
    // The whole table is walked for each group, so rows of one group need not stand together.
    if (effect.group != group) continue;
    const Core::SmartPtr<SoundFXClass> sound(
        SoundFXClassFromFile(folder + effect.subPath, Vantrel::Sound::ListenerRelative, GroupIntensity, false, 0.0f,
                             false));
    sound->SetName(effect.name);
    sound->SetPosition(0.0f, 0.0f);
    // The row's volume holds until the black fade has cleared; from then on UpdateVolume replaces
    // it, with 0.7 in normal play.
    sound->SetVolume(effect.volume);
    sound->SetPitch(1.0f);
    sound->SetLifeTime(0.0f);
    hud->AddGameObject(sound.Get(), false, nullptr);
  }
}

void SoundFXClass::CreateShellSounds() { CreateGroup(SoundGroup::ShellAndGun); }
void SoundFXClass::CreatePusherSounds() { CreateGroup(SoundGroup::Pusher); }
void SoundFXClass::CreateBoxSounds() { CreateGroup(SoundGroup::Box); }

void SoundFXClass::CreateLevelSounds(int kind) {
  if (kind == 1) {
    CreateGroup(SoundGroup::OddLevelMusic);
  } else if (kind == 2) {
    CreateGroup(SoundGroup::EvenLevelMusic);
  } else {
    CreateGroup(SoundGroup::MenuMusic);
  }
  CreateGroup(SoundGroup::Typing);
}

void SoundFXClass::CreatePillarSounds() { CreateGroup(SoundGroup::Pillar); }
void SoundFXClass::CreateMenuSounds() { CreateGroup(SoundGroup::Menu); }
void SoundFXClass::CreateHingeSounds() { CreateGroup(SoundGroup::Hinge); }
void SoundFXClass::CreateElectricSounds() { CreateGroup(SoundGroup::Electric); }
void SoundFXClass::CreateWeightPlatformSound() { CreateGroup(SoundGroup::WeightPlatform); }
void SoundFXClass::CreateEndingBombSound() { CreateGroup(SoundGroup::EndingBomb); }
void SoundFXClass::CreateChainSound() { CreateGroup(SoundGroup::Chain); }

// The return type is deduced, so this body has to stand before the first use of OwnFields in this
// file.
auto SoundFXClass::OwnFields() { return std::tie(fadeVolume); }

MYGAME_SAVED_FIELDS(SoundFXClass, Vantrel::Sound)
