#include "MyGame_MouseMenuClass.h"

#include "Gui_HUD.h"
#include "Input_Mouse.h"
#include "MyGame_MyGame.h"
#include "MyGame_SavedFields.h"

CORE_REGISTER_CLASS(MouseMenuClass, "MouseMenuClass")

namespace {

constexpr std::int32_t RestingFrame = 0;
constexpr std::int32_t FirstClickFrame = 1;

}  // namespace

MouseMenuClass* MouseMenuClass::MouseMenuClassFromAnimations(const AnimationList& animations) {
  return ENGINE_NEW MouseMenuClass(animations);
}

MouseMenuClass* MouseMenuClass::Clone() const { return ENGINE_NEW MouseMenuClass(*this); }

void MouseMenuClass::OnStart() {
  clicked = 0;
  SetVisible(false);
}

void MouseMenuClass::OnUpdate(float) {
  if (GUI::HUD* hud = GUI::HUD::GetInstance()) hud->ShowCursor(false);
  FollowMouse();
  UpdateVisibility();
  UpdateClickAnimation();
}

// The sprite's middle sits under the pointer. Without a level, a viewport or
// a mouse the cursor stays where it is.
void MouseMenuClass::FollowMouse() {
  MyGame* game = MyGame::GetInstance();
  Math::Point2D pointer;
  if (game && game->GetPointerInView(pointer)) SetPosition(pointer);
}

// While the player is locked out (a completion fade, the intro's locked
// pages), the cursor shows only with the pause menu, except where the
// level's rules show it always (the main menu); otherwise it shows, except
// where they hide it (the credits screen).
void MouseMenuClass::UpdateVisibility() {
  const MyGame* game = MyGame::GetInstance();
  const LevelRules::Cursor cursor = MyGame::CurrentLevelRules().cursor;
  if (game && game->inputLocked && cursor != LevelRules::Cursor::Always) {
    SetVisible(game->paused != 0);
  } else {
    SetVisible(cursor != LevelRules::Cursor::Never);
  }
}

void MouseMenuClass::UpdateClickAnimation() {
  Input::Mouse* mouse = Input::Mouse::GetInstance();
  if (mouse && mouse->IsTriggered(0)) {
    SetCurrentFrameIndex(FirstClickFrame, false);
    SetPlaying(true);
    clicked = 1;
    return;
  }
  if (GetCurrentFrameIndex() != RestingFrame) return;
  if (clicked == 0) {
    SetCurrentFrameIndex(RestingFrame, false);
    Pause();
  } else {
    clicked = 0;
  }
}

auto MouseMenuClass::OwnFields() { return std::tie(clicked); }

MYGAME_SAVED_FIELDS(MouseMenuClass, Vantrel::Sprite)
