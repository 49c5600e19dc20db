/*
 * Checks the form class MyForm0 as made by name and as read back from a saved HUD. The tests
 * compare its layout and button fields with a table, call the buttons' click methods directly, and
 * watch which level is requested. The round trips save the HUD to memory, reset it and load the
 * bytes again, which shows that the form finds its buttons by name and wires "Start" for itself. A
 * form pointer taken from the HUD belongs to that load and must be fetched again after the next
 * reset.
 */
#include "MyGame_MyForm0_FORM.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Core_File.h"
#include "Core_Object.h"
#include "Gui_Graphics.h"
#include "Gui_HUD.h"
#include "MenuScreenTestSupport.h"

namespace MyGameTest {
namespace {

struct ButtonPlace {
  const char* name;
  float y;
};
// The order counts: the layout test reads its list of fields in step with this table and takes
// index 3 for "Start". At 48 high, the buttons leave gaps of 22, 22 and 12: the first ends at 80
// and the next begins at 102.
const ButtonPlace Buttons[] = {{"Quit", 32.0f}, {"Credits", 102.0f}, {"Instructions", 172.0f}, {"Start", 232.0f}};

// Gives an empty pointer if the object made is not a MyForm0. The second smart pointer takes its
// own hold on the same object, so the form outlives the first.
Core::SmartPtr<MyForm0> MakeByName() {
  Core::SmartPtr<Core::Object> made(Core::CreateObjectByName("MyForm0"));
  return Core::SmartPtr<MyForm0>(dynamic_cast<MyForm0*>(made.Get()));
}

std::vector<std::uint8_t> SaveHud(GUI::HUD& hud) {
  Core::MemoryFile file;
  hud.Save(file);
  return file.GetBuffer().bytes;
}

void LoadHud(GUI::HUD& hud, const std::vector<std::uint8_t>& bytes) {
  Core::MemoryFile in(bytes.data(), static_cast<int>(bytes.size()));
  hud.Load(in);
  // A failed assertion leaves only this helper, not the test, so callers still check the form they
  // get.
  ASSERT_FALSE(in.HasFailed());
}

class MyForm0Test : public MenuScreenTest {
 protected:
  void SetUp() override {
    MenuScreenTest::SetUp();
    Boot();
  }
  static GUI::HUD& Hud() { return *GUI::HUD::GetInstance(); }
  static int StartHandlers(const GUI::Control& form) {
    const GUI::Control* start = form.FindControl("Start");
    // -1 tells an absent "Start" from one that is there with no handler, which gives 0.
    return start ? start->GetHandlerCount(GUI::Event::Click) : -1;
  }
};

TEST_F(MyForm0Test, MadeByNameItIsTheFormWithFourStackedButtons) {
  const Core::SmartPtr<MyForm0> form = MakeByName();
  ASSERT_TRUE(form);
  EXPECT_STREQ(form->GetClassName(), "MyForm0");
  EXPECT_EQ(form->GetName(), "MyForm");
  EXPECT_EQ(form->GetPosition().x, 0.0f);
  EXPECT_EQ(form->GetPosition().y, 0.0f);
  EXPECT_EQ(form->GetWidth(), 316.0f);
  EXPECT_EQ(form->GetHeight(), 340.0f);
  EXPECT_FALSE(form->GetCloseButtonVisible());
  EXPECT_TRUE(form->GetOwnVisible());
  EXPECT_EQ(form->GetCaptionHeight(), 32.0f);
  EXPECT_EQ(form->GetPicture(), GUI::GetFormsDirectory() + "\\MyForm0\\MyForm0.png");
  EXPECT_FLOAT_EQ(form->GetModulationColor().b, 254.0f / 255.0f);
  EXPECT_FLOAT_EQ(form->GetInactiveModulationColor().r, 129.0f / 255.0f);
  GUI::Button* const fields[] = {form->quitButton, form->creditsButton, form->instructionsButton, form->startButton};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(Buttons[k].name);
    const GUI::Control* button = form->FindControl(Buttons[k].name);
    ASSERT_NE(button, nullptr);
    // The field and the lookup by name must give the very same object, not just two alike.
    EXPECT_EQ(button, fields[k]);
    EXPECT_EQ(button->GetPosition().x, 20.0f);
    EXPECT_EQ(button->GetPosition().y, Buttons[k].y);
    EXPECT_EQ(button->GetWidth(), 260.0f);
    EXPECT_EQ(button->GetHeight(), 48.0f);
    EXPECT_EQ(button->GetText(), "");
    EXPECT_EQ(button->GetHandlerCount(GUI::Event::Click), k == 3 ? 1 : 0);
  }
}

// Only "Start" does something: it asks for "Level_1".
TEST_F(MyForm0Test, StartAsksForTheFirstLevelAndTheOthersDoNothing) {
  const Core::SmartPtr<MyForm0> form = MakeByName();
  for (GUI::Button* button : {form->quitButton, form->creditsButton, form->instructionsButton}) {
    // The click method is called directly, so the form needs no place in the HUD and no pointer
    // over it.
    button->OnClick();
    EXPECT_TRUE(Requested().empty()) << button->GetName().c_str();
  }
  form->startButton->OnClick();
  EXPECT_EQ(Requested(), "Level_1");
  // The click only records the request; the level itself changes in the passes that follow.
  harness->RunPasses(2);
  EXPECT_EQ(LevelName(), "Level_1");
}

// Handlers are not saved: the form read back wires "Start" itself, once,
// and saves to the same bytes, read into a fresh HUD twice over.
TEST_F(MyForm0Test, ASavedHudReadsBackWithOneStartHandler) {
  // The temporary pointer lives to the end of this statement, long enough for the HUD's own
  // pointer to take hold of the form.
  Hud().AddForm(Core::SmartPtr<GUI::Control>(MakeByName().Get()));
  const std::vector<std::uint8_t> saved = SaveHud(Hud());
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Hud().Reset();
    LoadHud(Hud(), saved);
    ASSERT_EQ(Hud().GetFormCount(), 1);
    auto* form = dynamic_cast<MyForm0*>(Hud().GetForm(0));
    ASSERT_NE(form, nullptr);
    // A newly made form is the yardstick: buttons built by the constructor and then read from the
    // record too would make the count larger.
    EXPECT_EQ(form->GetControlsCount(), MakeByName()->GetControlsCount());
    EXPECT_EQ(form->startButton, form->FindControl("Start"));
    EXPECT_EQ(form->quitButton, form->FindControl("Quit"));
    EXPECT_EQ(StartHandlers(*form), 1);
    // Wiring again keeps one handler per object and method.
    form->AddClickHandler(form->startButton);
    EXPECT_EQ(StartHandlers(*form), 1);
    // Equal bytes after the extra wiring show that handlers leave no trace in the record.
    EXPECT_EQ(SaveHud(Hud()), saved);
  }
  Hud().GetForm(0)->FindControl("Start")->OnClick();
  EXPECT_EQ(Requested(), "Level_1");
}

