#include <gtest/gtest.h>

#include <tuple>

#include "Engine_Main.h"
#include "GameHarness.h"
#include "HeadlessTest.h"
#include "Input_KeyTable.h"
#include "MyGame_StandInGame.h"
#include "OS_Backend.h"
#include "OS_Headless.h"
#include "OS_WindowSystem.h"
#include "PAL_Window.h"
#include "Engine_BitmapFont.h"
#include "Vantrel_Camera.h"
#include "Vantrel_Text.h"
#include "Vantrel_Viewport.h"

namespace {

// Gives each test a fresh harness, so no game or level is left over from the one before.
class StandInGameTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    harness = std::make_unique<Harness::GameHarness>();
    // Has to be in place before a test starts the application, as the window is centred in it.
    OS::Headless::SetUsableScreenArea({0, 0, 1920, 1040});
  }
  void TearDown() override {
    // The harness goes first, while what the base class set up is still there; TearDown undoes
    // SetUp in reverse.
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
  // The headless window reports an icon size once an icon has been set; the size itself is not
  // checked here.
  EXPECT_TRUE(OS::Headless::GetWindowIconSize(window, iconWidth, iconHeight));
  OS::ScreenArea client;
  windows.GetClientOrigin(window, client.x, client.y);
  windows.GetClientSize(window, client.width, client.height);
  // The middle of the usable area: (1920 - 800) / 2 = 560 and (1040 - 600) / 2 = 220.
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
  // StepFrame returns false after the close request, which is how a caller's loop learns that it
  // should end.
  EXPECT_FALSE(harness->StepFrame());
}

// Every index of the game's level table builds the stand-in level under its
// name until the level builders exist: "camera0" and one whole-window
// viewport cleared grey, an animated sprite and a title text.
TEST_F(StandInGameTest, EveryLevelIsTheStandInSceneUnderItsName) {
  Vantrel::Game* game = harness->StartApplication(&MyGame::CreateApplication);
  EXPECT_EQ(game->GetLevelsCount(), 18u);
  harness->Boot();
  harness->StepFrames(10);
  Vantrel::Level* level = game->GetCurrentLevel();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->GetName(), "Menu");
  // The channels are floats from 0 to 1, so the grey is given as 64 of 255, about 0.251. The same
  // value is expected of both the level and its viewport.
  const Math::Color grey(64.0f / 255.0f, 64.0f / 255.0f, 64.0f / 255.0f, 1.0f);
  EXPECT_EQ(level->GetClearColor(), grey);
  ASSERT_EQ(level->GetLayersCount(), 1u);
  EXPECT_EQ(game->GetSceneGraph()->GetChildCount(), 1);

  auto* camera = level->FindObjectByName<Vantrel::Camera>("camera0");
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->GetFOV(), 45.0f);
  EXPECT_EQ(camera->GetPosition(), Math::Point2D(0.0f, 0.0f));
  ASSERT_EQ(level->GetViewportsCount(), 1u);
  const Vantrel::Viewport* viewport = level->GetViewport(0);
  // Compared as tuples, so that a failure shows the whole rectangle and not a single side.
  EXPECT_EQ(std::make_tuple(viewport->GetX(), viewport->GetY(), viewport->GetWidth(), viewport->GetHeight()),
            std::make_tuple(0, 0, 800, 600));
  EXPECT_EQ(viewport->GetClearColor(), grey);
  EXPECT_EQ(viewport->GetCamera(), camera);

  // Ten frames of 1/60 s have passed the first ball frame of 0.12 s.
  auto* ball = level->FindObjectByName<Vantrel::Sprite>(MyGame::StandInLevel::SpriteName);
  ASSERT_NE(ball, nullptr);
  EXPECT_TRUE(ball->IsPlaying());
  EXPECT_EQ(std::make_tuple(ball->GetFrameWidth(0), ball->GetFrameHeight(0), ball->GetFramesCount(0)),
            std::make_tuple(64, 64, 4));
  // Ten frames are about 0.167 s, past the 0.12 s of frame 0 and short of the 0.24 s at which
  // frame 2 would begin.
  EXPECT_EQ(ball->GetCurrentFrameIndex(), 1);
  auto* title = level->FindObjectByName<Vantrel::Text>(MyGame::StandInLevel::TextName);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetText(), "Z.E.P.T.");
  // The font's name carries a path, so just its last part is compared.
  EXPECT_EQ(Core::GetFileName(title->GetEngineText()->GetFont()->GetName()), "DefaultFont");

  // Levels are found by name too, and each is built anew.
  game->GoToLevel(Core::String("Level_6"));
  // GoToLevel merely records the request; the old level stays until the next frame makes the
  // change.
  EXPECT_TRUE(game->IsLevelChangePending());
  harness->StepFrame();
  ASSERT_NE(game->GetCurrentLevel(), nullptr);
  // The index is the place in the level table and not the number in the name: "Level_6" stands at
  // 14.
  EXPECT_EQ(game->GetCurrentLevelIndex(), 14);
  EXPECT_EQ(game->GetCurrentLevel()->GetName(), "Level_6");
  // The sprite is looked up in the new level, since the pointers taken above belong to the menu.
  EXPECT_NE(game->GetCurrentLevel()->FindObjectByName<Vantrel::Sprite>(MyGame::StandInLevel::SpriteName), nullptr);
  EXPECT_TRUE(harness->GetReports().empty());
}

TEST_F(StandInGameTest, FramesReadTheInputDevices) {
  Vantrel::Game* game = harness->StartApplication(&MyGame::CreateApplication);
  harness->Boot();
  game->GetKeyboard()->CancelWait();
  // Pressed between two frames, so the next one is the first to see the key down, and that is what
  // counts as triggered.
  harness->PressKey(Input::KeyCode::Space);
  harness->StepFrame();
  EXPECT_TRUE(game->GetKeyboard()->IsTriggered(Input::KeyCode::Space));
  harness->MoveMouse(100, 50);
  harness->StepFrame();
  // The position is read after a frame, because the mouse takes it over in its update.
  EXPECT_EQ(game->GetMouse()->GetPositionX(), 100);
  EXPECT_EQ(game->GetMouse()->GetPositionY(), 50);
}

}  // namespace
