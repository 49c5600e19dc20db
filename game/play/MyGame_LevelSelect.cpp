/*
 * Runs the level select screen: it places a mark for each photo and completed level, then turns
 * mouse and key input into one chosen level name. UpdateButtons and HandleKeys share `selection`,
 * an entry counted from 1, and clicks and Enter both end in Act, which fills targetLevel. While
 * targetLevel is empty the screen may fade in; once it is set, FadeOut darkens the screen and
 * quietens the music step by step, then asks the game for the level. Resetting the progress is the
 * one choice that leaves targetLevel alone.
 */
#include "MyGame_LevelSelect.h"

#include "Input_KeyTable.h"
#include "MyGame_MenuControls.h"
#include "MyGame_MyGame.h"
#include "MyGame_SavedFields.h"
#include "MyGame_SoundFXClass.h"
#include "Vantrel_Layer.h"

CORE_REGISTER_CLASS(LevelSelect, "LevelSelect")

using namespace MenuControls;

namespace {

namespace Key = Input::KeyCode;

enum class Action { GoTo, GoToBehindLoadScreen, Reset, Back };

// A button by entry: where it leads, and the entry each arrow selects from it.
struct SelectButton {
  const char* name;
  Action action;
  // Null for the reset button, whose case in Act must therefore not read it.
  const char* level;
  std::int32_t up;
  std::int32_t down;
  std::int32_t left;
  std::int32_t right;
};

// The four moves are entries, not array indices: from "level5", Up leads to entry 1, "level1", and
// Down to entry 9, "level9".
const SelectButton SelectButtons[LevelSelect::ButtonCount] = {
    {"level1", Action::GoTo, LevelNames::Chambers[0], 12, 5, 11, 2},
    {"level2", Action::GoTo, LevelNames::Chambers[1], 12, 6, 1, 3},
    {"level3", Action::GoTo, LevelNames::Chambers[2], 12, 7, 2, 4},
    {"level4", Action::GoToBehindLoadScreen, LevelNames::Chambers[3], 12, 8, 3, 5},
    {"level5", Action::GoTo, LevelNames::Chambers[4], 1, 9, 4, 6},
    {"level6", Action::GoTo, LevelNames::Chambers[5], 2, 10, 5, 7},
    {"level7", Action::GoToBehindLoadScreen, LevelNames::Chambers[6], 3, 11, 6, 8},
    {"level8", Action::GoTo, LevelNames::Chambers[7], 4, 11, 7, 9},
    {"level9", Action::GoTo, LevelNames::Chambers[8], 5, 13, 8, 10},
    {"level10", Action::GoTo, LevelNames::Chambers[9], 6, 13, 9, 11},
    {"tutorial", Action::GoTo, LevelNames::Tutorial, 8, 13, 10, 1},
    {"btnRG", Action::Reset, nullptr, 10, 13, 11, 13},
    {"btnBack", Action::Back, LevelNames::Menu, 10, 1, 12, 1},
};

// The order in which a click asks which button it hit.
constexpr std::int32_t ClickOrder[LevelSelect::ButtonCount] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 12};

// Does not check its argument, so an entry that may be out of range has to pass IsEntry first.
const SelectButton& ButtonOf(std::int32_t entry) { return SelectButtons[entry - 1]; }
bool IsEntry(std::int32_t entry) { return entry >= 1 && entry <= LevelSelect::ButtonCount; }

// The marks stand in rows of four, one row to every four levels.
constexpr float MarkRowY[] = {165.0f, 19.0f, -125.0f};
constexpr float MarkColumnSpacing = 166.0f;
constexpr float PhotoMarkX = -342.0f;
// Ticks use the photos' column spacing, so a level's tick stands 104 to the right of its photo.
constexpr float TickMarkX = -238.0f;

// The index counts from 0, so the first level's marks are "photoCopy0" and "tickCopy0".
// ResetProgress builds the same names to find them again.
Core::String MarkName(const char* prefix, int index) { return Core::String(prefix) + Core::ToString(index); }