// Built while the HUD loads, the form is bare until its record comes.
TEST_F(MyForm0Test, AFormReadBackStartsBare) {
  Hud().AddForm(Core::SmartPtr<GUI::Control>(MakeByName().Get()));
  const std::vector<std::uint8_t> saved = SaveHud(Hud());
  Hud().Reset();
  LoadHud(Hud(), saved);
  // One set of buttons: the constructor added none of its own.
  auto* form = dynamic_cast<MyForm0*>(Hud().GetForm(0));
  ASSERT_NE(form, nullptr);
  int starts = 0;
  // Every control is counted, since a lookup by name returns a single one and would hide a double.
  for (int k = 0; k < form->GetControlsCount(); ++k) starts += form->GetControl(k)->GetName() == "Start" ? 1 : 0;
  EXPECT_EQ(starts, 1);
}

// A record whose "Start" is not a button: the form finds no start button,
// wires nothing and works on.
TEST_F(MyForm0Test, AStartOfAnotherClassCountsAsAbsent) {
  const Core::SmartPtr<MyForm0> made = MakeByName();
  // The real button gives up its name first, so the plain control added next is the only "Start".
  made->startButton->SetName("Begin");
  made->AddControl(Core::SmartPtr<GUI::Control>(ENGINE_NEW GUI::Control()));
  // The control just added is the last, at index count - 1.
  made->GetControl(made->GetControlsCount() - 1)->SetName("Start");
  Hud().AddForm(Core::SmartPtr<GUI::Control>(made.Get()));
  const std::vector<std::uint8_t> saved = SaveHud(Hud());
  Hud().Reset();
  LoadHud(Hud(), saved);
  auto* form = dynamic_cast<MyForm0*>(Hud().GetForm(0));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->startButton, nullptr);
  EXPECT_NE(form->quitButton, nullptr);
  // 0, not -1: the plain control is found by name but gets no handler.
  EXPECT_EQ(StartHandlers(*form), 0);
  // The real button is still there under its new name, yet unwired, because the form goes by the
  // name "Start" and the handler it had when made is not in the record.
  EXPECT_EQ(form->FindControl("Begin")->GetHandlerCount(GUI::Event::Click), 0);
  // A few passes with the form in the HUD show that it runs with a null start button.
  harness->RunPasses(3);
}

}  // namespace
}  // namespace MyGameTest
