#pragma once

#include "Gui_Form.h"
#include "Gui_HUD.h"

namespace Scenes {

// A form to try the GUI on: it drags by its
// caption, closes by its close button, counts the presses of its button in
// its caption and holds a group of three radio buttons. It lies clear of the
// window's centre and of the pixels the stand-in's display tests read.
class DemoForm : public GUI::Form {
 public:
  DemoForm();
  void OnButtonClick(GUI::Control* sender);

 private:
  int clicks = 0;
};

void AddDemoForm(GUI::HUD& hud);

}  // namespace Scenes