// A copy of the template, renamed and placed, in "layer1".
Vantrel::Sprite* AddMark(Vantrel::Layer* layer, const Vantrel::Sprite& source, const Core::String& name, int index,
                         float firstX) {
  const Core::SmartPtr<Vantrel::Sprite> mark(source.Clone());
  mark->SetName(name);
  const int row = index / 4;
  // Past the third row (never, with ten levels) the mark keeps the template's place.
  if (row < 3) {
    // Index 6, the seventh level, is row 1, column 2: its photo goes to x -342 + 2 * 166 = -10, y
    // 19.
    mark->SetPosition(firstX + MarkColumnSpacing * static_cast<float>(index % 4), MarkRowY[row]);
  }
  // The layer's reference keeps the mark once this handle goes.
  if (!layer || !layer->AddGameObject(mark.Get(), false, nullptr)) return nullptr;
  return mark.Get();
}

}  // namespace

void LevelSelect::OnStart() {
  ShowProgressMarks();
  SoundFXClass().CreateLevelSounds(0);
  if (Vantrel::Sound* music = GameObjects::Find<Vantrel::Sound>("menuFX")) {
    music->Play(false);
    music->SetLooping(true);
  }
  targetLevel = Core::String();
  musicVolume = 0.0f;
  // Entry 1 is selected but not lit until an arrow key or the mouse is used, so a first press of
  // Right already lands on entry 2.
  keyboardSelecting = 0;
  selection = 1;
  anyHighlighted = 0;
  leaving = 0;
}

void LevelSelect::ShowProgressMarks() {
  MyGame* game = MyGame::GetInstance();
  if (!game) return;
  game->ReadProgress();
  const Vantrel::Sprite* photo = FindSprite("photo");
  const Vantrel::Sprite* tick = FindSprite("tick");
  Vantrel::Layer* layer = GetLayer(1);
  // Stops at the smaller of the two counts. A missing template only drops its own kind of mark.
  for (int i = 0; i < game->levelCount && i < MyGame::PlayLevelCount; ++i) {
    if (game->photos[i] == 1 && photo) {
      if (Vantrel::Sprite* mark = AddMark(layer, *photo, MarkName("photoCopy", i), i, PhotoMarkX)) {
        // Frame k + 1 of the photo sheet is level k + 1's picture.
        mark->SetCurrentFrameIndex(i + 1, false);
        // A running animation would move on from this level's picture.
        mark->Pause();
      }
    }
    if (game->completedLevels[i] == 1 && tick) AddMark(layer, *tick, MarkName("tickCopy", i), i, TickMarkX);
  }
}

void LevelSelect::Update(float) {
  const Vantrel::Sprite* cover = FindSprite("fadeBlack");
  // Set in every step, so that a Level1Class started from here plays its entry sequence.
  if (MyGame* game = MyGame::GetInstance()) game->level1TitlePending = 1;
  // Buttons go before keys, because Enter relies on the anyHighlighted that UpdateButtons has just
  // worked out.
  UpdateButtons();
  HandleKeys();
  if (cover && cover->GetOpacity() > 0.0f && targetLevel.empty()) FadeIn();
  if (!targetLevel.empty()) FadeOut(targetLevel);
  // Has to come last: it puts out highlights that UpdateButtons lit earlier in this same step.
  if (leaving) {
    for (const SelectButton& button : SelectButtons) SetLook(FindSprite(button.name), false);
  }
}

void LevelSelect::UpdateButtons() {
  const Vantrel::Sprite* cursor = FindSprite("mouseCursor");
  if (!cursor) return;
  for (std::int32_t entry = 1; entry <= ButtonCount; ++entry) {
    const SelectButton& button = ButtonOf(entry);
    Vantrel::Sprite* sprite = FindSprite(button.name);
    if (!sprite) continue;
    const bool over = IsCursorOver(cursor, button.name);
    // Once a level is chosen, only the mouse highlights.
    if (over || (selection == entry && targetLevel.empty() && keyboardSelecting)) {
      // The mouse takes over from the keys. When it moves off, the button goes dark but stays
      // selected, so the next arrow starts from there.
      if (over) keyboardSelecting = 0;
      selection = entry;
      SetLook(sprite, true);
      CheckClick();
    } else {
      SetLook(sprite, false);
    }
  }
  anyHighlighted = 0;
  for (const SelectButton& button : SelectButtons) {
    if (IsHighlighted(FindSprite(button.name))) anyHighlighted = 1;
  }
}

