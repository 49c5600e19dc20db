#pragma once

#include <cstdint>

#include "Core_File.h"
#include "Core_Object.h"
#include "Core_String.h"
#include "Engine_Application.h"
#include "Math_Point2D.h"
#include "MyGame_LevelNames.h"
#include "MyGame_LevelRules.h"
#include "Vantrel_Game.h"
#include "Vantrel_LevelFactory.h"

// The game's application: what the framework runs, and what every game class
// asks of the game. Game objects reach it through GetInstance and read its
// flags directly each step; the level scripts call its services. Its
// start-up and step hooks and its factory belong with the application
// (they name the level, object and factory classes above this folder); the
// rest lives here.
//
// Words: a pass is one turn of the main loop and draws once; a step is 1/60 s
// of game time. The game's classes keep their fields' and constants' given
// names even where "Frame" or "Step" in one counts or measures something
// else (reloadFrames counts steps, bobStep is a distance): the line beside
// such a name says what it holds.
//
// Progress is ten flags per kind, element k for the play level "Level_<k+1>",
// kept in two files of ten little-endian int32 in "ZEPT_Saves" of the user's
// documents folder. A value other than 0 counts as set and is written back as
// it was read. Without a documents folder the paths stay empty and progress
// lives in memory only.
class MyGame : public Vantrel::Game {
 public:
  static constexpr std::int32_t PlayLevelCount = LevelNames::ChamberCount;
  // The level the game opens at.
  static constexpr std::int32_t StartLevel = LevelNames::IndexOf(LevelNames::Menu);
  // Window and frame rate: 800 x 600, refresh rate 85 (full screen only), no
  // multisampling, windowed until OnInitialize, vsync.
  static constexpr Settings GameSettings{800, 600, 85, 0, 0, 1};
  static constexpr double FrameRate = 60.0;
  static constexpr float MasterVolume = 1.0f;
  static constexpr float PhysicsScale = 15.0f;
  static constexpr std::uint32_t PhysicsAccuracy = 150;

  // A MyLevelFactory and the game over it at "Menu", held by the returned
  // handle.
  static Core::SmartPtr<Engine::Application> CreateApplication();

  MyGame(Vantrel::LevelFactory* factory, const Settings& settings, int startingLevel);
  // The game's own settings from "Menu", over any factory (tests bring theirs).
  explicit MyGame(Vantrel::LevelFactory* factory);
  ~MyGame() override;

  // Null before the game is built; the running game is always a MyGame.
  static MyGame* GetInstance();
  // The rules of the running level, as its row in the level table gives
  // them; the plain rules without a running level or for a level the table
  // does not name.
  static const LevelRules::Rules& CurrentLevelRules();

  // The game's record, then the flags of the run (pause, locks, endings,
  // mute, time trial, juggle count); the progress arrays and files stay out.
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;

  void OnInitialize() override;
  void OnUpdate(float dt) override;
  // The level's contact rules on the two names (second null: static
  // geometry): refuse the contact, or make it, perhaps one-way, with the
  // values a rule gives over the presets the caller wrote. Levels without
  // rules, and pairs no rule names, keep the presets.
  bool OnContact(Vantrel::GameObject* first, Vantrel::GameObject* second, float* restitution,
                 float* friction) override;

  // Writes the level file, unlocks the player, asks for test chamber `next`
  // (99: the level select; a number that is neither asks for nothing) and
  // then records whether every level is completed and every photo collected.
  void FinishLevel(int nextLevel);
  // Clears both arrays, writes both files and re-arms the endings.
  void ResetProgress();
  // Reads both files into the arrays as they stand: a missing or short file
  // leaves what it does not supply as it was.
  void ReadProgress();
  // Writes one array to its file whole; nothing without a path. A write
  // that fails keeps the old file and says so on the report line, once until
  // a write of that file lands again.
  void WritePhotos();
  void WriteCompletedLevels();
  // Covers the screen with "loadScreen" and rebuilds the level at the next step.
  void RestartLevelBehindLoadScreen();
  // The pointer in units of a view centred on the origin (a camera at (0, 0)),
  // where the cursor sprite "mouseCursor" is drawn; false without a level, a
  // viewport or a mouse.
  bool GetPointerInView(Math::Point2D& out);
  // "mouseCursor" where the pointer is now touches an object of that name in
  // its own layer: the cursor's resting rectangle against the object's bounds
  // from the last step's collision stage. The cursor sprite reaches the
  // pointer only in its own update, after the level's, and its collision
  // results lag a step more: judged by them, a click just after a quick move
  // lands on the button the pointer came from, or on every button it swept
  // over.
  bool IsMouseCursorOver(const Core::String& name);
  // IsMouseCursorOver, and the left button went down this step.
  bool IsMouseCursorOverClicked(const Core::String& name);

  std::uint8_t level1TitlePending = 0;
  std::uint8_t paused = 0;
  std::uint8_t inputLocked = 0;
  std::uint8_t fireLocked = 0;
  std::int32_t levelCount = PlayLevelCount;
  std::int32_t photos[PlayLevelCount] = {};
  std::int32_t completedLevels[PlayLevelCount] = {};
  Core::String photosFile;
  Core::String levelsFile;
  // The opening cutscene's phase number and phase-entry flag (statics of the
  // opening's level class); null until OnInitialize.
  std::int32_t* openingStep = nullptr;
  std::uint8_t* openingStepEntry = nullptr;
  std::uint8_t allLevelsCompleted = 0;
  std::uint8_t endingShown = 0;
  std::uint8_t allPhotosCollected = 0;
  std::uint8_t altEndingShown = 0;
  std::uint8_t muted = 0;
  std::uint8_t timeTrialLevel = 0;
  std::int32_t juggleCounter = 0;

 private:
  // Folder and both paths from the documents folder; empty paths (and one
  // report line) when there is none.
  void BuildProgressPaths();
  void WriteProgress(const Core::String& path, const std::int32_t* values, bool& failing);
  auto RunFields();
  void ClearProgress();
  // Both endings can be reached again.
  void ClearEndingFlags();
  // Escape as the current level's rules have it.
  void HandleEscape(const LevelRules::Rules& rules);
  void TogglePauseMenu();
  void RequestEnding(const LevelRules::Rules& rules);

  // The last write of each file failed (and was reported).
  bool photosUnsaved = false;
  bool levelsUnsaved = false;
};
