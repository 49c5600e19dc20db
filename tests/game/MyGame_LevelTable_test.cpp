#include "MyGame_LevelTable.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "Core_Object.h"
#include "MyGame_LevelNames.h"
#include "MyGame_MyGame.h"
#include "MyGame_PlayLevel.h"
#include "Vantrel_Level.h"

namespace {

// The level table shows each play level's row; the level's class runs that
// very row, and every play row has its level in the table.
TEST(LevelTable, EachPlayLevelsClassRunsThePlayRowItsRowShows) {
  int playLevels = 0;
  for (std::uint32_t index = 0; index < LevelNames::Count; ++index) {
    const LevelTable::LevelRow& row = LevelTable::Row(index);
    SCOPED_TRACE(row.name);
    const Core::SmartPtr<Vantrel::Level> level(row.createLevel());
    const auto* play = dynamic_cast<const PlayLevel*>(level.Get());
    EXPECT_EQ(play ? play->GetRow() : nullptr, row.playRow);
    if (!row.playRow) continue;
    EXPECT_STREQ(row.playRow->levelName, row.name);
    // The photo a play level's rules number is the picture of that level.
    EXPECT_EQ(row.behaviour.photo, row.playRow->number);
    ++playLevels;
  }
  EXPECT_EQ(playLevels, MyGame::PlayLevelCount);
}

// Without a running level the objects and the step hook meet the plain
// rules: nothing clamps, crushes or returns, and every key does its usual.
TEST(LevelTable, WithoutARunningLevelTheRulesArePlain) {
  ASSERT_EQ(MyGame::GetInstance(), nullptr);
  const LevelRules::Rules& rules = MyGame::CurrentLevelRules();
  EXPECT_FALSE(rules.pusherFloor.on);
  EXPECT_FALSE(rules.box.floor.on);
  EXPECT_EQ(rules.pusherCrush, LevelRules::PusherCrush::Never);
  EXPECT_EQ(rules.box.crush, LevelRules::BoxCrush::None);
  EXPECT_EQ(rules.pillarMotion, LevelRules::PillarMotion::None);
  EXPECT_EQ(rules.photo, 0);
  EXPECT_TRUE(rules.restartKey);
  EXPECT_TRUE(rules.unlocksPlayer);
  EXPECT_EQ(rules.escape, LevelRules::Escape::PauseMenu);
  EXPECT_EQ(rules.ending, LevelRules::Ending::None);
}

}  // namespace