// The highlighted button only prompts the check; what acts is the first button in ClickOrder that
// the cursor hit. If several were hit, the earlier one wins, and "btnBack" is asked before
// "btnRG".
void LevelSelect::CheckClick() {
  if (!IsClickTriggered()) return;
  MyGame* game = MyGame::GetInstance();
  if (!game) return;
  for (std::int32_t entry : ClickOrder) {
    if (game->IsMouseCursorOverClicked(ButtonOf(entry).name)) {
      Act(entry, true);
      return;
    }
  }
}

// One arrow counts per step, in the order up, down, left, right, and it makes Enter wait. The new
// selection lights up in the next step's UpdateButtons. A selection outside the table moves
// nowhere and starts nothing.
void LevelSelect::HandleKeys() {
  const SelectButton* from = IsEntry(selection) ? &ButtonOf(selection) : nullptr;
  const struct {
    int key;
    std::int32_t SelectButton::*move;
  } arrows[] = {{Key::Up, &SelectButton::up},
                {Key::Down, &SelectButton::down},
                {Key::Left, &SelectButton::left},
                {Key::Right, &SelectButton::right}};
  for (const auto& arrow : arrows) {
    if (!IsKeyTriggered(arrow.key)) continue;
    keyboardSelecting = 1;
    if (from) selection = from->*arrow.move;
    return;
  }
  if (IsKeyTriggered(Key::Return) && anyHighlighted && from) Act(selection, false);
}

// A click on "level4" or "level7" covers the screen at once, and "btnBack"
// clicked unpauses the game; Enter does neither (the fade-out unpauses).
void LevelSelect::Act(std::int32_t entry, bool clicked) {
  const SelectButton& button = ButtonOf(entry);
  switch (button.action) {
    case Action::GoToBehindLoadScreen:
      if (clicked) Show("loadScreen", true);
      targetLevel = button.level;
      break;
    case Action::Back:
      // Only CheckClick passes `clicked` as true, and it has already found the game.
      if (clicked) MyGame::GetInstance()->paused = 0;
      targetLevel = button.level;
      break;
    case Action::Reset:
      ResetProgress();
      break;
    case Action::GoTo:
      targetLevel = button.level;
      break;
  }
}

// The screen stays; every mark leaves its layer at the end of this step.
void LevelSelect::ResetProgress() {
  MyGame* game = MyGame::GetInstance();
  game->ResetProgress();
  for (int i = 0; i < game->levelCount; ++i) {
    for (const char* prefix : {"photoCopy", "tickCopy"}) {
      const Core::String name = MarkName(prefix, i);
      // A level without a photo or tick has no such object and is passed over.
      if (auto* mark = GameObjects::Find<Vantrel::GameObject>(name.c_str())) mark->Destroy();
    }
  }
}

void LevelSelect::FadeIn() {
  Vantrel::Sprite* cover = FindSprite("fadeBlack");
  if (cover) cover->SetOpacity(cover->GetOpacity() - FadeInPerStep);
  Vantrel::Sound* music = GameObjects::Find<Vantrel::Sound>("menuFX");
  if (music && music->GetVolume() < MusicCeiling) {
    // FadeOut counts the same musicVolume down again, so a level chosen in the middle of the
    // fade-in continues from the loudness reached.
    musicVolume += MusicPerStep;
    music->SetVolume(musicVolume);
  }
}

// The change waits for both the opaque cover and the silent music.
void LevelSelect::FadeOut(const Core::String& levelName) {
  leaving = 1;
  const float opacity = RaiseCover(FindSprite("fadeBlack"), FadeOutPerStep);
  Vantrel::Sound* music = GameObjects::Find<Vantrel::Sound>("menuFX");
  if (music && musicVolume > 0.0f) {
    musicVolume -= MusicPerStep;
    music->SetVolume(musicVolume);
  }
  if (opacity < 1.0f || musicVolume > 0.0f) return;
  Show("loadScreen", true);
  MyGame* game = MyGame::GetInstance();
  game->paused = 0;
  game->GoToLevel(levelName);
}

// std::tie gives references to the members, so values can be read and assigned through the list.
// Changing its order or types changes the record. As the return type is deduced, this definition
// must stand above the code that uses it.
auto LevelSelect::OwnFields() {
  return std::tie(targetLevel, musicVolume, keyboardSelecting, selection, anyHighlighted, leaving);
}

MYGAME_SAVED_FIELDS(LevelSelect, Vantrel::Level)
