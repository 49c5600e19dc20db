/*
 * Checks how Lua scripts read and change collision tiles and cells. The fixture opens a script
 * state and binds two tiles and two cells as globals, and each test runs short chunks whose result
 * is empty on success and an error message otherwise. Writes made by a script are then read back
 * from the C++ members.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <lua.hpp>
#include <string>

#include "Collision_Cell.h"
#include "Collision_Tile.h"
#include "Lua_ScriptEngine.h"
#include "ScriptTestSupport.h"

namespace {

class TileTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Lua::OpenState());
    L = Lua::GetState();
    const std::int32_t images[] = {7, 8};
    const float durations[] = {0.5f, 0.5f};
    const std::uint8_t ids[] = {3, 4};
    // Frame 0 pairs image 7 with id 3, the values both the tile and the cell pointing at it must
    // answer.
    tile.SetInformation(2, images, durations, ids);
    cell.tile = &tile;
    cell.tileIndex = 0;
    tile.VovoToLua(L);
    lua_setglobal(L, "tile");
    other.VovoToLua(L);
    lua_setglobal(L, "other");
    cell.VovoToLua(L);
    lua_setglobal(L, "cell");
    empty.VovoToLua(L);
    lua_setglobal(L, "empty");
  }
  // Closes the state while the tiles and cells its globals refer to still exist, since members are
  // destroyed after TearDown.
  void TearDown() override { Lua::CloseState(); }
  std::string Run(const char* text) { return ScriptTest::Run(L, text); }

  lua_State* L = nullptr;
  Collision2D::Tile tile;
  Collision2D::Tile other;
  Collision2D::Cell cell;
  Collision2D::Cell empty;
};

TEST_F(TileTablesTest, TilesAndCellsAnswerTheirCurrentFrame) {
  EXPECT_EQ(Run("assert(tile:CurrentId() == 3 and tile:CurrentImage() == 7)"), "");
  EXPECT_EQ(Run("assert(cell:Id() == 3 and cell:MyImage() == 7)"), "");
  EXPECT_EQ(Run("assert(empty:Id() == 255 and empty:MyImage() == 0)"), "");
}

TEST_F(TileTablesTest, PropertiesReadAndWriteTheMaps) {
  EXPECT_EQ(Run("assert(tile.isActivated == true) tile.isActivated = false"), "");
  EXPECT_FALSE(tile.IsActivated());
  EXPECT_EQ(Run("assert(cell.isUsed == false and cell.myTileIndex == 0) cell.isUsed = true cell.myTileIndex = 5"), "");
  EXPECT_EQ(cell.used, 1);
  EXPECT_EQ(cell.tileIndex, 5);
  EXPECT_EQ(Run("assert(cell.MyTile:CurrentId() == 3) assert(empty.MyTile == nil)"), "");
  // Assigning copies the values; the cell keeps pointing at the map's tile.
  EXPECT_EQ(Run("cell.MyTile = other"), "");
  EXPECT_EQ(cell.tile, &tile);
  // The other tile was never given frames, so copying it replaces the two frames with none.
  EXPECT_EQ(tile.GetFrameCount(), 0);
  EXPECT_NE(Run("cell.MyTile = cell").find("Tile expected"), std::string::npos);
}

}  // namespace
