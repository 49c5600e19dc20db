#include "MyGame_EndCreditsClass.h"

#include <gtest/gtest.h>

#include "PlayLevelTestSupport.h"

namespace MyGameTest {
namespace {

// The end credits on the game's own rows, entered from a running game.
class EndCreditsTest : public PlayLevelTestBase {
 protected:
  void EnterCredits() {
    Boot(nullptr);
    factory->gameContent = true;
    GoTo("EndCredits");
    ASSERT_EQ(LevelName(), "EndCredits");
  }
  EndCreditsClass& Credits() const { return *dynamic_cast<EndCreditsClass*>(game->GetCurrentLevel()); }
  static Core::String Counter() { return Vantrel::FindObjectByName<Vantrel::Text>("juggleText")->GetText(); }
  Core::String Requested() const {
    if (!game->IsLevelChangePending()) return Core::String();
    const char* name = MyLevelFactory::LevelName(static_cast<std::uint32_t>(game->GetRequestedLevelIndex()));
    return name ? Core::String(name) : Core::String();
  }
  static bool BoxOnFloor() {
    return Sprite("box1").GetCollisionResults().IsCollidedWithLineSegment(0);
  }
  // Updates the level has run: the cover loses 0.01 in each.
  static int FadeSteps() { return static_cast<int>((1.0f - Sprite("fadeBlack").GetOpacity()) / 0.01f + 0.5f); }
};

// The cover falls 0.01 a step and goes in the step after it reaches 0;
// the music stays silent under it and plays at 0.7 once it is clear.
TEST_F(EndCreditsTest, FadesInOverAHundredStepsWithTheMusicSilentUnderTheCover) {
  EnterCredits();
  const int first = FadeSteps();
  int step = first;
  while (Sprite("fadeBlack").GetVisible() && step < 300) {
    if (Sprite("fadeBlack").GetOpacity() > 0.0f) {
      EXPECT_EQ(Sound("lvlFX")->GetVolume(), 0.0f) << step;
    }
    harness->RunPass();
    ++step;
  }
  EXPECT_EQ(step, 102);
  EXPECT_TRUE(Sound("lvlFX")->GetLooping());
  harness->RunPass();
  EXPECT_FLOAT_EQ(Sound("lvlFX")->GetVolume(), 0.7f);
}

// A count from earlier levels holds while the box is in the air, and the
// box's first touch of the floor shows "0".
TEST_F(EndCreditsTest, TheJuggleCountHoldsUntilTheBoxLands) {
  EnterCredits();
  // Built resting on the floor: lifted, it falls back onto it.
  Sprite("box1").SetPosition(-139.0f, 100.0f);
  harness->RunPass();
  ASSERT_FALSE(BoxOnFloor());
  game->juggleCounter = 3;
  int steps = 0;
  while (!BoxOnFloor() && steps < 600) {
    EXPECT_EQ(game->juggleCounter, 3);
    harness->RunPass();
    ++steps;
  }
  ASSERT_TRUE(BoxOnFloor()) << Sprite("box1").GetPositionY();
  harness->RunPass();
  EXPECT_EQ(game->juggleCounter, 0);
  EXPECT_EQ(Counter(), Core::String("0"));
}

// The exit fades to black over 20 steps of the state "Menu" and asks for
// the menu; no progress is written.
TEST_F(EndCreditsTest, TheExitFadesToBlackAndReturnsToTheMenu) {
  EnterCredits();
  Steps(120);
  const std::vector<std::uint8_t> progress = LevelsFileBytes();
  PutExitOnPusher();
  int menuSteps = 0;
  while (Requested().empty() && menuSteps < 100) {
    harness->RunPass();
    if (Credits().GetLevelSM()->currentState == 1) ++menuSteps;
  }
  EXPECT_EQ(Requested(), Core::String("Menu"));
  EXPECT_EQ(menuSteps, 20);
  EXPECT_TRUE(Sprite("loadScreen").GetVisible());
  EXPECT_TRUE(game->inputLocked);
  harness->RunPasses(2);
  EXPECT_EQ(LevelName(), "Menu");
  EXPECT_EQ(LevelsFileBytes(), progress);
}

}  // namespace
}  // namespace MyGameTest
