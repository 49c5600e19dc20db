/*
 * Runs an in-game pause panel and its buttons through sprites looked up by name on each call, so a
 * missing button is skipped. SetUp puts everything into the closed start state. After that
 * UpdateLook follows the panel's visibility alone, while the key and mouse handlers share one
 * selection and both end in Act. The mouse handler also decides whether Enter works, so choosing
 * by keyboard depends on it running too.
 */
#include "MyGame_PauseMenu.h"

#include "Input_KeyTable.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "MyGame_FindObject.h"
#include "MyGame_MenuControls.h"
#include "MyGame_MyGame.h"
#include "MyGame_PauseButtons.h"
#include "Vantrel_Sprite.h"

using GameObjects::Find;

namespace {

namespace Key = Input::KeyCode;

using Button = GameAssets::PauseButton;
using GameAssets::PauseButtons;
using GameAssets::PausePanel;
// The arrow keys wrap at ButtonCount, so a table of another length would leave a button
// unreachable or a selection without a button.
static_assert(sizeof(PauseButtons) / sizeof(PauseButtons[0]) == PauseMenu::ButtonCount);
using MenuControls::HighlightedLook;
using MenuControls::IsClickTriggered;
using MenuControls::PlainLook;
// From 0, 1 / 0.05 = 20 steps bring the panel to full opacity.
constexpr float PanelFadePerStep = 0.05f;

void SetOpacity(Vantrel::Sprite* sprite, float opacity) {
  if (sprite) sprite->SetOpacity(opacity);
}

void AddOpacity(Vantrel::Sprite* sprite, float amount) {
  if (sprite) sprite->SetOpacity(sprite->GetOpacity() + amount);
}

bool IsTriggered(int key) {
  Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
  return keyboard && keyboard->IsTriggered(key);
}

// The game runs on for the rest of the step, unpaused: the click that chose
// the button must not reach the arm as a shot.
void LeaveFor(MyGame& game, const char* level) {
  game.paused = 0;
  game.fireLocked = 1;
  game.GoToLevel(Core::String(level));
}

}  // namespace

void PauseMenu::SetUp() {
  selection = 1;
  keysEnabled = false;
  keyboardSelecting = false;
  Vantrel::Sprite* menu = Find<Vantrel::Sprite>(PausePanel);
  if (!menu) return;
  menu->SetVisible(false);
  menu->SetLoop(false);
  menu->SetCurrentFrameIndex(0, false);
  menu->Pause();
  menu->SetOpacity(0.0f);
  for (const Button& button : PauseButtons) {
    Vantrel::Sprite* sprite = Find<Vantrel::Sprite>(button.sprite);
    if (!sprite) continue;
    sprite->SetVisible(false);
    sprite->SetOpacity(0.0f);
    sprite->SetPosition(button.x, button.y);
  }
  if (MyGame* game = MyGame::GetInstance()) game->paused = 0;
}

void PauseMenu::UpdateLook() {
  Vantrel::Sprite* menu = Find<Vantrel::Sprite>(PausePanel);
  if (!menu) return;
  if (menu->GetVisible()) {
    FadeIn();
    return;
  }
  // Zeroing in each closed step makes the next opening fade up from 0 instead of from the last
  // value reached.
  menu->SetOpacity(0.0f);
  for (const Button& button : PauseButtons) SetOpacity(Find<Vantrel::Sprite>(button.sprite), 0.0f);
  if (Vantrel::Sprite* hint = Find<Vantrel::Sprite>("escToPause")) hint->SetVisible(true);
}

void PauseMenu::FadeIn() {
  AddOpacity(Find<Vantrel::Sprite>(PausePanel), PanelFadePerStep);
  for (const Button& button : PauseButtons) AddOpacity(Find<Vantrel::Sprite>(button.sprite), PanelFadePerStep);
  if (Vantrel::Sprite* hint = Find<Vantrel::Sprite>("escToPause")) hint->SetVisible(false);
}

void PauseMenu::UpdateKeys() {
  // The selection wraps at both ends: Left from 1 gives 4, Right from 4 gives 1. Left wins when
  // both went down in the same step.
  if (IsTriggered(Key::Left)) {
    keyboardSelecting = true;
    selection = selection == 1 ? ButtonCount : selection - 1;
  } else if (IsTriggered(Key::Right)) {
    keyboardSelecting = true;
    selection = selection == ButtonCount ? 1 : selection + 1;
  } else if (IsTriggered(Key::Return) && keysEnabled) {
    Act(selection);
  }
}

void PauseMenu::UpdateMouse() {
  const Vantrel::Sprite* cursor = Find<Vantrel::Sprite>("mouseCursor");
  // Without the cursor sprite the looks stay as they are and keysEnabled keeps its last value,
  // which is false after SetUp.
  if (!cursor) return;
  MyGame* game = MyGame::GetInstance();
  bool anyHighlighted = false;
  for (const Button& button : PauseButtons) {
    Vantrel::Sprite* sprite = Find<Vantrel::Sprite>(button.sprite);
    if (!sprite) continue;
    const Core::String name(button.sprite);
    const bool hovered = game && game->IsMouseCursorOver(name);
    const bool keySelected = selection == button.number && sprite->GetVisible() && keyboardSelecting;
    if (hovered || keySelected) {
      // The mouse takes over from the arrows: with the flag clear, the button stays selected but
      // loses its highlight once the cursor leaves it.
      if (hovered) keyboardSelecting = false;
      selection = button.number;
      sprite->SetCurrentAnimationIndex(HighlightedLook, false);
      if (IsClickTriggered() && game && game->IsMouseCursorOverClicked(name)) Act(button.number);
    } else {
      sprite->SetCurrentAnimationIndex(PlainLook, false);
    }
    if (sprite->GetCurrentAnimationIndex() == HighlightedLook) anyHighlighted = true;
  }
  // With no button highlighted this turns false, so Enter cannot act on a selection the player
  // does not see.
  keysEnabled = anyHighlighted;
}

void PauseMenu::Act(std::int32_t button) {
  MyGame* game = MyGame::GetInstance();
  // Without a game no button acts, not even the panel's frame toggle, which makes no use of it.
  if (!game) return;
  switch (button) {
    case 1:
      if (Vantrel::Sprite* menu = Find<Vantrel::Sprite>(PausePanel)) {
        // Switches between frames 0 and 1; from any other frame it goes to 0.
        menu->SetCurrentFrameIndex(menu->GetCurrentFrameIndex() == 0 ? 1 : 0, false);
      }
      break;
    case 2:
      LeaveFor(*game, LevelNames::Menu);
      break;
    case 3:
      LeaveFor(*game, LevelNames::LevelSelect);
      break;
    case 4:
      game->RestartLevelBehindLoadScreen();
      break;
    default:
      break;
  }
}
