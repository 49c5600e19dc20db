#pragma once

#include <cstdint>

#include "Core_String.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "MyGame_FindObject.h"
#include "MyGame_MyGame.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_Sound.h"
#include "Vantrel_Sprite.h"

// What the menu screens share: buttons are sprites whose animation 0 is the
// plain look and 1 the highlighted one, the pointer is over a button when the
// cursor sprite "mouseCursor", put where the pointer is now, touches it
// (bounding rectangles; MyGame::IsMouseCursorOver), and every object is
// looked up by name when it is used.
namespace MenuControls {

constexpr std::int32_t PlainLook = 0;
constexpr std::int32_t HighlightedLook = 1;

inline Vantrel::Sprite* FindSprite(const char* name) { return GameObjects::Find<Vantrel::Sprite>(name); }

inline void SetLook(Vantrel::Sprite* button, bool highlighted) {
  if (button) button->SetCurrentAnimationIndex(highlighted ? HighlightedLook : PlainLook, false);
}

inline bool IsHighlighted(const Vantrel::Sprite* button) {
  return button && button->GetCurrentAnimationIndex() == HighlightedLook;
}

// False without a cursor.
inline bool IsCursorOver(const Vantrel::GameObject* cursor, const char* name) {
  MyGame* game = MyGame::GetInstance();
  return cursor && game && game->IsMouseCursorOver(Core::String(name));
}

inline bool IsKeyTriggered(int key) {
  Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
  return keyboard && keyboard->IsTriggered(key);
}

inline bool IsKeyPressed(int key) {
  Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
  return keyboard && keyboard->IsPressed(key);
}

// The left button went down this step.
inline bool IsClickTriggered() {
  Input::Mouse* mouse = Input::Mouse::GetInstance();
  return mouse && mouse->IsTriggered(0);
}

inline void Show(const char* name, bool visible) {
  if (Vantrel::GameObject* object = GameObjects::Find<Vantrel::GameObject>(name)) object->SetVisible(visible);
}

inline void SetOpacity(const char* name, float opacity) {
  if (Vantrel::GameObject* object = GameObjects::Find<Vantrel::GameObject>(name)) object->SetOpacity(opacity);
}

inline void AddOpacity(const char* name, float amount) {
  if (Vantrel::GameObject* object = GameObjects::Find<Vantrel::GameObject>(name)) {
    object->SetOpacity(object->GetOpacity() + amount);
  }
}

inline bool IsVisible(const Vantrel::GameObject* object) { return object && object->GetVisible(); }

// The cover's opacity after the raise; a missing cover counts as opaque, so a
// fade-out still leaves the screen.
inline float RaiseCover(Vantrel::Sprite* cover, float amount) {
  if (!cover) return 1.0f;
  cover->SetOpacity(cover->GetOpacity() + amount);
  return cover->GetOpacity();
}

// A cutscene's fade-in from black: each step the cover lowers by CoverPerStep
// while the music rises by MusicPerStep up to MusicCeiling.
constexpr float CoverPerStep = 0.02f;
constexpr float MusicPerStep = 0.01f;
constexpr float MusicCeiling = 0.7f;

// One step of a fade-in from black: false once the cover is clear (it is
// hidden then) or missing, as there is nothing left to fade.
inline bool LowerCover(Vantrel::Sprite* cover, float amount) {
  if (cover && cover->GetOpacity() > 0.0f) {
    cover->SetOpacity(cover->GetOpacity() - amount);
    return true;
  }
  if (cover) cover->SetVisible(false);
  return false;
}

inline void PlaySound(const char* name) {
  if (Vantrel::Sound* sound = GameObjects::Find<Vantrel::Sound>(name)) sound->Play(false);
}

}  // namespace MenuControls
