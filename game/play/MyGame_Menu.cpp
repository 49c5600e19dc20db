/*
 * Drives the main menu from one Update per step: the fades first, then the buttons under the
 * mouse, the keys, and last the quit prompt. A click sets one of the chosen flags, which makes
 * Update fade out in the following steps; Enter instead sets keyConfirmed, and HandleKeys runs the
 * fade itself. Mouse and keyboard share selection, while keyboardSelecting tells which of them
 * moved it last. OnStart clears all this state, so it must run before the first step.
 */
#include "MyGame_Menu.h"

#include "Engine_Application.h"
#include "Input_KeyTable.h"
#include "MyGame_MenuControls.h"
#include "MyGame_MyGame.h"
#include "MyGame_SavedFields.h"
#include "MyGame_SoundFXClass.h"

CORE_REGISTER_CLASS(Menu, "Menu")

using namespace MenuControls;

namespace {

namespace Key = Input::KeyCode;

// The four buttons have to stay numbered 1 to 4 without a gap, because HandleKeys moves between
// them by adding or subtracting 1. The prompt's answers lie outside that ring.
constexpr std::int32_t NoEntry = 0;
constexpr std::int32_t StartEntry = 1;
constexpr std::int32_t LevelSelectEntry = 2;
constexpr std::int32_t CreditsEntry = 3;
constexpr std::int32_t ExitEntry = 4;
constexpr std::int32_t YesEntry = 5;
constexpr std::int32_t NoAnswerEntry = 6;

using Flag = std::uint8_t Menu::*;

// A button, its entry, its hover-sound flag and the chosen destinations that
// freeze it: once a destination is clicked only its own button highlights.
struct MenuButton {
  const char* name;
  std::int32_t entry;
  Flag sounded;
  // Unused places hold a null member pointer, which UpdateButtons tests before it reads the flag.
  Flag blockedBy[3];
};

// In the order the buttons are looked at.
const MenuButton MenuButtons[] = {
    {"start", StartEntry, &Menu::startSounded, {&Menu::levelSelectChosen, &Menu::creditsChosen, nullptr}},
    {"exit", ExitEntry, &Menu::exitSounded, {&Menu::startChosen, &Menu::levelSelectChosen, &Menu::creditsChosen}},
    {"creditsMain", CreditsEntry, &Menu::creditsSounded, {&Menu::startChosen, &Menu::levelSelectChosen, nullptr}},
    {"levelSelect", LevelSelectEntry, &Menu::levelSelectSounded, {&Menu::startChosen, &Menu::creditsChosen, nullptr}},
};

// Where each entry leads by the keyboard; null for the prompt's "exit".
const char* Destination(std::int32_t entry) {
  switch (entry) {
    case StartEntry:
      return LevelNames::Tutorial;
    case LevelSelectEntry:
      return LevelNames::LevelSelect;
    case CreditsEntry:
      return LevelNames::Credits;
    // The "exit" entry ends up here, and the null tells HandleKeys to open the prompt instead of
    // fading out.
    default:
      return nullptr;
  }
}

// The prompt has no flag of its own: the sprite's visibility is the state, so hiding "quitprompt"
// closes it.
bool IsPromptOpen() { return IsVisible(FindSprite("quitprompt")); }

}  // namespace

void Menu::OnStart() {
  musicStep = MusicPerStep;
  startChosen = levelSelectChosen = creditsChosen = 0;
  keyConfirmed = keyboardSelecting = anyHighlighted = 0;
  SoundFXClass().CreateLevelSounds(0);
  Vantrel::Sound* music = GameObjects::Find<Vantrel::Sound>("menuFX");
  SoundFXClass().CreateMenuSounds();
  if (music) {
    music->Play(false);
    music->SetLooping(true);
  }
  for (const char* name : {"clickFX", "overFX"}) {
    if (SoundFXClass* sound = GameObjects::Find<SoundFXClass>(name)) {
      sound->SetLooping(false);
      sound->Pause();
    }
  }
  startSounded = levelSelectSounded = exitSounded = creditsSounded = 0;
  selection = NoEntry;
}

