/*
 * Builds the GUI demo form in its constructor and hands a new one to a HUD. A click on the button
 * comes back to the form, which rewrites its own caption.
 */
#include "StandInDemoForm.h"

#include <string>

#include "Gui_Button.h"
#include "Gui_RadioButton.h"

namespace Scenes {

DemoForm::DemoForm() {
  SetName("DemoForm");
  SetText("GUI demo");
  SetPosition(536, 240);
  Core::SmartPtr<GUI::Button> button(ENGINE_NEW GUI::Button());
  button->SetName("DemoButton");
  button->SetControlSize(160, 32);
  button->SetPosition(40, 140);
  button->SetText("Press me");
  button->SetTextModulationColor(Math::Color(0.1f, 0.1f, 0.15f, 1.0f));
  button->AddHandler(GUI::Event::Click, this, &DemoForm::OnButtonClick);
  AddControl(button);
  // The names run from DemoRadio0 to DemoRadio2, at x 60, 110 and 160 on one row.
  for (int i = 0; i < 3; ++i) {
    Core::SmartPtr<GUI::RadioButton> radio(ENGINE_NEW GUI::RadioButton());
    radio->SetName(("DemoRadio" + std::to_string(i)).c_str());
    radio->SetPosition(60.0f + 50.0f * static_cast<float>(i), 70.0f);
    AddControl(radio);
  }
}

void DemoForm::OnButtonClick(GUI::Control*) {
  // Counted before the text is made, so the first press reads "Pressed 1 time" and the second
  // "Pressed 2 times".
  ++clicks;
  SetText(("Pressed " + std::to_string(clicks) + (clicks == 1 ? " time" : " times")).c_str());
}

void AddDemoForm(GUI::HUD& hud) { hud.AddForm(Core::SmartPtr<GUI::Control>(ENGINE_NEW DemoForm())); }

}  // namespace Scenes
