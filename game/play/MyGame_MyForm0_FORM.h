#pragma once

#include "Core_File.h"
#include "Gui_Button.h"
#include "Gui_Control.h"
#include "Gui_Form.h"

// The game's one GUI form, "MyForm": a picture and four stacked buttons,
// "Quit", "Credits", "Instructions" and "Start", of which only "Start" does
// something (it starts "Level_1"). Nothing in the game shows it; the class
// registry makes it by the name "MyForm0", as when a saved HUD is read back.
// Built while the HUD loads, it stays bare: its settings and children come
// from the record, and Load wires "Start" again, since handlers are not saved.
class MyForm0 : public GUI::Form {
  CORE_DECLARE_CLASS(MyForm0)

 public:
  static constexpr float ButtonWidth = 260.0f;
  static constexpr float ButtonHeight = 48.0f;
  static constexpr float ButtonX = 20.0f;

  MyForm0();

  // The form's record, then the buttons found again among its direct
  // children by name ("Quit", "Credits", "Instructions", "Start"); a child of
  // another class counts as absent. "Start" is wired when it is found.
  void Load(Core::File& file) override;

  void OnStartClick(GUI::Control* sender);
  // One handler per object and method: wiring twice keeps one.
  void AddClickHandler(GUI::Control* control);

  // Also held, counted, as children of the form.
  GUI::Button* quitButton = nullptr;
  GUI::Button* creditsButton = nullptr;
  GUI::Button* instructionsButton = nullptr;
  GUI::Button* startButton = nullptr;

 private:
  GUI::Button* AddButton(const char* name, float y);
  void FindButtons();
};