void Menu::Update(float) {
  const Vantrel::Sprite* cover = FindSprite("fadeBlack");
  if (cover && cover->GetOpacity() > 0.0f && !levelSelectChosen) FadeIn();
  if (levelSelectChosen) {
    FadeOut(LevelNames::LevelSelect);
  } else if (startChosen) {
    FadeOut(LevelNames::Tutorial);
  } else if (creditsChosen) {
    FadeOut(LevelNames::Credits);
  }
  if (MyGame* game = MyGame::GetInstance()) game->level1TitlePending = 1;
  // Runs before anyHighlighted is worked out again below, so Enter in HandleKeys is judged by the
  // looks at the end of the previous step. While the prompt is open the buttons behind it are left
  // alone.
  if (FindSprite("mouseCursor") && !IsPromptOpen()) UpdateButtons();
  HandleKeys();
  anyHighlighted = 0;
  for (const MenuButton& button : MenuButtons) {
    if (IsHighlighted(FindSprite(button.name))) anyHighlighted = 1;
  }
  if (IsPromptOpen()) UpdateQuitPrompt();
}

void Menu::FadeIn() {
  Vantrel::Sprite* cover = FindSprite("fadeBlack");
  if (cover) cover->SetOpacity(cover->GetOpacity() - FadeInPerStep);
  SoundFXClass* music = GameObjects::Find<SoundFXClass>("menuFX");
  if (music && music->GetVolume() < MusicCeiling) music->SetVolume(music->GetVolume() + musicStep);
}

void Menu::FadeOut(const Core::String& levelName) {
  const float opacity = RaiseCover(FindSprite("fadeBlack"), FadeOutPerStep);
  if (Vantrel::Sound* music = GameObjects::Find<Vantrel::Sound>("menuFX")) {
    music->SetVolume(music->GetVolume() - 2.0f * musicStep);
  }
  // From a clear cover, steps of 0.02 take about 50 steps to get here. The loading picture goes up
  // before the level change is asked for.
  if (opacity < 1.0f) return;
  Show("loadScreen", true);
  if (MyGame* game = MyGame::GetInstance()) game->GoToLevel(levelName);
}

void Menu::UpdateButtons() {
  const Vantrel::Sprite* cursor = FindSprite("mouseCursor");
  Vantrel::Sound* hoverSound = GameObjects::Find<Vantrel::Sound>("overFX");
  for (const MenuButton& button : MenuButtons) {
    Vantrel::Sprite* sprite = FindSprite(button.name);
    if (!sprite) continue;
    const bool over = IsCursorOver(cursor, button.name);
    if (!over && !(selection == button.entry && keyboardSelecting)) {
      SetLook(sprite, false);
      this->*button.sounded = 0;
      continue;
    }
    // The mouse takes over for the rest of this pass. If the arrows had lit "start" and the
    // pointer is on "exit", "start" was already lit earlier in the loop and turns plain only in
    // the next step.
    if (over) keyboardSelecting = 0;
    bool blocked = false;
    // With startChosen set, for example, the other three buttons are blocked but "start" is not,
    // as it does not list its own flag. A blocked button under the pointer keeps the look it has.
    for (Flag flag : button.blockedBy) blocked = blocked || (flag && this->*flag);
    if (!blocked) {
      SetLook(sprite, true);
      if (hoverSound && !(this->*button.sounded)) hoverSound->Play(false);
      this->*button.sounded = 1;
      CheckClick();
    }
    // Set after CheckClick, so the selection is this button's even when the click has just run the
    // prompt and changed it.
    selection = button.entry;
  }
}

