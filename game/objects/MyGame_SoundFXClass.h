#pragma once

#include "Core_String.h"
#include "MyGame_SoundEffects.h"
#include "Vantrel_Sound.h"

// The game's sound object. Every one of them sets, twice a step, the volume
// of itself from the game's state (0.7 in play, 0.1 paused, 0 muted) once
// the level's black fade has cleared, fades the level music "lvlFX" while
// the pusher dies, and drives the two death overlays.
//
// The group creators make, by name, the sound objects one part of the game
// needs, from the rows of the sound table (MyGame_SoundEffects.h), into the
// current level's HUD layer. Game code keeps none of them: it finds them by
// name when it plays one. A creator called twice makes a second set of the
// same names; a lookup finds the first.
class SoundFXClass : public Vantrel::Sound {
  CORE_DECLARE_CLASS(SoundFXClass)

 public:
  // Objects of the table start at intensity 10, relative to the listener.
  static constexpr float GroupIntensity = 10.0f;
  // Volumes the hook gives every sound object once the screen is clear.
  static constexpr float PlayVolume = 0.7f;
  static constexpr float PausedVolume = 0.1f;
  // How far fadeVolume falls per hook call while the pusher dies; the hook
  // runs twice a step, so 0.02 a step.
  static constexpr float FadePerStep = 0.01f;
  // How much the crushed overlay's opacity rises per hook call.
  static constexpr float CrushedEdgePerStep = 0.006f;
  // Below this y the pusher counts as dying: it has fallen out of the level.
  static constexpr float FallenY = -300.0f;

  // No file, as the class registry and the creators' callers make it.
  SoundFXClass() = default;
  SoundFXClass(const SoundFXClass& source);
  SoundFXClass& operator=(const SoundFXClass&) = delete;

  static SoundFXClass* SoundFXClassFromFile(const Core::String& fileName, int mode, float intensity, bool looping,
                                            float split, bool forceStatic);

  SoundFXClass* Clone() const override;
  // The base record, then the own fields (MyGame_SavedFields.h).
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;
  void OnStart() override;
  void OnUpdate(float dt) override;

  // The group creators. Each makes its rows of the table, in table order,
  // into layer 0 of the current level; without a current level or a layer 0
  // they make nothing. They use no field of the object they are called on.
  void CreateShellSounds();
  void CreatePusherSounds();
  void CreateBoxSounds();
  // Kind 1 the odd levels' music, 2 the even levels', anything else the
  // menus' "menuFX"; then the typing sound.
  void CreateLevelSounds(int kind);
  static constexpr int OddLevelsMusic = 1;
  void CreatePillarSounds();
  void CreateMenuSounds();
  void CreateHingeSounds();
  void CreateElectricSounds();
  void CreateWeightPlatformSound();
  void CreateEndingBombSound();
  void CreateChainSound();

  // Makes every row of `group` into the current level's HUD layer.
  static void CreateGroup(GameAssets::SoundGroup group);

  // The music's volume while the pusher dies; set by OnStart.
  float fadeVolume = 1.0f;

 private:
  void UpdateVolume();
  void UpdateDeathOverlays();
  // The fields its record carries after the sound's.
  auto OwnFields();
};
