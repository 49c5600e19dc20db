#pragma once

#include <cstdint>

// The pause menu of the play levels: the panel "menu" and its four buttons
// in the HUD layer. The game's step hook opens and closes it on Escape and
// owns the paused flag; the level fades it in and, while the game is paused,
// runs the key and mouse handlers. Selection, flags and the buttons' looks
// persist while it is closed; reopening goes on from them.
//
// Buttons are numbered for the keyboard left to right: 1 "creditsToggle",
// 2 "returnToMain", 3 "levelSelect", 4 "restart".
class PauseMenu {
 public:
  static constexpr std::int32_t ButtonCount = 4;

  // Start values, and, when "menu" exists, the panel and buttons hidden,
  // transparent and placed, and the game unpaused.
  void SetUp();
  // An open menu gains opacity (unclamped, from wherever it stands) and
  // hides the hint; a closed one is transparent and shows "escToPause".
  void UpdateLook();
  // The first arrow key or Enter that went down this step.
  void UpdateKeys();
  // Hover and click over each button, in the order restart, creditsToggle,
  // returnToMain, levelSelect. A button that acts does not stop the later
  // ones; what it asks for happens at the next step's start.
  void UpdateMouse();

  std::int32_t selection = 1;
  // Some button showed highlighted at the end of the last mouse handler: only
  // then does Enter act.
  bool keysEnabled = false;
  // The arrow keys moved the selection last, so the selected button stays
  // highlighted without the mouse.
  bool keyboardSelecting = false;

 private:
  void FadeIn();
  void Act(std::int32_t button);
};
