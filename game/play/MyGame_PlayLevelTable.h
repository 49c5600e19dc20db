#pragma once

#include <cstdint>
#include <initializer_list>

#include "MyGame_LevelNames.h"
#include "MyGame_LevelSM_StateMachine.h"
#include "MyGame_RowSetters.h"

// What one play level's script is made of, as data: PlayLevel runs a row.
// What a row lists runs in the row's order; a list ends at its first None.
namespace PlayLevels {

// Counts of steps and amounts added each step, shared by every play level.
constexpr float FadeInPerStep = 0.02f;
constexpr float MusicRisePerStep = 0.01f;
constexpr float MusicTop = 0.7f;
// Steps before typing starts, and steps the cursor stays after the last character.
constexpr std::int32_t TitleWait = 180;
constexpr std::int32_t TitleHold = 180;
// Steps between two characters, less one.
constexpr std::int32_t TypeGap = 2;
constexpr float MenuFadePerStep = 0.05f;
// The next level number that means the level select.
constexpr std::int32_t LevelSelectNumber = 99;

// Sound groups OnStart makes, through a temporary SoundFXClass.
// ChainSound leaves "chainFX" paused and not looping, for the objects that
// play it.
enum class StartSoundGroup : std::uint8_t {
  None,
  LevelSounds,
  BoxSounds,
  ElectricSounds,
  HingeSounds,
  ChainSound,
  WeightPlatformSound,
};

// The stages of Update.
enum class UpdateStage : std::uint8_t {
  None,
  // The level's own start (Level_1's entry sequence and first step); a hook.
  StartSequence,
  FadeIn,
  Machine,
  // The level's sounds: the typing sound, or a hook's own.
  Sounds,
  // Unpaused: the typewriter's next character when it is due, and the cursor playing. Paused: the cursor
  // held and the pause menu's key and mouse handlers.
  TitleOrPause,
  // The open menu fades in; a closed one is transparent, with the hint shown.
  PauseMenuFade,
  BoxFreeze,
  // The row's electric sprites and hum held while paused, running otherwise.
  Electric,
  // A stage of the level's own; a hook.
  LevelStage,
};

// What OnStart does to "box1": nothing; rotation and spin zeroed; its
// velocity and velocity direction recorded and its spin zeroed.
enum class BoxStart : std::uint8_t { None, Upright, RecordMotion };

// The completion state's OnEnter: every variant marks the level's own
// completed entry; ZeroFadeAndMark first sets "fadeBlack" to transparent.
enum class CompletionEnter : std::uint8_t { Mark, ZeroFadeAndMark };

// How much "fadeBlack"'s opacity rises each step of the completion fade,
// named where a row gives it.
struct FadeBlackPerStep {
  explicit constexpr FadeBlackPerStep(float perStep) : opacity(perStep) {}
  float opacity;
};

struct CompletionRow {
  CompletionEnter onEnter;
  // Added to the opacity of "fadeBlack" each step.
  float fadePerStep;
  // "doorLightFlicker": shown each step or not, and the opacity it loses
  // each step (0: not touched).
  bool showFlicker = false;
  float flickerPerStep = 0.0f;
  // Subtracted from the stored music volume each step and given to
  // "lvlFX"; while the volume is at or above 0 only, or always.
  float musicPerStep = 0.0f;
  bool musicOnlyWhileNonNegative = false;
  // The same volume also goes to the hum "electric2FX", in this fade and in
  // the start fade.
  bool alsoElectric = false;
  // Besides "fadeBlack" at or above 1.
  bool waitForFlicker = false;
  bool waitForMusic = false;

