#include <gtest/gtest.h>

#include "Engine_Main.h"
#include "Gui_HUD.h"
#include "HeadlessTest.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "MyGame_StandInApplication.h"
#include "OS_Backend.h"
#include "Input_KeyTable.h"
#include "OS_Headless.h"
#include "OS_VirtualKeys.h"
#include "OS_WindowSystem.h"
#include "PAL_Window.h"

using StandInTest = HeadlessTest;

TEST_F(StandInTest, OpensTheGameWindowAndClosingItQuits) {
  // Set before the application is created, because the window is placed in the middle of this
  // area.
  OS::Headless::SetUsableScreenArea({0, 0, 1920, 1040});
  Core::SmartPtr<Engine::Application> application = MyGame::CreateApplication("ignored");
  auto* standIn = dynamic_cast<MyGame::StandInApplication*>(application.Get());
  ASSERT_NE(standIn, nullptr);
  EXPECT_EQ(Engine::Application::GetInstance(), application.Get());

  const OS::WindowHandle window = standIn->GetWindow().GetHandle();
  OS::WindowSystem& windows = OS::GetWindowSystem();
  EXPECT_STREQ(standIn->GetWindow().GetTitle(), "Z.E.P.T.");
  EXPECT_EQ(OS::Headless::GetWindowTitle(window), "Z.E.P.T.");
  OS::ScreenArea client;
  windows.GetClientOrigin(window, client.x, client.y);
  windows.GetClientSize(window, client.width, client.height);
  // Centred: (1920 - 800) / 2 = 560 across and (1040 - 600) / 2 = 220 down.
  EXPECT_EQ(client.x, 560);
  EXPECT_EQ(client.y, 220);
  EXPECT_EQ(client.width, 800);
  EXPECT_EQ(client.height, 600);
  const OS::WindowState state = windows.GetState(window);
  EXPECT_TRUE(state.visible);
  EXPECT_TRUE(state.bordered);
  EXPECT_FALSE(state.resizable);
  ASSERT_NE(Input::Mouse::GetInstance(), nullptr);
  EXPECT_EQ(Input::Mouse::GetInstance()->GetWindow(), window);
  EXPECT_NE(Input::Keyboard::GetInstance(), nullptr);
  ASSERT_NE(standIn->GetRenderer(), nullptr);
  EXPECT_EQ(standIn->GetRenderer()->GetDisplaySettings().window, &standIn->GetWindow());
  EXPECT_TRUE(standIn->GetRenderer()->IsVSync());

  EXPECT_TRUE(PAL::PumpMessages());
  // The pump returns true while the application should go on; the close request turns the next
  // result false.
  windows.RequestClose(window);
  EXPECT_FALSE(PAL::PumpMessages());
}

TEST_F(StandInTest, FramesReadTheInputDevices) {
  Core::SmartPtr<Engine::Application> application = MyGame::CreateApplication("");
  Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
  keyboard->CancelWait();
  // The key goes down before the frame begins, so a single frame has to report it as triggered.
  OS::Headless::SetKeyDown(OS::VirtualKey::Space, true);
  application->BeginFrame();
  application->Update();
  EXPECT_TRUE(keyboard->IsTriggered(Input::KeyCode::Space));
}

TEST_F(StandInTest, HostsTheHudAfterTheInputDevices) {
  OS::Headless::SetUsableScreenArea({0, 0, 1920, 1040});
  Core::SmartPtr<Engine::Application> application = MyGame::CreateApplication("");
  auto* standIn = dynamic_cast<MyGame::StandInApplication*>(application.Get());
  ASSERT_NE(standIn, nullptr);
  GUI::HUD& hud = standIn->GetHUD();
  EXPECT_EQ(GUI::HUD::GetInstance(), &hud);
  // A control under the pointer becomes the hover control in the frame in
  // which the mouse update saw the pointer there.
  Core::SmartPtr<GUI::Control> control(ENGINE_NEW GUI::Control(Math::Point2D(100, 100), 64, 64));
  hud.AddForm(control);
  // Screen y runs down while the control's y runs up from the bottom of the 600 high window, so
  // 599 - 120 is the row 120 above the bottom. The point (120, 120) lies 20 inside the control,
  // which starts at (100, 100) and is 64 wide and high.
  OS::Headless::SetCursorPosition(560 + 120, 220 + 599 - 120);
  for (int frame = 0; frame < 3; ++frame) {
    application->BeginFrame();
    application->Update();
  }
  EXPECT_EQ(hud.GetHoverControl(), control.Get());
  // The system's own cursor stays hidden.
  EXPECT_FALSE(OS::Headless::IsCursorVisible());
}
