/*
 * Builds the form in one of two ways. Made normally, the constructor sets the looks, creates the
 * buttons from ButtonRows and wires "Start"; made while the HUD loads, it does nothing, and Load
 * finds the buttons in the restored children and wires "Start" afterwards. The same table serves
 * both ways, so the names given at creation are the ones searched for later.
 */
#include "MyGame_MyForm0_FORM.h"

#include "Gui_Graphics.h"
#include "Gui_HUD.h"
#include "Gui_SkinNames.h"
#include "Math_Color.h"
#include "MyGame_LevelRequests.h"
#include "MyGame_Resources.h"

CORE_REGISTER_CLASS(MyForm0, "MyForm0")

namespace {

using GameAssets::Resources;

const Math::Color White(1.0f, 1.0f, 1.0f, 1.0f);
// (2, 106, 254) and (129, 169, 232) of 255.
const Math::Color FormBlue(0.0078431f, 0.4156863f, 0.9960784f, 1.0f);
const Math::Color InactiveBlue(0.5058824f, 0.6627451f, 0.9098039f, 1.0f);

struct ButtonRow {
  const char* name;
  // With a button height of 48 the rows at 32, 102, 172 and 232 leave gaps of 22, 22 and 12.
  float y;
  GUI::Button* MyForm0::*field;
};

// Bottom to top in the form's client area, in the order they are made.
const ButtonRow ButtonRows[] = {
    {"Quit", 32.0f, &MyForm0::quitButton},
    {"Credits", 102.0f, &MyForm0::creditsButton},
    {"Instructions", 172.0f, &MyForm0::instructionsButton},
    {"Start", 232.0f, &MyForm0::startButton},
};

}  // namespace

MyForm0::MyForm0() {
  // The button pointers stay null on this path until Load has called FindButtons.
  if (GUI::HUD::IsInstanceLoading()) return;
  SetPosition(Math::Point2D(0.0f, 0.0f));
  SetControlSize(static_cast<float>(Resources::MyForm0Width), static_cast<float>(Resources::MyForm0Height));
  SetSkin(GUI::SkinNames::DefaultFormSkin);
  SetName("MyForm");
  SetFont(GUI::SkinNames::DefaultFont);
  SetText(Core::String());
  SetCloseButtonVisible(false);
  SetModulationColor(FormBlue);
  SetTextModulationColor(White);
  SetInactiveModulationColor(InactiveBlue);
  SetPicture(GUI::GetFormsDirectory() + Resources::MyForm0Picture);
  SetShowOnlyControls(false);
  SetCaptionHeight(32.0f);
  SetBottomBorderHeight(8.0f);
  SetLeftBorderWidth(8.0f);
  SetRightBorderWidth(8.0f);
  for (const ButtonRow& row : ButtonRows) this->*row.field = AddButton(row.name, row.y);
  SetVisible(true);
  SetEnabled(true);
  SetOpacity(1.0f);
  AddClickHandler(startButton);
}

GUI::Button* MyForm0::AddButton(const char* name, float y) {
  const Core::SmartPtr<GUI::Button> button(ENGINE_NEW GUI::Button());
  button->SetPosition(Math::Point2D(ButtonX, y));
  button->SetControlSize(ButtonWidth, ButtonHeight);
  button->SetSkin(GUI::SkinNames::DefaultButtonSkin);
  button->SetVisible(true);
  button->SetEnabled(true);
  // The button shows its skin, not a caption.
  button->SetText(Core::String());
  button->SetOpacity(1.0f);
  button->SetModulationColor(White);
  button->SetName(name);
  button->SetFont(GUI::SkinNames::DefaultFont);
  button->SetTextModulationColor(White);
  AddControl(button);
  // The plain pointer outlives the local smart pointer because the form, as parent, holds its own
  // reference since AddControl.
  return button.Get();
}

void MyForm0::Load(Core::File& file) {
  GUI::Form::Load(file);
  // Must follow the base Load, which brings the children back; before it there is nothing to find.
  FindButtons();
  if (startButton) AddClickHandler(startButton);
}

void MyForm0::FindButtons() {
  for (const ButtonRow& row : ButtonRows) {
    // The cast gives null both for a child that is absent and for one that is not a button, which
    // is why Load tests the pointer before wiring it.
    this->*row.field = dynamic_cast<GUI::Button*>(FindControl(Core::String(row.name)));
  }
}

void MyForm0::OnStartClick(GUI::Control*) { LevelRequests::StartLevel1(); }

void MyForm0::AddClickHandler(GUI::Control* control) {
  if (control) control->AddHandler(GUI::Event::Click, this, &MyForm0::OnStartClick);
}
