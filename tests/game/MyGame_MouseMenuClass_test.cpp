/*
 * Drives the game's cursor object through the test harness and checks its place, its visibility,
 * its click animation and its saved record. Most tests enter "Level_1", feed mouse input, run
 * passes and then read the live cursor back. Moves and flags show in the cursor only after a pass,
 * so each check follows one unless the test calls the cursor's own methods directly. The
 * visibility test builds its own bare levels instead, so that one cursor can be tried under
 * several level names.
 */
#include "MyGame_MouseMenuClass.h"

#include <gtest/gtest.h>

#include <vector>

#include "Core_File.h"
#include "Gui_HUD.h"
#include "PlayLevelTestSupport.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"

namespace MyGameTest {
namespace {

class MouseMenuTest : public PlayLevelTestBase {
 protected:
  // Looks the cursor up anew on each call, so it stays right after a level change. The result is
  // dereferenced unchecked: a level holding "mouseCursor" must be running.
  MouseMenuClass& Cursor() const { return *Vantrel::FindObjectByName<MouseMenuClass>("mouseCursor"); }
};

TEST_F(MouseMenuTest, TheCursorSitsUnderThePointerInWorldUnits) {
  struct Case {
    int x;
    int y;
    float worldX;
    float worldY;
  };
  // World units are the pixel less (400, 300), with y not flipped: 799 gives 399 and 599 gives
  // 299.
  const Case cases[] = {{0, 0, -400.0f, -300.0f}, {799, 599, 399.0f, 299.0f}, {400, 300, 0.0f, 0.0f}};
  EnterLevel1(false);
  for (const Case& c : cases) {
    harness->MoveMouse(c.x, c.y);
    harness->RunPass();
    EXPECT_EQ(Cursor().GetPositionX(), c.worldX) << c.x;
    EXPECT_EQ(Cursor().GetPositionY(), c.worldY) << c.y;
  }
}

// The step hook clears the locks at every step's start but in the menu and
// the intro, so in play levels and the credits the lock never holds by the
// time the cursor looks.
TEST_F(MouseMenuTest, VisibilityByLevelLockAndPause) {
  struct Case {
    const char* level;
    bool locked;
    bool paused;
    bool visible;
  };
  // Each level meets all four mixes of lock and pause. Only "Intro" changes its answer: a lock
  // alone hides the cursor, and a pause shows it again.
  const Case cases[] = {
      {"Menu", false, false, true},        {"Menu", true, false, true},
      {"Menu", false, true, true},         {"Menu", true, true, true},
      {"MainCredits", false, false, false}, {"MainCredits", true, false, false},
      {"MainCredits", false, true, false}, {"MainCredits", true, true, false},
      {"Intro", false, false, true},       {"Intro", true, false, false},
      {"Intro", false, true, true},        {"Intro", true, true, true},
      {"Level_1", false, false, true},     {"Level_1", true, false, true},
      {"Level_1", false, true, true},      {"Level_1", true, true, true},
  };
  Boot([](MyLevelFactory& factory, std::uint32_t index, int layer) {
    LoadScreenEverywhere(factory, index, layer);
    // Adding on layer 0 alone keeps it to one cursor a level.
    if (layer == 0) {
      AddSprite<MouseMenuClass>(*factory.hudLayer, "mouseCursor", false);
    }
  });
  factory->levelObject = &FixtureFactory::PlainLevel;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.level << " locked " << c.locked << " paused " << c.paused);
    if (LevelName() != c.level) GoTo(c.level);
    // Both flags are written for every row, after any level change and right before the pass, so
    // nothing carries over from the row before.
    game->inputLocked = c.locked ? 1 : 0;
    game->paused = c.paused ? 1 : 0;
    harness->RunPass();
    EXPECT_EQ(Cursor().GetVisible(), c.visible);
  }
}

// During a completion the level locks the player before the cursor's own
// update: the cursor shows only with the pause menu.
TEST_F(MouseMenuTest, ACompletionHidesTheCursorUnlessPaused) {
  EnterLevel1(false);
  Steps(2);
  EXPECT_TRUE(Cursor().GetVisible());
  // A lock set by the test is gone before the cursor looks; this one is set within the step, so it
  // counts.
  ReachExit();
  EXPECT_FALSE(Cursor().GetVisible());
  game->paused = 1;
  harness->RunPass();
  EXPECT_TRUE(Cursor().GetVisible());
}

