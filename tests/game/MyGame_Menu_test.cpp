#include "MyGame_Menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Input_KeyTable.h"
#include "MenuScreenTestSupport.h"

namespace MyGameTest {
namespace {

namespace Key = Input::KeyCode;

struct MenuSpot {
  float x;
  float y;
};

// Where the game's "Menu" puts its buttons, and a spot clear of them all.
constexpr MenuSpot StartButton{-185.0f, 101.0f};
constexpr MenuSpot LevelSelectButton{-186.0f, 47.0f};
constexpr MenuSpot CreditsButton{-186.0f, -6.0f};
constexpr MenuSpot ExitButton{-186.0f, -57.0f};
// Clear of every button, and reached from the cursor's first place
// without sweeping over one.
constexpr MenuSpot Clear{300.0f, -250.0f};

const char* const MenuButtons[] = {"start", "levelSelect", "creditsMain", "exit"};

class MenuTest : public MenuScreenTest {
 protected:
  // The game's own "Menu", the pointer already clear of the buttons (the
  // cursor's first move would sweep over those in its way).
  void EnterMenu() {
    Start(nullptr);
    factory->gameContent = true;
    PointAt(Clear.x, Clear.y);
    EnterFromRunningGame("Menu");
    ASSERT_EQ(LevelName(), "Menu");
  }
  Menu& Level() const { return *dynamic_cast<Menu*>(game->GetCurrentLevel()); }
  void HoverAt(const MenuSpot& place) { MenuScreenTest::HoverAt(place.x, place.y); }
  // The buttons that show highlighted, by name.
  static std::string Highlighted() {
    std::string names;
    for (const char* name : MenuButtons) {
      if (Look(name) == 1) names += names.empty() ? name : std::string(" ") + name;
    }
    return names;
  }
  void WaitForFadeIn() { ASSERT_GT(FadeInSteps(), 0); }
  void OpenPromptByClick() {
    HoverAt(ExitButton);
    Click();
    ASSERT_TRUE(Sprite("quitprompt").GetVisible());
    SettleCursor();
    HoverAt(Clear);
  }
};

TEST_F(MenuTest, TheFadeInRaisesTheMusicUntilTheSoundRuleTakesOver) {
  EnterMenu();
  // The change's own step was the fade's first.
  ASSERT_FLOAT_EQ(Cover(), 0.99f);
  EXPECT_TRUE(Sound("menuFX").GetLooping());
  std::vector<float> volumes{Sound("menuFX").GetVolume()};
  while (Cover() > 0.0f && volumes.size() < 200) {
    harness->RunPass();
    volumes.push_back(Sound("menuFX").GetVolume());
  }
  ASSERT_EQ(volumes.size(), 101u);
  // 0.01 a step while below 0.7: the 71st step crosses it.
  EXPECT_LT(volumes[69], 0.7f);
  EXPECT_NEAR(volumes[70], 0.71f, 1e-5f);
  EXPECT_NEAR(volumes[99], 0.71f, 1e-5f);
  // With the cover clear, the sound objects hold their own volume.
  EXPECT_FLOAT_EQ(volumes.back(), 0.7f);
  Steps(30);
  EXPECT_FLOAT_EQ(Sound("menuFX").GetVolume(), 0.7f);
  EXPECT_EQ(Level().selection, 0);
  EXPECT_EQ(game->level1TitlePending, 1);
}

TEST_F(MenuTest, ArrowsMoveTheSelectionAndWrap) {
  struct Case {
    std::vector<int> keys;
    const char* highlighted;
  };
  const Case cases[] = {
      {{Key::Up}, "exit"},
      {{Key::Down}, "start"},
      {{Key::Up, Key::Up}, "creditsMain"},
      {{Key::Down, Key::Down}, "levelSelect"},
      {{Key::Down, Key::Up}, "exit"},
      {{Key::Up, Key::Down}, "start"},
      {{Key::Up, Key::Up, Key::Up, Key::Up}, "start"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "keys " << c.keys.size() << " to " << c.highlighted);
    EnterMenu();
    for (int key : c.keys) Tap(key);
    EXPECT_EQ(Highlighted(), c.highlighted);
    EXPECT_EQ(Level().keyboardSelecting, 1);
    FreshHarness();
  }
}

// The key moves the selection in one step; its button shows highlighted
// from the next, and only then does Enter act.
TEST_F(MenuTest, EnterWaitsForAHighlightFromThePreviousStep) {
  EnterMenu();
  WaitForFadeIn();
  Press(Key::Return);
  Steps(120);
  EXPECT_EQ(Level().keyConfirmed, 0);
  EXPECT_TRUE(Requested().empty());
  EXPECT_LE(Cover(), 0.0f);

  // Down and Enter in the same step: the selection moves, Enter finds no highlight yet.
  harness->PressKey(Key::Down);
  harness->PressKey(Key::Return);
  harness->RunPass();
  harness->ReleaseAllKeys();
  EXPECT_EQ(Level().selection, 1);
  EXPECT_EQ(Level().keyConfirmed, 0);
  harness->RunPass();
  EXPECT_EQ(Highlighted(), "start");
  Press(Key::Return);
  EXPECT_EQ(Level().keyConfirmed, 1);
}

TEST_F(MenuTest, AClickOnLevelSelectFadesOutAtTwiceTheRate) {
  EnterMenu();
  WaitForFadeIn();
  HoverAt(LevelSelectButton);
  ASSERT_EQ(Highlighted(), "levelSelect");
  Click();
  ASSERT_EQ(Level().levelSelectChosen, 1);
  int steps = 0;
  while (Requested().empty() && steps < 100) {
    const float before = Cover();
    harness->RunPass();
    EXPECT_NEAR(Cover() - before, 0.02f, 1e-5f) << steps;
    ++steps;
  }
  EXPECT_EQ(steps, 51);
  EXPECT_EQ(Requested(), "LevelSelect");
  EXPECT_TRUE(Sprite("loadScreen").GetVisible());
  Steps(2);
  EXPECT_EQ(LevelName(), "LevelSelect");
}

// The fade-in goes on under the keyboard's fade-out while the cover is up:
// net +0.01 a step for the cover and -0.01 for the music.
TEST_F(MenuTest, EnterOnStartReachesTheIntroBehindTheSlowedFade) {
  EnterMenu();
  WaitForFadeIn();
  Tap(Key::Down);
  Press(Key::Return);
  ASSERT_EQ(Level().keyConfirmed, 1);
  const float firstCover = Cover();
  EXPECT_GT(firstCover, 0.0f);
  harness->RunPass();
  EXPECT_NEAR(Cover() - firstCover, 0.01f, 1e-5f);
  const int steps = StepsUntilRequest(200);
  EXPECT_GE(steps, 96);
  EXPECT_LE(steps, 100);
  EXPECT_EQ(Requested(), "Intro");
  EXPECT_GE(Cover(), 1.0f);
  Steps(2);
  EXPECT_EQ(LevelName(), "Intro");
}

// "start" and "creditsMain" clicked: the fade-in still runs under the fade-out.
TEST_F(MenuTest, ClickedDestinationsAndTheirRates) {
  struct Case {
    MenuSpot button;
    const char* level;
    float netStep;
  };
  const Case cases[] = {
      {StartButton, "Intro", 0.01f},
      {CreditsButton, "MainCredits", 0.01f},
      {LevelSelectButton, "LevelSelect", 0.02f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    EnterMenu();
    WaitForFadeIn();
    HoverAt(c.button);
    Click();
    harness->RunPass();
    const float before = Cover();
    harness->RunPass();
    EXPECT_NEAR(Cover() - before, c.netStep, 1e-5f);
    EXPECT_GT(StepsUntilRequest(200), 0);
    EXPECT_EQ(Requested(), c.level);
    FreshHarness();
  }
}

// Once a destination is clicked only its own button highlights; the others
// keep their look and take no click.
TEST_F(MenuTest, AChosenDestinationBlocksTheOtherButtons) {
  EnterMenu();
  WaitForFadeIn();
  HoverAt(StartButton);
  Click();
  ASSERT_EQ(Level().startChosen, 1);
  SettleCursor();
  HoverAt(ExitButton);
  EXPECT_EQ(Look("exit"), 0);
  EXPECT_EQ(Level().selection, 4);
  Click();
  EXPECT_FALSE(Sprite("quitprompt").GetVisible());
  SettleCursor();
  HoverAt(LevelSelectButton);
  Click();
  EXPECT_EQ(Level().levelSelectChosen, 0);
  EXPECT_GT(StepsUntilRequest(200), 0);
  EXPECT_EQ(Requested(), "Intro");
}

// A pointer standing still over a button keeps it highlighted every step.
TEST_F(MenuTest, AStillPointerKeepsItsButtonHighlighted) {
  EnterMenu();
  HoverAt(CreditsButton);
  for (int step = 0; step < 10; ++step) {
    harness->RunPass();
    EXPECT_EQ(Highlighted(), "creditsMain") << step;
    EXPECT_EQ(Level().anyHighlighted, 1) << step;
  }
  // The mouse takes over from the keyboard.
  EXPECT_EQ(Level().keyboardSelecting, 0);
  EXPECT_EQ(Level().selection, 3);
}

TEST_F(MenuTest, AClickOnExitOpensThePromptInThatStep) {
  EnterMenu();
  WaitForFadeIn();
  HoverAt(ExitButton);
  ASSERT_EQ(Highlighted(), "exit");
  Click();
  EXPECT_TRUE(Sprite("quitprompt").GetVisible());
  EXPECT_TRUE(Sprite("yesBN").GetVisible());
  EXPECT_TRUE(Sprite("noBN").GetVisible());
  EXPECT_EQ(Look("exit"), 0);
  // While the prompt is open the buttons are left alone.
  HoverAt(StartButton);
  EXPECT_EQ(Look("start"), 0);
}

// Right counts while it is held, Left only in the step it goes down.
TEST_F(MenuTest, ThePromptsArrowsChooseTheAnswer) {
  EnterMenu();
  WaitForFadeIn();
  OpenPromptByClick();
  EXPECT_EQ(Look("yesBN"), 0);
  EXPECT_EQ(Look("noBN"), 0);
  harness->PressKey(Key::Right);
  harness->RunPass();
  EXPECT_EQ(Look("noBN"), 1);
  EXPECT_EQ(Look("yesBN"), 0);
  // Left goes down while Right is still held: Right wins.
  Tap(Key::Left);
  EXPECT_EQ(Level().selection, 6);
  EXPECT_EQ(Look("noBN"), 1);
  harness->ReleaseKey(Key::Right);
  Tap(Key::Left);
  EXPECT_EQ(Level().selection, 5);
  EXPECT_EQ(Look("yesBN"), 1);
  EXPECT_EQ(Look("noBN"), 0);
  // Held on, Left changes nothing further.
  harness->PressKey(Key::Left);
  Steps(5);
  EXPECT_EQ(Level().selection, 5);
}

TEST_F(MenuTest, YesEndsTheProgramAfterThatStepAndLeavesTheProgressAlone) {
  const std::vector<std::uint8_t> photos = ProgressBytes({1, 0, 1, 0, 0, 0, 0, 0, 0, 1});
  const std::vector<std::uint8_t> levels = ProgressBytes({1, 1, 1, 0, 0, 0, 0, 0, 0, 0});
  WriteBytes(PhotosFile(), photos);
  WriteBytes(LevelsFile(), levels);
  EnterMenu();
  WaitForFadeIn();
  OpenPromptByClick();
  Tap(Key::Left);
  ASSERT_EQ(Look("yesBN"), 1);
  harness->PressKey(Key::Return);
  EXPECT_TRUE(harness->RunPass());
  EXPECT_FALSE(harness->RunPass());
  harness->Shutdown();
  EXPECT_EQ(Bytes(PhotosFile()), photos);
  EXPECT_EQ(Bytes(LevelsFile()), levels);
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(SaveFolder())) {
    files.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(files.size(), 2u);
}

TEST_F(MenuTest, NoClosesThePromptAndClearsTheSelection) {
  EnterMenu();
  WaitForFadeIn();
  OpenPromptByClick();
  harness->PressKey(Key::Right);
  harness->RunPass();
  harness->ReleaseKey(Key::Right);
  ASSERT_EQ(Look("noBN"), 1);
  Tap(Key::Return);
  EXPECT_FALSE(Sprite("quitprompt").GetVisible());
  EXPECT_FALSE(Sprite("yesBN").GetVisible());
  EXPECT_FALSE(Sprite("noBN").GetVisible());
  EXPECT_EQ(Level().selection, 0);
  EXPECT_TRUE(harness->RunPass());
  // The menu works on.
  Tap(Key::Down);
  EXPECT_EQ(Highlighted(), "start");
}

// Enter on "exit" opens the prompt with neither answer highlighted.
TEST_F(MenuTest, EnterOnExitOpensThePromptWithNoAnswerChosen) {
  EnterMenu();
  WaitForFadeIn();
  Tap(Key::Up);
  ASSERT_EQ(Highlighted(), "exit");
  Tap(Key::Return);
  EXPECT_TRUE(Sprite("quitprompt").GetVisible());
  EXPECT_EQ(Look("yesBN"), 0);
  EXPECT_EQ(Look("noBN"), 0);
  EXPECT_EQ(Look("exit"), 0);
  EXPECT_TRUE(Requested().empty());
}

// The keyboard's fade-out follows the selection of each step: hovering
// "exit" opens the prompt with the confirmation still set, and once "noBN"
// has closed it the arrows stay dead.
TEST_F(MenuTest, AKeyboardFadeOutFollowsTheHoveredButtonIntoThePrompt) {
  EnterMenu();
  WaitForFadeIn();
  Tap(Key::Down);
  Press(Key::Return);
  ASSERT_EQ(Level().keyConfirmed, 1);
  HoverAt(ExitButton);
  EXPECT_TRUE(Sprite("quitprompt").GetVisible());
  EXPECT_EQ(Level().keyConfirmed, 1);
  HoverAt(Clear);
  harness->PressKey(Key::Right);
  harness->RunPass();
  harness->ReleaseKey(Key::Right);
  Tap(Key::Return);
  ASSERT_FALSE(Sprite("quitprompt").GetVisible());
  ASSERT_EQ(Level().selection, 0);
  Tap(Key::Up);
  Tap(Key::Down);
  EXPECT_EQ(Level().selection, 0);
  EXPECT_EQ(Highlighted(), "");
  Steps(200);
  EXPECT_TRUE(Requested().empty());
  EXPECT_EQ(LevelName(), "Menu");
}

// Without its cover the menu still leaves: a missing "fadeBlack" counts as
// opaque, so the level is asked for in the step the fade-out starts.
TEST_F(MenuTest, WithoutTheCoverTheMenuLeavesAtOnce) {
  EnterMenu();
  WaitForFadeIn();
  Sprite("fadeBlack").Destroy();
  harness->RunPass();
  ASSERT_FALSE(Exists("fadeBlack"));
  Tap(Key::Down);
  Press(Key::Return);
  EXPECT_EQ(Requested(), "Intro");
}

// A menu with none of its objects: the steps find nothing and skip.
TEST_F(MenuTest, AnEmptyMenuRunsOnKeysAlone) {
  Start(nullptr);
  EnterFromRunningGame("Menu");
  for (int key : {Key::Up, Key::Down, Key::Return, Key::Left, Key::Right}) Tap(key);
  harness->PressMouseButton(0);
  Steps(3);
  EXPECT_EQ(LevelName(), "Menu");
  EXPECT_EQ(Level().selection, 1);
  EXPECT_TRUE(Requested().empty());
}

}  // namespace
}  // namespace MyGameTest
