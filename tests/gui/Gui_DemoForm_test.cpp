#include <gtest/gtest.h>

#include <memory>

#include "GameHarness.h"
#include "Gui_Button.h"
#include "Gui_RadioButton.h"
#include "HeadlessTest.h"
#include "StandInDemoForm.h"
#include "StandInGame.h"
#include "OS_Headless.h"

namespace {

// The demo form tried as a player would, with the mouse alone.
class DemoFormTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    OS::Headless::SetUsableScreenArea({0, 0, 1920, 1040});
    harness = std::make_unique<Harness::GameHarness>();
    auto* standIn = dynamic_cast<Scenes::StandInGame*>(harness->StartApplication(&Scenes::CreateStandInApplication, ""));
    ASSERT_NE(standIn, nullptr);
    hud = &standIn->GetHUD();
    // The form is looked up only after booting; the HUD itself is available before.
    harness->Boot();
    form = dynamic_cast<Scenes::DemoForm*>(hud->FindForm("DemoForm"));
    ASSERT_NE(form, nullptr);
  }
  void TearDown() override {
    // The harness goes before the base fixture is torn down; hud and form are plain pointers that
    // must not be used after this.
    harness.reset();
    HeadlessTest::TearDown();
  }
  // Press and release each get a pass of their own, after two passes that let the move arrive.
  void Click(int x, int y) {
    harness->MoveMouse(x, y);
    harness->RunPasses(2);
    harness->PressMouseButton(0);
    harness->RunPass();
    harness->ReleaseMouseButton(0);
    harness->RunPass();
  }
  // Client pixels of a point of the form's client area.
  Math::Point2D Client(float x, float y) const { return form->GetAbsolutePosition() + Math::Point2D(8 + x, 8 + y); }

  std::unique_ptr<Harness::GameHarness> harness;
  GUI::HUD* hud = nullptr;
  Scenes::DemoForm* form = nullptr;
};

TEST_F(DemoFormTest, ItDragsPressesChecksAndCloses) {
  // Dragged by the caption, 40 left and 30 down.
  const Math::Point2D start = form->GetPosition();
  // Taken from a copy of the position, as the form moves during the drag. Click() does not serve
  // here because the pointer has to move between press and release.
  const int cx = static_cast<int>(start.x) + 60;
  const int cy = static_cast<int>(start.y) + 240;
  harness->MoveMouse(cx, cy);
  harness->RunPasses(2);
  harness->PressMouseButton(0);
  harness->RunPass();
  harness->MoveMouse(cx - 40, cy - 30);
  harness->RunPasses(2);
  harness->ReleaseMouseButton(0);
  harness->RunPass();
  EXPECT_EQ(form->GetPosition(), start - Math::Point2D(40, 30));

  // The button lights under the pointer and counts its presses in the caption.
  auto* button = dynamic_cast<GUI::Button*>(form->FindControl("DemoButton"));
  ASSERT_NE(button, nullptr);
  // Computed after the drag, because Client() uses the form's current position.
  const Math::Point2D onButton = Client(120, 156);
  harness->MoveMouse(static_cast<int>(onButton.x), static_cast<int>(onButton.y));
  harness->RunPasses(2);
  EXPECT_EQ(button->GetImage()->GetSliceRecord(), 2);
  Click(static_cast<int>(onButton.x), static_cast<int>(onButton.y));
  // Four pixels higher, still on the button, so the count goes from 1 to 2.
  Click(static_cast<int>(onButton.x), static_cast<int>(onButton.y) + 4);
  EXPECT_EQ(form->GetText(), "Pressed 2 times");

  // One radio button checked at a time.
  auto radio = [this](int i) {
    return dynamic_cast<GUI::RadioButton*>(form->FindControl(("DemoRadio" + std::to_string(i)).c_str()));
  };
  EXPECT_TRUE(radio(0)->GetChecked());
  const Math::Point2D third = Client(160 + 6, 76);
  Click(static_cast<int>(third.x), static_cast<int>(third.y));
  EXPECT_FALSE(radio(0)->GetChecked());
  EXPECT_TRUE(radio(2)->GetChecked());

  // Closed by its close button.
  const Math::Point2D close = form->GetCloseButton()->GetAbsolutePosition() + Math::Point2D(10, 10);
  Click(static_cast<int>(close.x), static_cast<int>(close.y));
  // Gives the form time to leave the HUD; from here on the form pointer is not used.
  harness->RunPasses(2);
  EXPECT_EQ(hud->FindForm("DemoForm"), nullptr);
}

}  // namespace
