#include "MyGame_PauseMenu.h"

#include <gtest/gtest.h>

#include "Input_KeyTable.h"
#include "PlayLevelTestSupport.h"

namespace MyGameTest {
namespace {

namespace Key = Input::KeyCode;

constexpr const char* PanelAndButtons[] = {"menu", "restart", "returnToMain", "levelSelect", "creditsToggle"};

// Where OnStart puts the buttons.
struct PausePlace {
  const char* name;
  float x;
  float y;
};
constexpr PausePlace PauseButtons[] = {
    {"restart", 196.0f, 155.0f},
    {"returnToMain", -43.0f, 155.0f},
    {"levelSelect", 78.0f, 155.0f},
    {"creditsToggle", -176.0f, 150.0f},
};

class PauseMenuTest : public PlayLevelTestBase {
 protected:
  // "Level_1" after a restart (no black screen), with the menu open.
  void OpenMenu() {
    EnterLevel1(false);
    Steps(2);
    Tap(Key::Escape);
    ASSERT_EQ(game->paused, 1);
  }
  PauseMenu& Menu() const { return Level().pauseMenu; }
  static std::int32_t Look(const char* name) { return Sprite(name).GetCurrentAnimationIndex(); }
  // The pointer straight below the button, then over it: the cursor sweeps
  // its way in a collision stage, and from below it crosses no other button.
  // The cursor is there after the next step, and the button knows it a
  // step later.
  void Hover(const char* name) {
    const Vantrel::Sprite& button = Sprite(name);
    PointAt(button.GetPositionX(), BelowButtons);
    Steps(3);
    PointAt(button.GetPositionX(), button.GetPositionY());
    Steps(2);
  }
  static constexpr float BelowButtons = -250.0f;
};

TEST_F(PauseMenuTest, StartsClosedWithItsButtonsPlacedAndTheGameRunning) {
  EnterLevel1(false);
  game->paused = 1;
  Tap(Key::Letter('R'));
  harness->RunPass();
  EXPECT_EQ(game->paused, 0);
  for (const char* name : PanelAndButtons) {
    EXPECT_FALSE(Sprite(name).GetVisible()) << name;
    EXPECT_EQ(Sprite(name).GetOpacity(), 0.0f) << name;
  }
  for (const PausePlace& place : PauseButtons) {
    EXPECT_EQ(Sprite(place.name).GetPositionX(), place.x) << place.name;
    EXPECT_EQ(Sprite(place.name).GetPositionY(), place.y) << place.name;
  }
  EXPECT_TRUE(Sprite("escToPause").GetVisible());
  EXPECT_EQ(Sprite("menu").GetCurrentFrameIndex(), 0);
  EXPECT_FALSE(Sprite("menu").GetLoop());
}

// The black screen of the entry sequence refuses Escape.
TEST_F(PauseMenuTest, EscapeIsIgnoredWhileTheScreenIsBlack) {
  EnterLevel1(true);
  Steps(2);
  ASSERT_TRUE(Sprite("fadeBlack").GetVisible());
  Tap(Key::Escape);
  EXPECT_EQ(game->paused, 0);
  EXPECT_FALSE(Sprite("menu").GetVisible());
}

// 0.05 a step from 0, unclamped: opaque in the 20th step it shows, and
// on beyond 1 while it stays open.
TEST_F(PauseMenuTest, TheMenuFadesInOverTwentySteps) {
  EnterLevel1(false);
  Steps(2);
  harness->PressKey(Key::Escape);
  harness->RunPass();
  harness->ReleaseKey(Key::Escape);
  int step = 1;
  while (Sprite("menu").GetOpacity() < 1.0f && step < 100) {
    harness->RunPass();
    ++step;
  }
  EXPECT_EQ(step, 20);
  for (const char* name : PanelAndButtons) EXPECT_GE(Sprite(name).GetOpacity(), 1.0f) << name;
  EXPECT_FALSE(Sprite("escToPause").GetVisible());
  harness->RunPass();
  EXPECT_GT(Sprite("menu").GetOpacity(), 1.0f);
  // Closed, it is transparent again at once and the hint is back.
  Tap(Key::Escape);
  EXPECT_EQ(Sprite("menu").GetOpacity(), 0.0f);
  EXPECT_TRUE(Sprite("escToPause").GetVisible());
}

TEST_F(PauseMenuTest, ArrowKeysWrapAndEnterWaitsForAHighlight) {
  OpenMenu();
  // Nothing is highlighted yet: Enter does nothing.
  Tap(Key::Return);
  EXPECT_EQ(Sprite("menu").GetCurrentFrameIndex(), 0);
  EXPECT_EQ(game->paused, 1);
  EXPECT_FALSE(game->IsLevelChangePending());

  Tap(Key::Left);
  EXPECT_EQ(Menu().selection, 4);
  EXPECT_TRUE(Menu().keyboardSelecting);
  EXPECT_EQ(Look("restart"), 1);
  EXPECT_TRUE(Menu().keysEnabled);
  Tap(Key::Right);
  EXPECT_EQ(Menu().selection, 1);
  EXPECT_EQ(Look("restart"), 0);
  EXPECT_EQ(Look("creditsToggle"), 1);
  // Enter acts on the highlighted "creditsToggle": the panel's second page.
  Tap(Key::Return);
  EXPECT_EQ(Sprite("menu").GetCurrentFrameIndex(), 1);
  // Selection and looks stay while the menu is closed and reopened; the
  // page starts over.
  Tap(Key::Escape);
  Tap(Key::Escape);
  EXPECT_EQ(Menu().selection, 1);
  EXPECT_EQ(Look("creditsToggle"), 1);
  EXPECT_EQ(Sprite("menu").GetCurrentFrameIndex(), 0);
}

TEST_F(PauseMenuTest, HoveringTakesTheSelectionAndLeavingDropsTheHighlight) {
  OpenMenu();
  Tap(Key::Left);
  ASSERT_EQ(Menu().selection, 4);
  const Vantrel::Sprite& levelSelect = Sprite("levelSelect");
  PointAt(levelSelect.GetPositionX(), levelSelect.GetPositionY());
  harness->RunPass();
  // The hover takes over in the step the pointer arrives. "restart",
  // handled first, is still lit by the keys in that step and goes dark in
  // the next.
  EXPECT_EQ(Look("levelSelect"), 1);
  EXPECT_EQ(Menu().selection, 3);
  EXPECT_FALSE(Menu().keyboardSelecting);
  EXPECT_EQ(Look("restart"), 1);
  harness->RunPass();
  EXPECT_EQ(Look("restart"), 0);
  EXPECT_TRUE(Menu().keysEnabled);
  // The highlight goes in the step the pointer leaves.
  PointAt(levelSelect.GetPositionX(), BelowButtons);
  harness->RunPass();
  EXPECT_EQ(Look("levelSelect"), 0);
  EXPECT_FALSE(Menu().keysEnabled);
  Tap(Key::Return);
  EXPECT_FALSE(game->IsLevelChangePending());
}

// The pointer at (596, 455) is the cursor over "restart" at (196, 155).
TEST_F(PauseMenuTest, ClickingRestartRestartsTheLevelUnpaused) {
  OpenMenu();
  harness->MoveMouse(596, 50);
  Steps(3);
  harness->MoveMouse(596, 455);
  harness->RunPass();
  EXPECT_EQ(Look("restart"), 1);
  EXPECT_EQ(Menu().selection, 4);
  Steps(20);
  Click();
  EXPECT_TRUE(Sprite("loadScreen").GetVisible());
  EXPECT_TRUE(game->IsLevelChangePending());
  harness->RunPass();
  EXPECT_EQ(LevelName(), "Level_1");
  EXPECT_TRUE(Level().typedText.empty());
  EXPECT_EQ(game->paused, 0);
  EXPECT_FALSE(Sprite("menu").GetVisible());
}

TEST_F(PauseMenuTest, CreditsToggleTwiceGivesTheFirstPage) {
  OpenMenu();
  Hover("creditsToggle");
  Click();
  EXPECT_EQ(Sprite("menu").GetCurrentFrameIndex(), 1);
  harness->RunPass();
  Click();
  EXPECT_EQ(Sprite("menu").GetCurrentFrameIndex(), 0);
  EXPECT_EQ(game->paused, 1);
}

TEST_F(PauseMenuTest, ReturnToMainAndLevelSelectLeaveUnpaused) {
  struct Case {
    const char* button;
    const char* level;
  };
  for (const Case& c : {Case{"returnToMain", "Menu"}, Case{"levelSelect", "LevelSelect"}}) {
    SCOPED_TRACE(c.button);
    OpenMenu();
    Hover(c.button);
    Click();
    EXPECT_EQ(game->paused, 0);
    EXPECT_TRUE(game->IsLevelChangePending());
    harness->RunPass();
    EXPECT_EQ(LevelName(), c.level);
    harness.reset();
    harness = std::make_unique<Harness::GameHarness>();
  }
}

// Enter on a key-selected button acts as a click does.
TEST_F(PauseMenuTest, EnterOnReturnToMainGoesToTheMenu) {
  OpenMenu();
  Tap(Key::Right);
  ASSERT_EQ(Menu().selection, 2);
  harness->PressKey(Key::Return);
  harness->RunPass();
  EXPECT_EQ(game->paused, 0);
  harness->RunPass();
  EXPECT_EQ(LevelName(), "Menu");
}

}  // namespace
}  // namespace MyGameTest
