#include "MyGame_LevelNames.h"
#include "MyGame_LevelSelect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Input_KeyTable.h"
#include "MenuScreenFixtures.h"
#include "MenuScreenTestSupport.h"

namespace MyGameTest {
namespace {

namespace Key = Input::KeyCode;
using MenuScreenFixtures::ButtonX;
using MenuScreenFixtures::ButtonY;

constexpr int LevelSelectIndex = LevelNames::IndexOf("LevelSelect");
const char* const ButtonNames[] = {"level1", "level2", "level3", "level4",   "level5", "level6", "level7",
                                   "level8", "level9", "level10", "tutorial", "btnRG",  "btnBack"};
constexpr int ResetEntry = 12;

// The level-select screen over the fixture layer (the game's own rows for
// it come with its content); progress files in the test's documents folder.
class LevelSelectTest : public MenuScreenTest {
 protected:
  void EnterLevelSelect(const std::function<void(MyGame&)>& beforeEntry = nullptr) {
    Start([](MyLevelFactory& factory, std::uint32_t index, int layer) {
      if (index == LevelSelectIndex && layer == 1) BuildRows(factory, layer, MenuScreenFixtures::LevelSelectTable);
    });
    harness->RunPasses(4);
    if (beforeEntry) beforeEntry(*game);
    EnterFromRunningGame("LevelSelect");
    ASSERT_EQ(LevelName(), "LevelSelect");
  }
  LevelSelect& Level() const { return *dynamic_cast<LevelSelect*>(game->GetCurrentLevel()); }
  void HoverEntry(int entry) { HoverAt(ButtonX(entry), ButtonY(entry)); }
  void ClickEntry(int entry) {
    HoverEntry(entry);
    Click();
  }
  static std::string Marks(const char* prefix) {
    std::string found;
    for (int i = 0; i < 12; ++i) {
      const std::string name = prefix + std::to_string(i);
      if (Exists(name.c_str())) found += (found.empty() ? "" : " ") + std::to_string(i);
    }
    return found;
  }
  static std::string Highlighted() {
    std::string names;
    for (const char* name : ButtonNames) {
      if (Look(name) == 1) names += names.empty() ? name : std::string(" ") + name;
    }
    return names;
  }
};

TEST_F(LevelSelectTest, MarksComeFromTheProgressFiles) {
  struct Case {
    const char* name;
    bool writeFiles;
    std::vector<std::uint8_t> photos;
    std::vector<std::uint8_t> levels;
    // Set in the game's arrays after start-up, before the screen reads the files.
    int completedInMemory;
    const char* ticks;
    const char* photoMarks;
  };
  const Case cases[] = {
      {"no files", false, {}, {}, -1, "", ""},
      {"level 3 with its photo", true, ProgressBytes({0, 0, 1, 0, 0, 0, 0, 0, 0, 0}),
       ProgressBytes({0, 0, 1, 0, 0, 0, 0, 0, 0, 0}), -1, "2", "2"},
      {"level 9", true, ProgressBytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
       ProgressBytes({0, 0, 0, 0, 0, 0, 0, 0, 1, 0}), -1, "8", ""},
      // A short file replaces only what it holds: the sixth level stays completed.
      {"12-byte file", true, ProgressBytes({1, 1, 0}), ProgressBytes({1, 0, 1}), 5, "0 2 5", "0 1"},
      {"values other than 1", true, ProgressBytes({7, 0, 0, 0, 0, 0, 0, 0, 0, -1}),
       ProgressBytes({0, 0, 0, 0, 7, 0, 0, 0, 0, 2}), -1, "", ""},
      {"everything", true, ProgressBytes({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}),
       ProgressBytes({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}), -1, "0 1 2 3 4 5 6 7 8 9", "0 1 2 3 4 5 6 7 8 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(SaveFolder());
    EnterLevelSelect([&c, this](MyGame& g) {
      if (c.writeFiles) {
        WriteBytes(PhotosFile(), c.photos);
        WriteBytes(LevelsFile(), c.levels);
      }
      if (c.completedInMemory >= 0) g.completedLevels[c.completedInMemory] = 1;
    });
    EXPECT_EQ(Marks("tickCopy"), c.ticks);
    EXPECT_EQ(Marks("photoCopy"), c.photoMarks);
    FreshHarness();
  }
}

TEST_F(LevelSelectTest, MarksStandInRowsOfFourAndShowTheirLevelsPhoto) {
  EnterLevelSelect([this](MyGame&) {
    WriteBytes(PhotosFile(), ProgressBytes({0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    WriteBytes(LevelsFile(), ProgressBytes({0, 0, 1, 0, 0, 0, 0, 0, 1, 0}));
  });
  Steps(2);
  const Vantrel::Sprite& tick = Sprite("tickCopy2");
  EXPECT_EQ(tick.GetPositionX(), 94.0f);
  EXPECT_EQ(tick.GetPositionY(), 165.0f);
  const Vantrel::Sprite& photo = Sprite("photoCopy2");
  EXPECT_EQ(photo.GetPositionX(), -10.0f);
  EXPECT_EQ(photo.GetPositionY(), 165.0f);
  EXPECT_EQ(photo.GetCurrentFrameIndex(), 3);
  EXPECT_FALSE(photo.IsPlaying());
  EXPECT_EQ(Sprite("tickCopy8").GetPositionX(), -238.0f);
  EXPECT_EQ(Sprite("tickCopy8").GetPositionY(), -125.0f);
  // The marks live in "layer1", the templates stay where they were.
  EXPECT_NE(Level().GetLayer(1)->FindObjectByName<Vantrel::Sprite>("tickCopy2"), nullptr);
  EXPECT_EQ(Sprite("photo").GetPositionX(), 450.0f);
  EXPECT_EQ(game->level1TitlePending, 1);
}

TEST_F(LevelSelectTest, ArrowsFollowTheNavigationTable) {
  // From each entry: Up, Down, Left, Right.
  const int table[LevelSelect::ButtonCount][4] = {
      {12, 5, 11, 2}, {12, 6, 1, 3},   {12, 7, 2, 4},   {12, 8, 3, 5},    {1, 9, 4, 6},
      {2, 10, 5, 7},  {3, 11, 6, 8},   {4, 11, 7, 9},   {5, 13, 8, 10},   {6, 13, 9, 11},
      {8, 13, 10, 1}, {10, 13, 11, 13}, {10, 1, 12, 1},
  };
  const int keys[4] = {Key::Up, Key::Down, Key::Left, Key::Right};
  EnterLevelSelect();
  HoverAt(500.0f, -250.0f);
  for (int from = 1; from <= LevelSelect::ButtonCount; ++from) {
    for (int k = 0; k < 4; ++k) {
      Level().selection = from;
      Tap(keys[k]);
      EXPECT_EQ(Level().selection, table[from - 1][k]) << "from " << from << " key " << k;
      EXPECT_EQ(Highlighted(), ButtonNames[table[from - 1][k] - 1]);
    }
  }
}

// A reset keeps the screen: the marks go in the same step, both files are
// ten zeros, and the selection stays on the reset button.
TEST_F(LevelSelectTest, AResetRemovesEveryMarkAndZeroesBothFiles) {
  struct Case {
    const char* name;
    bool byKeyboard;
  };
  for (const Case& c : {Case{"click", false}, Case{"Enter", true}}) {
    SCOPED_TRACE(c.name);
    EnterLevelSelect([this](MyGame&) {
      WriteBytes(PhotosFile(), ProgressBytes({1, 0, 1, 0, 0, 0, 0, 0, 0, 1}));
      WriteBytes(LevelsFile(), ProgressBytes({1, 1, 1, 0, 0, 0, 0, 0, 1, 1}));
    });
    ASSERT_EQ(Marks("tickCopy"), "0 1 2 8 9");
    if (c.byKeyboard) {
      HoverAt(500.0f, -250.0f);
      Level().selection = 3;
      Tap(Key::Up);
      ASSERT_EQ(Highlighted(), "btnRG");
      Press(Key::Return);
    } else {
      ClickEntry(ResetEntry);
    }
    EXPECT_EQ(Marks("tickCopy"), "");
    EXPECT_EQ(Marks("photoCopy"), "");
    const std::vector<std::uint8_t> zeros(40, 0);
    EXPECT_EQ(Bytes(PhotosFile()), zeros);
    EXPECT_EQ(Bytes(LevelsFile()), zeros);
    EXPECT_EQ(game->completedLevels[0], 0);
    EXPECT_EQ(game->photos[9], 0);
    EXPECT_EQ(Level().selection, ResetEntry);
    EXPECT_TRUE(Level().targetLevel.empty());
    Steps(120);
    EXPECT_TRUE(Requested().empty());
    EXPECT_EQ(LevelName(), "LevelSelect");
    FreshHarness();
  }
}

// After a complete fade-in the music stands at 0.71 and falls by 0.01 a
// step: the change waits for it, well after the cover is opaque.
TEST_F(LevelSelectTest, AClickedLevelIsAskedForOnceCoverAndMusicAreDown) {
  EnterLevelSelect();
  FadeInSteps();
  ASSERT_LE(Cover(), 0.0f);
  EXPECT_NEAR(Level().musicVolume, 0.71f, 1e-5f);
  HoverEntry(3);
  Click();
  EXPECT_EQ(Level().targetLevel, "Level_3");
  EXPECT_EQ(Level().leaving, 1);
  EXPECT_EQ(Look("level3"), 0);
  EXPECT_EQ(1 + StepsUntilRequest(200), 72);
  EXPECT_EQ(Requested(), "Level_3");
  EXPECT_GE(Cover(), 1.0f);
  EXPECT_TRUE(Sprite("loadScreen").GetVisible());
  Steps(2);
  EXPECT_EQ(LevelName(), "Level_3");
}

// While the screen fades out the buttons look plain at every step's end
// but still take clicks: another level changes the target, and the reset
// still resets.
TEST_F(LevelSelectTest, DuringTheFadeOutTheButtonsStillAct) {
  EnterLevelSelect([this](MyGame&) { WriteBytes(LevelsFile(), ProgressBytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 0})); });
  FadeInSteps();
  ClickEntry(3);
  SettleCursor();
  ClickEntry(5);
  EXPECT_EQ(Level().targetLevel, "Level_5");
  EXPECT_EQ(Look("level5"), 0);
  SettleCursor();
  ClickEntry(ResetEntry);
  EXPECT_EQ(Marks("tickCopy"), "");
  EXPECT_EQ(Bytes(LevelsFile()), std::vector<std::uint8_t>(40, 0));
  EXPECT_EQ(Level().targetLevel, "Level_5");
  EXPECT_GT(StepsUntilRequest(200), 0);
  EXPECT_EQ(Requested(), "Level_5");
}

// Clicks on "level4" and "level7" cover the screen at once, and "btnBack"
// clicked unpauses the game; by Enter neither happens before the fade-out ends.
TEST_F(LevelSelectTest, WhatAChoiceDoesAtOnce) {
  struct Case {
    int entry;
    bool byKeyboard;
    const char* target;
    bool loadScreenAtOnce;
    bool pausedAfter;
  };
  const Case cases[] = {
      {4, false, "Level_4", true, true},  {7, false, "Level_7", true, true},
      {3, false, "Level_3", false, true}, {11, false, "Intro", false, true},
      {13, false, "Menu", false, false},  {4, true, "Level_4", false, true},
      {13, true, "Menu", false, true},    {10, true, "Level_10", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.target << (c.byKeyboard ? " by Enter" : " by click"));
    EnterLevelSelect();
    game->paused = 1;
    if (c.byKeyboard) {
      HoverAt(500.0f, -250.0f);
      Level().selection = c.entry;
      Level().keyboardSelecting = 1;
      harness->RunPass();
      ASSERT_EQ(Highlighted(), ButtonNames[c.entry - 1]);
      Press(Key::Return);
    } else {
      ClickEntry(c.entry);
    }
    EXPECT_EQ(Level().targetLevel, c.target);
    EXPECT_EQ(Sprite("loadScreen").GetVisible(), c.loadScreenAtOnce);
    EXPECT_EQ(game->paused, c.pausedAfter ? 1 : 0);
    EXPECT_GT(StepsUntilRequest(300), 0);
    EXPECT_EQ(Requested(), c.target);
    // The fade-out's end unpauses and shows the load screen in any case.
    EXPECT_EQ(game->paused, 0);
    EXPECT_TRUE(Sprite("loadScreen").GetVisible());
    FreshHarness();
  }
}

// Once a target is set only the mouse highlights, and Enter needs a highlight.
TEST_F(LevelSelectTest, WithATargetTheKeyboardSelectionNoLongerHighlights) {
  EnterLevelSelect();
  FadeInSteps();
  ClickEntry(2);
  SettleCursor();
  HoverAt(500.0f, -250.0f);
  Level().selection = 2;
  Tap(Key::Right);
  EXPECT_EQ(Level().selection, 3);
  EXPECT_EQ(Highlighted(), "");
  EXPECT_EQ(Level().anyHighlighted, 0);
  Tap(Key::Return);
  EXPECT_EQ(Level().targetLevel, "Level_2");
}

TEST_F(LevelSelectTest, AStillPointerKeepsItsButtonHighlighted) {
  EnterLevelSelect();
  HoverEntry(3);
  for (int step = 0; step < 10; ++step) {
    harness->RunPass();
    EXPECT_EQ(Look("level3"), 1) << step;
  }
  EXPECT_EQ(Level().selection, 3);
}

// The screen's own rows: the pointer resting on "level3" keeps its hover
// picture step after step, as on the fixture layer.
TEST_F(LevelSelectTest, OnTheGamesOwnRowsAStillPointerKeepsLevel3Highlighted) {
  Enter("LevelSelect");
  ASSERT_EQ(LevelName(), "LevelSelect");
  HoverAt(45.0f, 204.0f);
  for (int step = 0; step < 10; ++step) {
    harness->RunPass();
    EXPECT_EQ(Look("level3"), 1) << step;
  }
  EXPECT_EQ(Highlighted(), "level3");
}

}  // namespace
}  // namespace MyGameTest
