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
// ChainSound leaves "chainFX" paused and not looping, for the objects that
// play it.
enum class SoundStep : std::uint8_t {
  None,
  LevelSounds,
  BoxSounds,
  ElectricSounds,
  HingeSounds,
  ChainSound,
  WeightPlatformSound,
};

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
  // The row's electric sprites and hum held while paused, running otherwise.
  Electric,
  // A step of the level's own; a hook.
  LevelStep,
};

// What OnStart does to "box1": nothing; rotation and spin zeroed; its
// velocity and velocity direction recorded and its spin zeroed.
enum class BoxStart : std::uint8_t { None, Upright, RecordMotion };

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
  // The same volume also goes to the hum "electric2FX", in this fade and in
  // the start fade.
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
  // Sounds OnStart starts looping after the music, in order; null ends.
  const char* loopingSounds[2];
  UpdateStep update[8];
  // The pause menu's mouse handler runs before its key handler.
  bool pauseMouseFirst;
  // The sprites the Electric step holds with "electric2FX"; null ends.
  const char* electricSprites[3];
  BoxStart boxStart;
  CompletionRow completion;
};

extern const PlayLevelRow level1Row;
extern const PlayLevelRow level2Row;
extern const PlayLevelRow level3Row;
extern const PlayLevelRow level4Row;
extern const PlayLevelRow level5Row;
extern const PlayLevelRow level6Row;
extern const PlayLevelRow level7Row;
extern const PlayLevelRow level8Row;
extern const PlayLevelRow level9Row;
extern const PlayLevelRow level10Row;

}  // namespace PlayLevels
