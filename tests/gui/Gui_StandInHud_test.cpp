#include <gtest/gtest.h>

#include <memory>

#include "GameHarness.h"
#include "Gui_Control.h"
#include "HeadlessTest.h"
#include "StandInGame.h"
#include "OS_Headless.h"

namespace {

class StandInHudTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    OS::Headless::SetUsableScreenArea({0, 0, 1920, 1040});
    harness = std::make_unique<Harness::GameHarness>();
  }
  void TearDown() override {
    harness.reset();
    HeadlessTest::TearDown();
  }
  std::unique_ptr<Harness::GameHarness> harness;
};

// The HUD runs in the stand-in's passes: a control under the pointer becomes
// the hover control, and the system pointer stays hidden inside the window.
TEST_F(StandInHudTest, TheStandInUpdatesTheHudAfterTheInputDevices) {
  Vantrel::Game* game = harness->StartApplication(&Scenes::CreateStandInApplication, "");
  auto* standIn = dynamic_cast<Scenes::StandInGame*>(game);
  ASSERT_NE(standIn, nullptr);
  GUI::HUD& hud = standIn->GetHUD();
  EXPECT_EQ(GUI::HUD::GetInstance(), &hud);
  Core::SmartPtr<GUI::Control> control(ENGINE_NEW GUI::Control(Math::Point2D(100, 100), 64, 64));
  hud.AddForm(control);
  harness->MoveMouse(120, 120);
  harness->RunPasses(4);
  EXPECT_EQ(hud.GetHoverControl(), control.Get());
  EXPECT_FALSE(OS::Headless::IsCursorVisible());
}

}  // namespace
