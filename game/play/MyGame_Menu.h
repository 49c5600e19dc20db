#pragma once

#include <cstdint>

#include "Core_String.h"
#include "Vantrel_Level.h"
#include "Vantrel_Sprite.h"

// The main menu, level "Menu". It fades in from black with the menu music,
// highlights its four buttons under the mouse or the keyboard selection
// (with the hover sound once per highlight), fades out to "Intro",
// "LevelSelect" or "MainCredits", and runs the quit prompt whose "yesBN"
// ends the program. It owns no objects: it finds them by name every step,
// and a missing one skips only its own action.
//
// Entries: 0 none, 1 "start", 2 "levelSelect", 3 "creditsMain", 4 "exit",
// 5 "yesBN", 6 "noBN". Nothing here is saved: the level's record is the
// framework's.
class Menu : public Vantrel::Level {
  CORE_DECLARE_CLASS(Menu)

 public:
  static constexpr float MusicPerStep = 0.01f;
  static constexpr float FadeInPerStep = 0.01f;
  static constexpr float FadeOutPerStep = 0.02f;
  static constexpr float MusicCeiling = 0.7f;

  Menu() = default;

  // The base record, then the own fields (MyGame_SavedFields.h).
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;
  void OnStart() override;
  void OnEnd() override {}
  void Update(float dt) override;

  void FadeIn();
  void FadeOut(const Core::String& levelName);
  void UpdateButtons();
  // Only while some button is highlighted and unblocked.
  void CheckClick();
  void HandleKeys();
  // Opens the prompt (when it is not open) and answers it.
  void UpdateQuitPrompt();

  std::uint8_t startChosen = 0;
  std::uint8_t levelSelectChosen = 0;
  // The music's rise each step of the fade-in (twice that in the fade-out).
  float musicStep = MusicPerStep;
  std::uint8_t startSounded = 0;
  std::uint8_t levelSelectSounded = 0;
  std::uint8_t exitSounded = 0;
  std::uint8_t creditsSounded = 0;
  std::uint8_t creditsChosen = 0;
  std::int32_t selection = 0;
  // Enter chose a destination: the keyboard fade-out runs, and goes on to
  // whatever entry is selected in each step.
  std::uint8_t keyConfirmed = 0;
  // The arrows moved the selection last, so its entry counts as highlighted
  // without the mouse.
  std::uint8_t keyboardSelecting = 0;
  // One of the four buttons looked highlighted at the end of the last
  // Update: Enter acts only then.
  std::uint8_t anyHighlighted = 0;

 private:
  // Under the pointer, or selected by the arrows.
  bool IsAnswerChosen(const Vantrel::Sprite* cursor, const char* name, std::int32_t entry);
  // The fields its record carries after the level's.
  auto OwnFields();
};