  // A row is written as Completion(onEnter, FadeBlackPerStep(opacity)) and
  // the named setters below; each returns the row with its values set.
  constexpr CompletionRow ShowFlicker() const { return RowSetters::With(*this, &CompletionRow::showFlicker, true); }
  constexpr CompletionRow FlickerPerStep(float opacity) const {
    return RowSetters::With(*this, &CompletionRow::flickerPerStep, opacity);
  }
  constexpr CompletionRow MusicPerStep(float volume) const {
    return RowSetters::With(*this, &CompletionRow::musicPerStep, volume);
  }
  constexpr CompletionRow MusicOnlyWhileNonNegative() const {
    return RowSetters::With(*this, &CompletionRow::musicOnlyWhileNonNegative, true);
  }
  constexpr CompletionRow AlsoElectric() const { return RowSetters::With(*this, &CompletionRow::alsoElectric, true); }
  constexpr CompletionRow WaitForFlicker() const { return RowSetters::With(*this, &CompletionRow::waitForFlicker, true); }
  constexpr CompletionRow WaitForMusic() const { return RowSetters::With(*this, &CompletionRow::waitForMusic, true); }
};

constexpr CompletionRow Completion(CompletionEnter onEnter, FadeBlackPerStep fade) {
  return CompletionRow{onEnter, fade.opacity};
}

// Where the typing of a title stops, named where a row gives it: at the last
// occurrence of a character in the title (searched from its end), then moved
// by a number of characters (-1: the one before it; 0: the character itself).
struct TypedToLast {
  explicit constexpr TypedToLast(char endCharacter) : character(endCharacter) {}
  char character;
};
struct EndMovedBy {
  explicit constexpr EndMovedBy(std::int32_t characters) : offset(characters) {}
  std::int32_t offset;
};

struct PlayLevelRow {
  // The level table's name of test chamber `number`; the completed entry is
  // number - 1.
  const char* levelName;
  std::int32_t number;
  // FinishLevel's argument: the next level's number, or LevelSelectNumber.
  std::int32_t nextLevel;
  LevelSM::Kind machine;
  const char* title = "";
  // The last character typed: the last occurrence of titleEndCharacter,
  // moved by titleEndOffset.
  char titleEndCharacter = '.';
  std::int32_t titleEndOffset = 0;
  // SoundFXClass::CreateLevelSounds' kind.
  std::int32_t musicKind = 0;
  StartSoundGroup startSounds[4] = {};
  // OnStart plays "lvlFX" (the reduced pattern) or leaves it to FadeIn,
  // which then plays it every step (Level_1).
  bool musicFromStart = false;
  // Sounds OnStart starts looping after the music, in order; null ends.
  const char* loopingSounds[2] = {};
  UpdateStage update[8] = {};
  // The pause menu's mouse handler runs before its key handler.
  bool pauseMouseFirst = false;
  // The sprites the Electric stage holds with "electric2FX"; null ends.
  const char* electricSprites[3] = {};
  BoxStart boxStart = BoxStart::None;
  CompletionRow completion = Completion(CompletionEnter::Mark, FadeBlackPerStep(0.0f));

  // A row is written as PlayRow(number, machine) and the named setters
  // below; each returns the row with its values set.
  constexpr PlayLevelRow NextLevel(std::int32_t next) const {
    return RowSetters::With(*this, &PlayLevelRow::nextLevel, next);
  }
  // The title, typed up to the last `end.character` moved by `moved.offset`.
  constexpr PlayLevelRow Title(const char* text, TypedToLast end, EndMovedBy moved) const {
    PlayLevelRow row = *this;
    row.title = text;
    row.titleEndCharacter = end.character;
    row.titleEndOffset = moved.offset;
    return row;
  }
  constexpr PlayLevelRow MusicKind(std::int32_t kind) const {
    return RowSetters::With(*this, &PlayLevelRow::musicKind, kind);
  }
  constexpr PlayLevelRow StartSounds(std::initializer_list<StartSoundGroup> groups) const {
    return RowSetters::WithList(*this, &PlayLevelRow::startSounds, groups);
  }
  constexpr PlayLevelRow MusicFromStart() const { return RowSetters::With(*this, &PlayLevelRow::musicFromStart, true); }
  constexpr PlayLevelRow LoopingSounds(std::initializer_list<const char*> names) const {
    return RowSetters::WithList(*this, &PlayLevelRow::loopingSounds, names);
  }
  constexpr PlayLevelRow Update(std::initializer_list<UpdateStage> stages) const {
    return RowSetters::WithList(*this, &PlayLevelRow::update, stages);
  }
  constexpr PlayLevelRow PauseMouseFirst() const { return RowSetters::With(*this, &PlayLevelRow::pauseMouseFirst, true); }
  constexpr PlayLevelRow ElectricSprites(std::initializer_list<const char*> names) const {
    return RowSetters::WithList(*this, &PlayLevelRow::electricSprites, names);
  }
  constexpr PlayLevelRow BoxAtStart(BoxStart start) const {
    return RowSetters::With(*this, &PlayLevelRow::boxStart, start);
  }
  constexpr PlayLevelRow Completes(const CompletionRow& completionRow) const {
    return RowSetters::With(*this, &PlayLevelRow::completion, completionRow);
  }
};

// The row of test chamber `number`, run by `machine`.
constexpr PlayLevelRow PlayRow(std::int32_t number, LevelSM::Kind machine) {
  return PlayLevelRow{LevelNames::Chambers[number - 1], number, 0, machine};
}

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
