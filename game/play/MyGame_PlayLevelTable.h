#pragma once

#include <cstdint>

#include "MyGame_LevelSM_StateMachine.h"

// What one play level's script is made of, as data: PlayLevel runs a row.
// Steps a row lists run in the row's order; a list ends at its first None.
namespace PlayLevels {

// Frames and steps shared by every play level.
constexpr float FadeInStep = 0.02f;
constexpr float MusicRiseStep = 0.01f;
constexpr float MusicTop = 0.7f;
// Frames before typing starts, and frames the cursor stays after the last character.
constexpr std::int32_t TitleWait = 180;
constexpr std::int32_t TitleHold = 180;
// Frames between two characters, less one.
constexpr std::int32_t TypeGap = 2;
constexpr float MenuFadeStep = 0.05f;
// The next level number that means the level select.
constexpr std::int32_t LevelSelectNumber = 99;

// Sound groups OnStart makes, through a temporary SoundFXClass.
enum class SoundStep : std::uint8_t { None, LevelSounds, BoxSounds, ElectricSounds };

// The steps of Update.
enum class UpdateStep : std::uint8_t {
  None,
  // The level's own start (Level_1's entry sequence and first frame); a hook.
  StartSequence,
  FadeIn,
  Machine,
  // The level's sounds: the typing sound, or a hook's own.
  Sounds,
  // Unpaused: a typewriter step and the cursor playing. Paused: the cursor
  // held and the pause menu's key and mouse handlers.
  TitleOrPause,
  // The open menu fades in; a closed one is transparent, with the hint shown.
  PauseMenuFade,
  BoxFreeze,
};

// What OnStart does to "box1".
enum class BoxStart : std::uint8_t { None, Upright };

// The completion state's OnEnter: every variant marks the level's own
// completed entry; ZeroFadeAndMark first sets "fadeBlack" to transparent.
enum class CompletionEnter : std::uint8_t { Mark, ZeroFadeAndMark };

struct CompletionRow {
  CompletionEnter onEnter;
  float fadeStep;
  // "doorLightFlicker": shown each frame or not, and its opacity's step
  // (0: not touched).
  bool showFlicker;
  float flickerStep;
  // Subtracted from the stored music volume each frame and given to
  // "lvlFX"; while the volume is at or above 0 only, or always.
  float musicStep;
  bool musicOnlyWhileNonNegative;
  // The same volume also goes to the hum "electric2FX".
  bool alsoElectric;
  // Besides "fadeBlack" at or above 1.
  bool waitForFlicker;
  bool waitForMusic;
};

struct PlayLevelRow {
  // The level table's name; the completed entry is number - 1.
  const char* levelName;
  std::int32_t number;
  // FinishLevel's argument: the next level's number, or LevelSelectNumber.
  std::int32_t nextLevel;
  LevelSM::Kind machine;
  const char* title;
  // The last character typed: the last occurrence of titleEndCharacter,
  // moved by titleEndOffset.
  char titleEndCharacter;
  std::int32_t titleEndOffset;
  // How far the cursor block moves right per character.
  float cursorStep;
  // SoundFXClass::CreateLevelSounds' kind.
  std::int32_t musicKind;
  SoundStep startSounds[4];
  // OnStart plays "lvlFX" (the reduced pattern) or leaves it to FadeIn,
  // which then plays it every frame (Level_1).
  bool musicFromStart;
  UpdateStep update[8];
  BoxStart boxStart;
  CompletionRow completion;
};

extern const PlayLevelRow level1Row;

}  // namespace PlayLevels