void Menu::CheckClick() {
  if (!IsClickTriggered()) return;
  MyGame* game = MyGame::GetInstance();
  if (!game) return;
  // Asks for each button in turn instead of taking the caller's, since the caller's may be lit by
  // the arrows while the pointer is elsewhere. A click beside all four returns without a sound.
  if (game->IsMouseCursorOverClicked("start")) {
    startChosen = 1;
  } else if (game->IsMouseCursorOverClicked("exit")) {
    UpdateQuitPrompt();
  } else if (game->IsMouseCursorOverClicked("levelSelect")) {
    levelSelectChosen = 1;
  } else if (game->IsMouseCursorOverClicked("creditsMain")) {
    creditsChosen = 1;
  } else {
    return;
  }
  PlaySound("clickFX");
}

void Menu::HandleKeys() {
  if (IsPromptOpen()) {
    // Right counts while held, Left only as it goes down.
    if (IsKeyPressed(Key::Right)) {
      keyboardSelecting = 1;
      selection = NoAnswerEntry;
    } else if (IsKeyTriggered(Key::Left)) {
      keyboardSelecting = 1;
      selection = YesEntry;
    }
    return;
  }
  if (IsKeyTriggered(Key::Up) && !keyConfirmed) {
    keyboardSelecting = 1;
    // Wraps around the ring: 1 goes to 4, 3 goes to 2, and with nothing selected Up starts at the
    // bottom, as Down starts at the top.
    selection = (selection == NoEntry || selection == StartEntry) ? ExitEntry : selection - 1;
  } else if (IsKeyTriggered(Key::Down) && !keyConfirmed) {
    keyboardSelecting = 1;
    selection = (selection == NoEntry || selection == ExitEntry) ? StartEntry : selection + 1;
  } else if ((IsKeyTriggered(Key::Return) || keyConfirmed) && anyHighlighted) {
    if (const char* level = Destination(selection)) {
      // FadeOut moves only one step per call, so keyConfirmed brings control back here in each
      // later step without the key. It also shuts off the arrows, which keeps the destination from
      // changing under way.
      FadeOut(level);
      keyConfirmed = 1;
    } else if (selection == ExitEntry) {
      // Update goes on to UpdateQuitPrompt in this same step, with Return still triggered. The
      // selection is "exit" then, so the keyboard picks neither answer yet.
      Show("quitprompt", true);
    }
  }
}

void Menu::UpdateQuitPrompt() {
  const Vantrel::Sprite* cursor = FindSprite("mouseCursor");
  Vantrel::Sprite* yes = FindSprite("yesBN");
  Vantrel::Sprite* no = FindSprite("noBN");
  SetLook(FindSprite("exit"), false);
  Show("quitprompt", true);
  if (yes) yes->SetVisible(true);
  if (no) no->SetVisible(true);
  const bool answered = IsClickTriggered() || IsKeyTriggered(Key::Return);

  if (yes) {
    if (IsAnswerChosen(cursor, "yesBN", YesEntry)) {
      SetLook(yes, true);
      SetLook(no, false);
      selection = YesEntry;
      // The pass finishes; the game then shuts down in its usual order.
      if (answered) Engine::Application::Exit();
    } else {
      SetLook(yes, false);
    }
  }
  if (no) {
    if (IsAnswerChosen(cursor, "noBN", NoAnswerEntry)) {
      SetLook(yes, false);
      SetLook(no, true);
      selection = NoAnswerEntry;
      if (answered) {
        Show("quitprompt", false);
        if (yes) yes->SetVisible(false);
        no->SetVisible(false);
        // Matches no button, so none lights up by the keyboard until an arrow is used again.
        selection = NoEntry;
      }
    } else {
      SetLook(no, false);
    }
  }
}

// The pointer over the answer takes over from the keyboard.
bool Menu::IsAnswerChosen(const Vantrel::Sprite* cursor, const char* name, std::int32_t entry) {
  if (IsCursorOver(cursor, name)) {
    keyboardSelecting = 0;
    return true;
  }
  return selection == entry && keyboardSelecting;
}

auto Menu::OwnFields() {
  return std::tie(startChosen, levelSelectChosen, musicStep, startSounded, levelSelectSounded, exitSounded,
                  creditsSounded, creditsChosen, selection, keyConfirmed, keyboardSelecting, anyHighlighted);
}

MYGAME_SAVED_FIELDS(Menu, Vantrel::Level)
