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
    ++playLevels;
  }
  EXPECT_EQ(playLevels, MyGame::PlayLevelCount);
}

}  // namespace
