#include <gtest/gtest.h>

#include "Engine_Main.h"
#include "GameHarness.h"
#include "HeadlessTest.h"
#include "Input_KeyTable.h"
#include "MyGame_StandInGame.h"
#include "OS_Backend.h"
#include "OS_Headless.h"
#include "OS_WindowSystem.h"
#include "PAL_Window.h"

namespace {

class StandInGameTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    harness = std::make_unique<Harness::GameHarness>();
    OS::Headless::SetUsableScreenArea({0, 0, 1920, 1040});
  }
  void TearDown() override {
    harness.reset();
    HeadlessTest::TearDown();
  }
  std::unique_ptr<Harness::GameHarness> harness;
};

TEST_F(StandInGameTest, OpensTheGameWindowLockedAtSixtyFramesAndClosingItQuits) {
  Vantrel::Game* game = harness->StartApplication(&MyGame::CreateApplication, "ignored");
  ASSERT_NE(dynamic_cast<MyGame::StandInGame*>(game), nullptr);
  EXPECT_EQ(Vantrel::Game::GetInstance(), game);

  const OS::WindowHandle window = game->GetWindow().GetHandle();
  OS::WindowSystem& windows = OS::GetWindowSystem();
  EXPECT_EQ(game->GetTitle(), "Z.E.P.T.");
  EXPECT_EQ(OS::Headless::GetWindowTitle(window), "Z.E.P.T.");
  int iconWidth = 0;
  int iconHeight = 0;
  EXPECT_TRUE(OS::Headless::GetWindowIconSize(window, iconWidth, iconHeight));
  OS::ScreenArea client;
  windows.GetClientOrigin(window, client.x, client.y);
  windows.GetClientSize(window, client.width, client.height);
  EXPECT_EQ(client.x, 560);
  EXPECT_EQ(client.y, 220);
  EXPECT_EQ(client.width, 800);
  EXPECT_EQ(client.height, 600);
  const OS::WindowState state = windows.GetState(window);
  EXPECT_TRUE(state.visible);
  EXPECT_TRUE(state.bordered);
  EXPECT_FALSE(state.resizable);
  EXPECT_EQ(Input::Mouse::GetInstance()->GetWindow(), window);
  EXPECT_TRUE(game->GetRenderer()->IsVSync());
  EXPECT_TRUE(game->IsFrameRateLocked());
  EXPECT_EQ(game->GetDesiredFrameRate(), 60.0);

  EXPECT_TRUE(harness->StepFrame());
  windows.RequestClose(window);
  EXPECT_FALSE(harness->StepFrame());
}

// Every index of the game's level table builds an empty level under its
// name, cleared dark, until the level builders exist.
TEST_F(StandInGameTest, RunsEmptyLevelsClearedDark) {
  Vantrel::Game* game = harness->StartApplication(&MyGame::CreateApplication);
  EXPECT_EQ(game->GetLevelsCount(), 18u);
  harness->Boot();
  harness->StepFrames(10);
  Vantrel::Level* level = game->GetCurrentLevel();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->GetName(), "Menu");
  EXPECT_TRUE(level->GetClearBackBuffer());
  const Math::Color clear = level->GetClearColor();
  EXPECT_LT(clear.r + clear.g + clear.b, 0.5f);
  EXPECT_EQ(clear.a, 1.0f);
  EXPECT_EQ(game->GetSceneGraph()->GetChildCount(), 0);
  // Levels are found by name too, and each is built anew.
  game->GoToLevel(Core::String("Level_6"));
  EXPECT_TRUE(game->IsLevelChangePending());
  harness->StepFrame();
  ASSERT_NE(game->GetCurrentLevel(), nullptr);
  EXPECT_EQ(game->GetCurrentLevelIndex(), 14);
  EXPECT_EQ(game->GetCurrentLevel()->GetName(), "Level_6");
  EXPECT_TRUE(harness->GetReports().empty());
}

TEST_F(StandInGameTest, FramesReadTheInputDevices) {
  Vantrel::Game* game = harness->StartApplication(&MyGame::CreateApplication);
  harness->Boot();
  game->GetKeyboard()->CancelWait();
  harness->PressKey(Input::KeyCode::Space);
  harness->StepFrame();
  EXPECT_TRUE(game->GetKeyboard()->IsTriggered(Input::KeyCode::Space));
  harness->MoveMouse(100, 50);
  harness->StepFrame();
  EXPECT_EQ(game->GetMouse()->GetPositionX(), 100);
  EXPECT_EQ(game->GetMouse()->GetPositionY(), 50);
}

}  // namespace
