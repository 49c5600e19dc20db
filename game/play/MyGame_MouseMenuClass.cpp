#include "MyGame_MouseMenuClass.h"

#include "Gui_HUD.h"
#include "Input_Mouse.h"
#include "MyGame_MyGame.h"
#include "MyGame_SavedFields.h"
#include "Vantrel_Level.h"
#include "Vantrel_Viewport.h"

CORE_REGISTER_CLASS(MouseMenuClass, "MouseMenuClass")

namespace {

constexpr std::int32_t RestingFrame = 0;
constexpr std::int32_t FirstClickFrame = 1;

const Vantrel::Level* CurrentLevel() {
  const MyGame* game = MyGame::GetInstance();
  return game ? game->GetCurrentLevel() : nullptr;
}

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

// Client pixels, origin at the bottom-left corner, to world units of a camera
// at the origin: the sprite's middle sits under the pointer. Without a level,
// a viewport or a mouse the cursor stays where it is.
void MouseMenuClass::FollowMouse() {
  const Vantrel::Level* level = CurrentLevel();
  const Vantrel::Viewport* viewport = level ? level->GetViewport(0) : nullptr;
  Input::Mouse* mouse = Input::Mouse::GetInstance();
  if (!viewport || !mouse) return;
  const Math::Point2D pointer = mouse->GetPosition();
  const float halfWidth = static_cast<float>(viewport->GetWidth()) * 0.5f;
  const float halfHeight = static_cast<float>(viewport->GetHeight()) * 0.5f;
  SetPosition(Math::Point2D(pointer.x - halfWidth, pointer.y - halfHeight));
}

// While the player is locked out (a completion fade, the intro's locked
// pages), the cursor shows only with the pause menu; the main menu always
// shows it and the credits screen never.
void MouseMenuClass::UpdateVisibility() {
  const MyGame* game = MyGame::GetInstance();
  const Vantrel::Level* level = CurrentLevel();
  const bool inMenu = level && level->GetName() == "Menu";
  const bool inCredits = level && level->GetName() == "MainCredits";
  if (game && game->inputLocked && !inMenu) {
    SetVisible(game->paused != 0);
  } else {
    SetVisible(!inCredits);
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