TEST_F(MouseMenuTest, AClickPlaysFromFrameOneAndRestsOnFrameZeroAStepAfterTheWrap) {
  EnterLevel1(false);
  Steps(2);
  EXPECT_EQ(Cursor().GetCurrentFrameIndex(), 0);
  EXPECT_TRUE(Cursor().IsPaused());
  Click();
  EXPECT_EQ(Cursor().clicked, 1);
  EXPECT_TRUE(Cursor().IsPlaying());
  // The frame right after the click goes in first, so the list starts at 1 and the loop below does
  // not stop at once.
  std::vector<int> frames{Cursor().GetCurrentFrameIndex()};
  int steps = 0;
  while (Cursor().GetCurrentFrameIndex() != 0 && steps < 100) {
    harness->RunPass();
    ++steps;
    frames.push_back(Cursor().GetCurrentFrameIndex());
  }
  EXPECT_EQ(frames.front(), 1);
  EXPECT_EQ(frames.back(), 0);
  // The frame before the wrap is the last one, so the animation ran to its end.
  EXPECT_EQ(frames[frames.size() - 2], Level1Scene::CursorFrames - 1);
  // Back on frame 0 it still plays, and rests a step later.
  EXPECT_FALSE(Cursor().IsPaused());
  // The first pass clears the click flag with the animation still unpaused; the second pauses it
  // on frame 0.
  harness->RunPass();
  EXPECT_EQ(Cursor().clicked, 0);
  EXPECT_FALSE(Cursor().IsPaused());
  harness->RunPass();
  EXPECT_TRUE(Cursor().IsPaused());
  EXPECT_EQ(Cursor().GetCurrentFrameIndex(), 0);
}

TEST_F(MouseMenuTest, ASecondClickRestartsTheAnimation) {
  EnterLevel1(false);
  Click();
  Steps(8);
  // The animation must have left frame 1, or finding it there after the second click would prove
  // nothing.
  ASSERT_GT(Cursor().GetCurrentFrameIndex(), 1);
  Click();
  EXPECT_EQ(Cursor().GetCurrentFrameIndex(), 1);
  EXPECT_TRUE(Cursor().IsPlaying());
}

TEST_F(MouseMenuTest, WithoutALevelOrAViewportTheCursorKeepsItsPlace) {
  // This cursor belongs to no level, so its update has no viewport to convert the pointer with.
  MouseMenuClass alone;
  alone.SetPosition(12.0f, 34.0f);
  alone.OnUpdate(0.0f);
  EXPECT_EQ(alone.GetPositionX(), 12.0f);
  EXPECT_EQ(alone.GetPositionY(), 34.0f);

  EnterLevel1(false);
  harness->MoveMouse(700, 500);
  // The viewport goes before any pass has seen the new pointer place. Had the cursor followed it,
  // x would be 700 - 400 = 300.
  game->GetCurrentLevel()->RemoveViewport(game->GetCurrentLevel()->GetViewport(0));
  harness->RunPass();
  EXPECT_EQ(Cursor().GetPositionX(), Level1Scene::CursorStartX - 400.0f);
}

TEST_F(MouseMenuTest, TheHudDrawsNoCursorOfItsOwn) {
  EnterLevel1(false);
  // Switched on first, so that finding it off shows the cursor's update did it.
  GUI::HUD::GetInstance()->ShowCursor(true);
  Cursor().OnUpdate(0.0f);
  EXPECT_FALSE(GUI::HUD::GetInstance()->IsCursorVisible());
}

// Start hides it and clears the click; a clone is a cursor; the sprite's
// record is the whole record.
TEST_F(MouseMenuTest, StartCloneAndRecord) {
  EnterLevel1(false);
  MouseMenuClass& cursor = Cursor();
  cursor.clicked = 1;
  cursor.SetVisible(true);
  cursor.OnStart();
  EXPECT_EQ(cursor.clicked, 0);
  EXPECT_FALSE(cursor.GetVisible());
  const Core::SmartPtr<MouseMenuClass> clone(cursor.Clone());
  EXPECT_STREQ(clone->GetClassName(), "MouseMenuClass");
  EXPECT_EQ(clone->GetCollisionActorIndex(), cursor.GetCollisionActorIndex());
  // Its record is the sprite's and then its click flag.
  cursor.clicked = 1;
  Core::MemoryFile whole;
  cursor.Save(whole);
  Core::MemoryFile sprite;
  // The qualified call skips the override and writes the sprite's part alone; the flag then adds
  // one byte, 1 here because it was set again after the start cleared it.
  cursor.Vantrel::Sprite::Save(sprite);
  std::vector<std::uint8_t> expected = sprite.GetBuffer().bytes;
  expected.push_back(1);
  EXPECT_EQ(whole.GetBuffer().bytes, expected);
}

}  // namespace
}  // namespace MyGameTest
