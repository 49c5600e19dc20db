#pragma once

#include <cstdint>

#include "Core_String.h"
#include "Vantrel_Level.h"

// The level-select screen, level "LevelSelect": thirteen buttons (the ten
// test levels, the tutorial, the reset of all progress and the way back to
// the menu), steered by mouse and arrow keys, and the player's progress as a
// tick and a photo per level, made from the templates "tick" and "photo" as
// the screen starts. It finds its objects by name every step; a missing
// one skips only its own action. Nothing here is saved.
//
// Entries: 1 .. 10 "level1" .. "level10", 11 "tutorial", 12 "btnRG",
// 13 "btnBack".
class LevelSelect : public Vantrel::Level {
  CORE_DECLARE_CLASS(LevelSelect)

 public:
  static constexpr std::int32_t ButtonCount = 13;
  static constexpr float FadeInPerStep = 0.01f;
  static constexpr float FadeOutPerStep = 0.02f;
  static constexpr float MusicPerStep = 0.01f;
  static constexpr float MusicCeiling = 0.7f;

  LevelSelect() = default;

  // The base record, then the own fields (MyGame_SavedFields.h).
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;
  void OnStart() override;
  void OnEnd() override {}
  void Update(float dt) override;

  // Reads both progress files over the game's arrays (a missing file leaves
  // its array as it was) and marks every level whose element is 1.
  void ShowProgressMarks();
  void UpdateButtons();
  void CheckClick();
  void HandleKeys();
  void FadeIn();
  void FadeOut(const Core::String& levelName);

  // The level to go to; empty while none is chosen.
  Core::String targetLevel;
  // The volume last given to "menuFX" by the fades.
  float musicVolume = 0.0f;
  std::uint8_t keyboardSelecting = 0;
  std::int32_t selection = 1;
  // Some button looked highlighted at the end of the last UpdateButtons.
  std::uint8_t anyHighlighted = 0;
  // The fade-out has begun: the buttons are made plain at every step's end.
  std::uint8_t leaving = 0;

 private:
  void Act(std::int32_t entry, bool clicked);
  void ResetProgress();
  // The fields its record carries after the level's.
  auto OwnFields();
};
