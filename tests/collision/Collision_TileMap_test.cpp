// Tile maps on their own: tiles, the information file, cells and
// neighbours, the tests against one dynamic object and the record.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "AssetGen_TileMapTable.h"
#include "CollisionTestFiles.h"
#include "Collision_CollisionResultStore.h"
#include "Collision_TileMap.h"
#include "OS_Path.h"
#include "PAL_FileSystem.h"
#include "ReportCapture.h"
#include "TileMapTestSupport.h"

using namespace Collision2D;
using CollisionTest::Bytes;
using CollisionTest::TileMapEntry;
using Math::Point2D;

namespace {

using ReadOutcome = TileMap::ReadOutcome;

using CollisionTest::MapPosition;

}  // namespace

namespace Collision2D {
// Checks tile maps without an engine: texts and files are read into a map, its cells are queried,
// one dynamic object is tested against it, and it is copied, saved and loaded. Small texts come
// from a builder, and a summary of sizes, frame ids and used cells makes maps from different
// sources comparable. For collisions, a box is placed with an old and a new pose and TestObject
// fills the box's result store, from which the entries are compared relative to the map. The
// running id counter is shared by the maps and is part of the record, so tests that compare ids or
// bytes reset it first.
std::ostream& operator<<(std::ostream& out, TileMap::ReadOutcome outcome) {
  // The outcome's value is the index, so the names must stay in the order of the enumerators, and
  // a new outcome needs a name here.
  static const char* const names[] = {"NotOpened", "Refused", "EndedEarly", "Whole"};
  return out << names[static_cast<int>(outcome)];
}
}  // namespace Collision2D

namespace {

// The parts are joined as they are, so the folder constant has to bring its own separators.
std::string FixturePath(const char* name) {
  return PAL::GetExecutableDirectory() + AssetGen::TileMapFolder + name;
}

// A fresh map of the given text, read whole or as far as `outcome` says.
std::unique_ptr<TileMap> MapOf(const std::string& text, ReadOutcome outcome = ReadOutcome::Whole) {
  auto map = std::make_unique<TileMap>();
  // An unexpected outcome is reported but the map is still returned, so callers always get an
  // object to look at.
  EXPECT_EQ(map->ReadInformationText(text), outcome);
  return map;
}

// The generated fixture (10 x 8 cells of 32, used cells (2, 1) and (1, 2)
// next to each other) placed at MapPosition and updated once.
std::unique_ptr<TileMap> FixtureMap() {
  auto map = MapOf(AssetGen::TileMapFixtureText("\n"));
  map->SetPosition(MapPosition);
  // A step of no length brings the values derived from the pose up to date without moving a frame
  // on.
  map->Update(0.0f);
  return map;
}

// What a map holds, for comparing maps read from different texts: sizes,
// each tile's frames and the used cells with their tile indices.
struct Summary {
  // Durations, images and pose are left out, so equal summaries do not mean equal maps; the
  // fixture test checks durations and images itself.
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  std::int32_t dimension = 0;
  // One list for each tile in index order, with one id for each frame; a tile without frames gives
  // an empty list, which still counts in the comparison.
  std::vector<std::vector<std::uint8_t>> tileIds;
  // The key is column, then row. Free cells are absent, and since the map is sorted, the order in
  // which cells were named has no effect.
  std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> usedCells;

  bool operator==(const Summary& other) const {
    return columns == other.columns && rows == other.rows && dimension == other.dimension &&
           tileIds == other.tileIds && usedCells == other.usedCells;
  }
};

std::ostream& operator<<(std::ostream& out, const Summary& s) {
  out << s.columns << " x " << s.rows << " of " << s.dimension << ", tile ids {";
  for (const auto& ids : s.tileIds) {
    out << " {";
    // The ids are bytes and would be printed as characters without the conversion to int.
    for (const std::uint8_t id : ids) out << " " << int{id};
    out << " }";
  }
  out << " }, used {";
  for (const auto& [cell, tile] : s.usedCells) out << " (" << cell.first << ", " << cell.second << "): " << tile;
  return out << " }";
}

Summary SummaryOf(const TileMap& map) {
  Summary summary{map.GetNumberOfColumns(), map.GetNumberOfRows(), map.GetDimension(), {}, {}};
  for (std::int32_t t = 0; t < map.GetTileCount(); ++t) {
    const auto& ids = map.GetTile(t)->GetIds();
    summary.tileIds.emplace_back(ids.begin(), ids.end());
  }
  for (std::int32_t c = 0; c < map.GetNumberOfColumns(); ++c) {
    for (std::int32_t r = 0; r < map.GetNumberOfRows(); ++r) {
      const Cell* cell = map.GetCell(c, r);
      // The cell's own flag decides, not its tile index, and a null cell counts as free.
      if (cell && cell->used) summary.usedCells[{c, r}] = cell->tileIndex;
    }
  }
  return summary;
}

// The text of a small map: the header's sizes, tiles of the given frame ids
// (durations 1, images 0), then the cell lines as written.
std::string SmallMapText(const std::string& sizes, const std::vector<std::vector<int>>& tiles,
                         const std::vector<std::string>& cellLines) {
  // The counts are taken from the lists, so they match what follows; cell lines go in unchecked,
  // which lets cases pass lines that are malformed or out of range. Labels, blank lines and the
  // two blanks after "UsedCells:" must stay as they are, since the reader counts the characters of
  // its labels.
  std::string text = sizes + "TilesNumber: " + std::to_string(tiles.size()) + "\n";
  for (const auto& ids : tiles) {
    std::string durations = "Durations: ";
    std::string images = "FrameImages: ";
    std::string idLine = "Id: ";
    for (std::size_t k = 0; k < ids.size(); ++k) {
      // Values are parted by single blanks and the last one is ended by the line feed, with no
      // blank before it.
      const std::string separator = k == 0 ? "" : " ";
      durations += separator + "1";
      images += separator + "0";
      idLine += separator + std::to_string(ids[k]);
    }
    text += "\nTile\nCnt: " + std::to_string(ids.size()) + "\n" + durations + "\n" + images + "\n" + idLine + "\n";
  }
  text += "\nUsedCells:  " + std::to_string(cellLines.size()) + "\n";
  for (const std::string& line : cellLines) text += line + "\n";
  return text;
}

// Only the first three header lines; SmallMapText adds the number of tiles itself.
const std::string ThreeByTwo = "C: 3\nR: 2\nDim: 10\n";

// --- Tiles -----------------------------------------------------------------------

TEST(Tile, FramesAdvanceAtMostOnePerUpdateAndDropTheRemainder) {
  struct Case {
    const char* what;
    std::vector<float> durations;
    bool activated;
    std::vector<float> updates;
    std::int32_t frame;
    float elapsed;
  };
  // With durations 0.5 and 0.25, two updates of 0.3 make 0.6, which passes 0.5: the frame becomes
  // 1 and the elapsed time 0, not 0.1. A further 0.25 reaches the second duration and wraps to
  // frame 0. An update of 10 also moves one frame only.
  const Case cases[] = {
      {"0.3 s short of 0.5 s", {0.5f, 0.25f}, true, {0.3f}, 0, 0.3f},
      {"0.3 s + 0.3 s reach 0.5 s", {0.5f, 0.25f}, true, {0.3f, 0.3f}, 1, 0.0f},
      {"and 0.25 s more wrap to frame 0", {0.5f, 0.25f}, true, {0.3f, 0.3f, 0.25f}, 0, 0.0f},
      {"a long update moves one frame", {0.5f, 0.25f}, true, {10.0f}, 1, 0.0f},
      {"one frame of duration 0 never moves", {0.0f}, true, {1.0f, 1.0f}, 0, 0.0f},
      {"a deactivated tile never moves", {0.5f, 0.25f}, false, {1.0f, 1.0f}, 0, 0.0f},
  };
  for (const Case& c : cases) {
    Tile tile;
    const std::vector<std::int32_t> images{10, 11};
    const std::vector<std::uint8_t> ids{3, 4};
    // The frame count comes from the durations, so in the case with one duration the second image
    // and id are not part of the tile.
    tile.SetInformation(static_cast<std::int32_t>(c.durations.size()), images.data(), c.durations.data(), ids.data());
    // Set after the information, so that the case's flag is what the updates see.
    tile.SetActivated(c.activated);
    for (const float dt : c.updates) tile.Update(dt);
    EXPECT_EQ(tile.GetCurrentFrame(), c.frame) << c.what;
    EXPECT_FLOAT_EQ(tile.GetElapsed(), c.elapsed) << c.what;
    EXPECT_EQ(tile.GetCurrentId(), ids[static_cast<std::size_t>(c.frame)]) << c.what;
    EXPECT_EQ(tile.GetCurrentImage(), images[static_cast<std::size_t>(c.frame)]) << c.what;
  }
  // A tile that was given no frames has no current one to look up, so it must answer with fixed
  // values instead of indexing its empty lists.
  const Tile empty;
  EXPECT_FALSE(empty.IsActivated());
  EXPECT_EQ(empty.GetCurrentId(), Tile::NoId);
  EXPECT_EQ(empty.GetCurrentImage(), 0);
}

// --- The information file -----------------------------------------------------------

TEST(TileMapInformation, TheGeneratedFixtureReadsAlikeWithEitherLineEnd) {
  // The expectation is built from the generator's tables, not from a second reading. A cell named
  // twice is simply written twice, so the later line wins here as it must in the reader.
  Summary expected{AssetGen::FixtureColumns, AssetGen::FixtureRows, AssetGen::FixtureDimension, {}, {}};
  for (const AssetGen::FixtureTile& tile : AssetGen::FixtureTiles) expected.tileIds.emplace_back(tile.ids, tile.ids + tile.frames);
  for (const AssetGen::FixtureCell& cell : AssetGen::FixtureCellLines) expected.usedCells[{cell.column, cell.row}] = cell.tile;
  // Makes sure the tables really contain such a repeated cell; without one the rule would go
  // untested.
  ASSERT_EQ(expected.usedCells.at({7, 5}), 1) << "the later line names the cell's tile";

  std::vector<Bytes> records;
  for (const char* name : {AssetGen::TileMapFixtureLf, AssetGen::TileMapFixtureCrlf}) {
    // The record holds the counter, so both maps must start from the same one, or the two records
    // would differ for a reason that has nothing to do with line ends.
    TileMap::ResetIdCounter();
    TileMap map;
    EXPECT_EQ(map.ReadInformation(FixturePath(name)), ReadOutcome::Whole) << name;
    EXPECT_EQ(map.GetWidth(), 320) << name;
    EXPECT_EQ(map.GetHeight(), 256) << name;
    EXPECT_EQ(SummaryOf(map), expected) << name;
    EXPECT_EQ(map.BrokenRule(), nullptr) << name;
    // Durations, images and activation are compared here because the summary does not hold them.
    for (std::int32_t t = 0; t < map.GetTileCount(); ++t) {
      const AssetGen::FixtureTile& tile = AssetGen::FixtureTiles[t];
      const auto& durations = map.GetTile(t)->GetDurations();
      const auto& images = map.GetTile(t)->GetImages();
      EXPECT_EQ(std::vector<float>(durations.begin(), durations.end()),
                std::vector<float>(tile.durations, tile.durations + tile.frames)) << name;
      EXPECT_EQ(std::vector<std::int32_t>(images.begin(), images.end()),
                std::vector<std::int32_t>(tile.images, tile.images + tile.frames)) << name;
      EXPECT_TRUE(map.GetTile(t)->IsActivated()) << name;
    }
    // A free cell names NoTile and not 0, which would be the index of the first tile.
    EXPECT_EQ(map.GetCell(3, 3)->tileIndex, Cell::NoTile) << name;
    records.push_back(CollisionTest::SaveBytes(map));
  }
  // Equal bytes also cover what the checks above pass over, such as each tile's current frame and
  // elapsed time.
  EXPECT_EQ(records[0], records[1]);
}

TEST(TileMapInformation, WhatEachLayoutReadsAs) {
  struct Case {
    const char* what;
    std::string text;
    ReadOutcome outcome;
    Summary expected;
  };
  const std::vector<std::vector<std::uint8_t>> twoTiles{{5}, {6, 7}};
  // In the case without a terminator the twelve digits use up the whole allowance, so the value is
  // 0 and "R:" is read directly after them as the next label. Numbers stop at the first character
  // that does not belong to them: "2x" is 2 and "1e1" is 1. In the text that ends inside a tile
  // the second tile exists already but has no frames, since the header fixed the number of tiles.
  const Case cases[] = {
      {"no used cells leave every cell free", SmallMapText(ThreeByTwo, {{5}, {6, 7}}, {}), ReadOutcome::Whole,
       {3, 2, 10, twoTiles, {}}},
      {"the later of two lines naming a cell wins",
       SmallMapText(ThreeByTwo, {{5}, {6, 7}}, {"(1,1,0)", "(2,0,1)", "(1,1,1)"}), ReadOutcome::Whole,
       {3, 2, 10, twoTiles, {{{1, 1}, 1}, {{2, 0}, 1}}}},
      {"cells outside the map or naming no tile are skipped",
       SmallMapText(ThreeByTwo, {{5}, {6, 7}}, {"(3,0,0)", "(0,2,0)", "(-1,0,0)", "(0,0,2)", "(0,0,-1)", "(2,1,0)"}),
       ReadOutcome::Whole, {3, 2, 10, twoTiles, {{{2, 1}, 0}}}},
      {"the last cell line may end the text without a line feed",
       SmallMapText(ThreeByTwo, {{5}, {6, 7}}, {"(0,1,1)"}).substr(0, SmallMapText(ThreeByTwo, {{5}, {6, 7}}, {"(0,1,1)"}).size() - 1),
       ReadOutcome::Whole, {3, 2, 10, twoTiles, {{{0, 1}, 1}}}},
      {"a carriage return before a line feed is dropped before labels count",
       "C: 3\r\nR: 2\r\nDim: 10\r\nTilesNumber: 1\r\n\r\nTile\r\nCnt: 1\r\nDurations: 1\r\nFrameImages: 0\r\n"
       "Id: 5\r\n\r\nUsedCells:  1\r\n(2,1,0)\r\n",
       ReadOutcome::Whole, {3, 2, 10, {{5}}, {{{2, 1}, 0}}}},
      {"a value with no terminator in 12 characters is 0, and reading goes on after them",
       "C: 123456789012R: 2\nDim: 10\nTilesNumber: 0\n\nUsedCells:  0\n", ReadOutcome::Whole, {0, 2, 10, {}, {}}},
      {"a negative count is 0", "C: -3\nR: 2\nDim: -10\nTilesNumber: -1\n\nUsedCells:  -4\n", ReadOutcome::Whole,
       {0, 2, 0, {}, {}}},
      {"leading blanks and signs as atoi reads them", "C:  +3\nR: 2x\nDim: 1e1\nTilesNumber: 0\n\nUsedCells:  0\n",
       ReadOutcome::Whole, {3, 2, 1, {}, {}}},
      {"a text ending inside a tile leaves it and the cells as the header made them",
       "C: 3\nR: 2\nDim: 10\nTilesNumber: 2\n\nTile\nCnt: 1\nDurations: 1\nFrameImages: 0\nId: 5\n\nTile\nCnt: 2\n"
       "Durations: 1 1\n",
       ReadOutcome::EndedEarly, {3, 2, 10, {{5}, {}}, {}}},
      {"a text ending inside the cells keeps the cells before",
       SmallMapText(ThreeByTwo, {{5}, {6, 7}}, {"(0,0,0)", "(1,"}), ReadOutcome::EndedEarly,
       {3, 2, 10, twoTiles, {{{0, 0}, 0}}}},
  };
  for (const Case& c : cases) {
    TileMap map;
    EXPECT_EQ(map.ReadInformationText(c.text), c.outcome) << c.what;
    EXPECT_EQ(SummaryOf(map), c.expected) << c.what;
    // Skipped lines and texts that end early must also leave a map that keeps its rules, because
    // such a map stays in use.
    EXPECT_EQ(map.BrokenRule(), nullptr) << c.what;
  }
}

// Counts are held before anything is made for them. A header count beyond
// its bound leaves the map as it was; a frame or used-cell count leaves the
// rest of the map as the header made it.
TEST(TileMapInformation, CountsBeyondTheirBoundsRefuseTheRestOfTheFile) {
  // One above the bound is the smallest side that must be refused.
  const std::string side = std::to_string(TileMap::MaximumSide + 1);
  // The bound on a side does not keep the Width in range by itself. Dividing the largest int32 by
  // MaximumSide and adding 1 gives the smallest Dimension that, times MaximumSide columns, no
  // longer fits.
  const std::string wide = std::to_string(std::numeric_limits<std::int32_t>::max() / TileMap::MaximumSide + 1);
  struct Case {
    const char* what;
    std::string text;
    // True where the count stands in the header, which is checked as a whole before the map is
    // touched; false where the new header has been taken over already.
    bool keepsOldMap;
  };
  const Case cases[] = {
      {"columns", "C: " + side + "\nR: 2\nDim: 10\nTilesNumber: 0\n", true},
      {"rows", "C: 2\nR: " + side + "\nDim: 10\nTilesNumber: 0\n", true},
      {"tiles", "C: 2\nR: 2\nDim: 10\nTilesNumber: " + std::to_string(TileMap::MaximumTiles + 1) + "\n", true},
      {"a Width beyond an int32", "C: " + std::to_string(TileMap::MaximumSide) + "\nR: 1\nDim: " + wide +
                                      "\nTilesNumber: 0\n", true},
      {"frames", "C: 3\nR: 2\nDim: 10\nTilesNumber: 1\n\nTile\nCnt: " + std::to_string(TileMap::MaximumFrames + 1) +
                     "\nDurations: 1\n", false},
      {"used cells", "C: 3\nR: 2\nDim: 10\nTilesNumber: 0\n\nUsedCells:  " +
                         std::to_string(TileMap::MaximumUsedCells + 1) + "\n(0,0,0)\n", false},
  };
  // The old map has a used cell, so cells left over from it would show up in the summary.
  const std::string old = SmallMapText(ThreeByTwo, {{5}}, {"(1,1,0)"});
  for (const Case& c : cases) {
    const std::unique_ptr<TileMap> map = MapOf(old);
    const Summary before = SummaryOf(*map);
    EXPECT_EQ(map->ReadInformationText(c.text), ReadOutcome::Refused) << c.what;
    if (c.keepsOldMap) {
      EXPECT_EQ(SummaryOf(*map), before) << c.what;
    } else {
      // Not even the old used cell (1, 1) may remain: the new header has replaced the cells with
      // free ones before the refusal.
      EXPECT_TRUE(SummaryOf(*map).usedCells.empty()) << c.what;
      EXPECT_EQ(map->GetNumberOfColumns(), 3) << c.what;
    }
  }
}

// The second map is smaller on purpose. Cell (7, 5) and tile 1 existed in the first one and must
// now give null, and the Width follows the new sizes: 3 columns of 10 make 30.
TEST(TileMapInformation, ReadingAgainReplacesTheTilesAndCells) {
  const std::unique_ptr<TileMap> map = FixtureMap();
  EXPECT_EQ(map->ReadInformationText(SmallMapText(ThreeByTwo, {{5}}, {"(2,1,0)"})), ReadOutcome::Whole);
  EXPECT_EQ(SummaryOf(*map), (Summary{3, 2, 10, {{5}}, {{{2, 1}, 0}}}));
  EXPECT_EQ(map->GetWidth(), 30);
  EXPECT_EQ(map->GetCell(7, 5), nullptr);
  EXPECT_EQ(map->GetTile(1), nullptr);
  EXPECT_EQ(map->BrokenRule(), nullptr);
}

// Only a regular file inside the game's Resources folder is read. What lies
// inside and cannot be read is named; a path outside names no game file.
TEST(TileMapInformation, FilesOutsideTheResourcesOrNotRegularAreNotOpened) {
  namespace fs = std::filesystem;
  const fs::path outside = fs::temp_directory_path() / "zept_tilemap_outside.txt";
  // The unnamed stream closes at the end of this statement, so the text is on disk before the map
  // tries to read it.
  std::ofstream(outside) << AssetGen::TileMapFixtureText("\n");
  const std::string resources = PAL::GetExecutableDirectory() + "\\Resources";
  const std::string inside = PAL::GetExecutableDirectory() + "/Resources/TileMaps/";
  // A null reason means that no report is expected. The second path begins with the Resources
  // folder and leaves it again through its \"..\" parts, so looking at the beginning of the path
  // would not be enough. The third is a folder inside Resources, which exists but is not a regular
  // file.
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {outside.string(), nullptr},
      {resources + "\\..\\Resources\\..\\" + fs::relative(outside, PAL::GetExecutableDirectory()).string(), nullptr},
      {resources + "\\TileMaps", "unreadable"},
      {resources + "\\TileMaps\\no such map.txt", "missing"},
  };
  ReportCapture reports;
  for (const auto& c : cases) {
    // A new map with 3 columns for each case shows that a file which is not opened leaves the map
    // as it was.
    const std::unique_ptr<TileMap> map = MapOf(SmallMapText(ThreeByTwo, {{5}}, {}));
    EXPECT_EQ(map->ReadInformation(c.path), ReadOutcome::NotOpened) << c.path;
    EXPECT_EQ(map->GetNumberOfColumns(), 3) << c.path;
    // The report names the path in its native form, while the cases are written with backslashes.
    const std::vector<std::string> named =
        c.reason ? std::vector<std::string>{"Tile-map information file \"" + OS::NativePath(c.path) + "\": " + c.reason}
                 : std::vector<std::string>{};
    // Comparing the whole list also catches a second report, or one for a path that must stay
    // unnamed.
    EXPECT_EQ(reports.Take(), named) << c.path;
  }
  fs::remove(outside);
  // A file that stops before its last cell is read as far as it goes.
  const std::string cut = inside + "cut map " + std::to_string(getpid()) + ".txt";
  const std::string text = AssetGen::TileMapFixtureText("\n");
  // Half of the text ends before the last cell line. The process id in the name keeps test runs at
  // the same time from writing each other's file.
  std::ofstream(cut) << text.substr(0, text.size() / 2);
  TileMap map;
  EXPECT_EQ(map.ReadInformation(cut), ReadOutcome::EndedEarly);
  // Unlike the paths above this one is written with forward slashes, so the report shows it
  // unchanged.
  EXPECT_EQ(reports.Take(), std::vector<std::string>{"Tile-map information file \"" + cut + "\": cut short"});
  fs::remove(cut);
}

// --- Cells and neighbours ---------------------------------------------------------------

TEST(TileMapCells, TheNeighbourInEachDirection) {
  // 3 x 3 cells of 10 at (100, 50); tiles' ids are their cell's number.
  const std::unique_ptr<TileMap> map =
      MapOf(SmallMapText("C: 3\nR: 3\nDim: 10\n", {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}},
                         {"(0,0,0)", "(1,0,1)", "(2,0,2)", "(0,1,3)", "(2,1,5)", "(0,2,6)", "(1,2,7)", "(2,2,8)"}));
  // Cell (c, r) now begins at (100 + 10c, 50 + 10r), so the middle point (115, 65) lies in cell
  // (1, 1), the one cell that no line names.
  map->SetPosition({100.0f, 50.0f});
  const Point2D middle{115.0f, 65.0f};
  struct Case {
    Point2D p;
    std::int32_t direction;
    std::uint8_t id;
  };
  // Directions 1 to 4 are up, down, left and right; 5 to 8 are up right, down right, up left and
  // down left. From (1, 1), direction 5 leads to (2, 2) with id 2 * 3 + 2 = 8. Other directions,
  // free cells and cells outside give 255. The last point would lie in column 3, which is not
  // pulled back to 2, so its left neighbour is (2, 0) with id 2.
  const Case cases[] = {
      {middle, 1, 7},   {middle, 2, 1},  {middle, 3, 3},     {middle, 4, 5},
      {middle, 5, 8},   {middle, 6, 2},  {middle, 7, 6},     {middle, 8, 0},
      {middle, 0, 255}, {middle, 9, 255}, {{125.0f, 75.0f}, 1, 255},  // the top row has nothing above
      {{105.0f, 55.0f}, 5, 255},                                         // (1, 1) is free
      {{135.0f, 55.0f}, 3, 2},                                           // beyond the map, its neighbour inside
  };
  for (const Case& c : cases) {
    EXPECT_EQ(map->GetCollidedCellId(c.p, c.direction), c.id)
        << "(" << c.p.x << ", " << c.p.y << ") direction " << c.direction;
  }
}

// A map without rows, columns or a Dimension holds no point: it finds nothing.
TEST(TileMapCells, AMapWithoutCellsOrSizeFindsNothing) {
  const std::unique_ptr<CollisionActor> box = CollisionTest::MakeActor(CollisionTest::TileMapBoxFrame());
  struct Case {
    const char* what;
    std::unique_ptr<TileMap> map;
  };
  Case cases[] = {
      {"never filled", std::make_unique<TileMap>()},
      {"no rows", MapOf("C: 3\nR: 0\nDim: 10\nTilesNumber: 0\n\nUsedCells:  0\n")},
      {"Dimension 0", MapOf(SmallMapText("C: 3\nR: 2\nDim: 0\n", {{5}}, {"(0,0,0)"}))},
  };
  for (Case& c : cases) {
    // The rectangle is made far larger than the movement, so it cannot be the reason why nothing
    // is found.
    c.map->SetBoundingRectangle({1000, -1000, 1000, -1000});
    c.map->Update(0.0f);
    // Both ways of testing turn places into cells on their own, so each has to cope with a map
    // that has none.
    for (const bool rectangle : {true, false}) {
      std::unique_ptr<DynamicObject> object(CollisionTest::NewBox(*box));
      object->SetBoundingRectangleCheckingTileMap(rectangle);
      CollisionTest::PlaceForStep(*object, {0, 0}, 0, {3, 3}, 0);
      EXPECT_FALSE(c.map->TestObject(*object, 0)) << c.what;
      EXPECT_EQ(object->GetCollisionResults()->GetNumberOfCollidedTileMaps(), 0) << c.what;
      // The list starts with an entry to show that the call empties it even when it finds nothing.
      std::vector<std::uint8_t> ids{1};
      c.map->GetCollidedCellsIDWithBoundingRectangle(*object, 5, ids);
      EXPECT_TRUE(ids.empty()) << c.what;
    }
    EXPECT_EQ(c.map->GetCollidedCellId({0, 0}, 4), Tile::NoId) << c.what;
    EXPECT_EQ(c.map->BrokenRule(), nullptr) << c.what;
  }
}

// --- Against one dynamic object ----------------------------------------------------------

// The fixture map and the tile-map box, moved from one place to another
// (positions relative to the map) and tested once.
class TileMapTest : public ::testing::Test {
 protected:
  // Turned a whole turn in rectangle mode, which leaves the rectangle as it
  // is: entries carry the object's old orientation.
  CollisionTest::TileMapEntries Run(Point2D from, Point2D to, bool rectangle) {
    // The object is kept in the fixture after the call, because some tests go on to query the map
    // with it.
    object.reset(CollisionTest::NewBox(*box, 0));
    object->SetBoundingRectangleCheckingTileMap(rectangle);
    // A whole turn differs from 0 as a number but not as a pose, so the check of zAngle can tell a
    // carried angle from one left at 0.
    const float turn = rectangle ? 360.0f : 0.0f;
    CollisionTest::PlaceForStep(*object, from + MapPosition, turn, to + MapPosition, turn);
    const bool found = map->TestObject(*object, 3);
    const CollisionResultStore& store = *object->GetCollisionResults();
    EXPECT_EQ(store.GetNumberOfCollidedTileMaps(), found ? 1 : 0);
    if (!found) return {};
    const TMAP_C& result = *store.GetCollidedTileMapData(0);
    // Slot 4 comes from SetIndex in SetUp and layer 3 from the argument of TestObject; the map
    // puts both into the id together with its depth 0.
    EXPECT_EQ(static_cast<CollisionId>(result.id), EncodeCollisionId(TileMapIdBase + 4, 3, 0));
    // Whatever the case, a moving entry's normal must fit its side and its id must be the one the
    // cell reports now.
    for (std::int32_t k = 0; k < result.GetCurrentNewIdsNumber(); ++k) {
      const TMAP_DATA& entry = result.GetNewEntries()[static_cast<std::size_t>(k)];
      EXPECT_EQ(entry.normal.x, Normal(entry.collisionSide).x) << "side " << entry.collisionSide;
      EXPECT_EQ(entry.normal.y, Normal(entry.collisionSide).y) << "side " << entry.collisionSide;
      EXPECT_EQ(entry.zAngle, turn);
      EXPECT_EQ(entry.id, map->GetCell(entry.cellX, entry.cellY)->GetId());
    }
    return CollisionTest::EntriesOf(result, MapPosition);
  }

  // Sides 1, 2, 3 and 6 are the left, right, lower and upper face of the cell; 4, 5, 7 and 8 are
  // its corners. Corner normals are not scaled to length 1. An unknown side makes at() throw,
  // which fails the test.
  static Math::Vector2D Normal(std::int32_t side) {
    static const std::map<std::int32_t, Math::Vector2D> normals{
        {1, {-1, 0}}, {2, {1, 0}}, {3, {0, -1}}, {6, {0, 1}}, {4, {-1, -1}}, {5, {1, -1}}, {7, {-1, 1}}, {8, {1, 1}}};
    return normals.at(side);
  }

  void SetUp() override { map->SetIndex(4); }

  std::unique_ptr<CollisionActor> box = CollisionTest::MakeActor(CollisionTest::TileMapBoxFrame());
  std::unique_ptr<TileMap> map = FixtureMap();
  std::unique_ptr<DynamicObject> object;
};

struct MoveCase {
  const char* what;
  Point2D from;
  Point2D to;
  // An entry lists column, row, side, hot spot and the box's position relative to the map. The hot
  // spot is -1 in rectangle mode, and resting entries have an empty position.
  std::vector<TileMapEntry> moving;
  std::vector<TileMapEntry> resting;
};

// The box is 30 x 30; used cells (2, 1) and (1, 2) of 32. A moving entry is
// where the box stood when its leading edge met the cell's facing edge.
TEST_F(TileMapTest, TheRectangleTestLeadingEdgesMoveAndTheOtherSidesRest) {
  // In the first case the right edge goes from 40 + 15 = 55 in column 1 to 87 in column 2 and
  // meets the face at 64 when the box is at x = 49. In the second it goes from 87 to 89 and enters
  // no new column, so that side rests as well. On the diagonal each entry is exact only along its
  // own axis: (49, 72) and (72, 49) take the other coordinate from the new place.
  const MoveCase cases[] = {
      {"right by one column into a used cell", {40, 64}, {72, 64}, {{2, 1, 1, -1, {49, 64}}},
       {{1, 2, 3, -1, {}}, {1, 2, 2, -1, {}}, {2, 1, 6, -1, {}}}},
      {"within the same cells only rests", {72, 64}, {74, 64}, {},
       {{2, 1, 6, -1, {}}, {1, 2, 3, -1, {}}, {1, 2, 2, -1, {}}, {2, 1, 1, -1, {}}}},
      {"left", {88, 80}, {56, 80}, {{1, 2, 2, -1, {79, 80}}}, {{1, 2, 3, -1, {}}, {1, 2, 6, -1, {}}}},
      {"up", {72, 16}, {72, 40}, {{2, 1, 3, -1, {72, 17}}}, {{2, 1, 1, -1, {}}}},
      {"down", {40, 120}, {40, 100}, {{1, 2, 6, -1, {40, 111}}}, {{1, 2, 1, -1, {}}}},
      {"diagonally: the leading column over the old rows, then the leading row over the old columns",
       {40, 48}, {72, 72}, {{2, 1, 1, -1, {49, 72}}, {1, 2, 3, -1, {72, 49}}},
       {{1, 2, 2, -1, {}}, {2, 1, 6, -1, {}}}},
      {"beside the map its cells are not clamped into it", {-100, 16}, {-60, 16}, {}, {}},
  };
  for (const MoveCase& c : cases) {
    const CollisionTest::TileMapEntries entries = Run(c.from, c.to, true);
    EXPECT_EQ(entries.moving, c.moving) << c.what;
    EXPECT_EQ(entries.resting, c.resting) << c.what;
  }
}

// The hot spot sits at (15, -10) from the box's position.
TEST_F(TileMapTest, TheHotSpotTestStraightDiagonalAndCornerCrossings) {
  // Moving right from (40, 64), the hot spot goes from (55, 54) to (87, 54) and crosses x = 64
  // with the box at x = 49. From (47, 70) it starts at (62, 60) and meets x = 64 after 2 and y =
  // 64 after 4, so the cell beside comes first, at (49, 72). From (45, 38) it meets x = 64 and y =
  // 32 together after 4, which gives corner side 4. Unlike the rectangle test, a hot spot outside
  // is clamped to the edge cell.
  const MoveCase cases[] = {
      {"resting in a used cell", {49, 50}, {50, 50}, {}, {{2, 1, 0, 0, {}}}},
      {"straight right", {40, 64}, {72, 64}, {{2, 1, 1, 0, {49, 64}}}, {}},
      {"straight up", {55, 30}, {55, 50}, {{2, 1, 3, 0, {55, 42}}}, {}},
      {"diagonally, across first: the cell beside, then the new one (free)", {47, 70}, {55, 78},
       {{2, 1, 1, 0, {49, 72}}}, {}},
      {"diagonally, up first: the cell above, then the new one (free)", {45, 72}, {53, 80},
       {{1, 2, 3, 0, {47, 74}}}, {}},
      {"exactly through the corner", {45, 38}, {53, 46}, {{2, 1, 4, 0, {49, 42}}}, {}},
      {"beyond the map a hot spot counts in the edge cell", {-55, 20}, {-35, 20}, {}, {{0, 0, 0, 0, {}}}},
  };
  for (const MoveCase& c : cases) {
    const CollisionTest::TileMapEntries entries = Run(c.from, c.to, false);
    EXPECT_EQ(entries.moving, c.moving) << c.what;
    EXPECT_EQ(entries.resting, c.resting) << c.what;
  }
}

TEST_F(TileMapTest, CellsAlongTheSidesAndAtTheHotSpots) {
  Run({64, 64}, {64, 64}, true);  // covers cells (1..2, 1..2); (2, 1) has id 3, (1, 2) id 9
  // Indexed by direction. A diagonal takes its upper or lower side, then the left or right one,
  // then the corner, and repeated cells stay in: direction 6 meets (2, 1) three times and gives 3,
  // 3, 3. Direction 5 gives 9, 3, as its corner (2, 2) is free.
  const std::vector<std::vector<std::uint8_t>> bySides{
      {}, {9}, {3}, {9}, {3}, {9, 3}, {3, 3, 3}, {9, 9, 9}, {3, 9}, {}};
  for (std::int32_t direction = 0; direction <= 9; ++direction) {
    // The list starts with 77, which must be gone afterwards, even for directions 0 and 9 that
    // name no side.
    std::vector<std::uint8_t> ids{77};
    map->GetCollidedCellsIDWithBoundingRectangle(*object, direction, ids);
    EXPECT_EQ(ids, bySides[static_cast<std::size_t>(direction)]) << "direction " << direction;
  }
  // The hot spot at (79, 54) is in cell (2, 1): (1, 2) lies above left of it.
  const std::vector<std::vector<std::uint8_t>> byHotSpot{{}, {}, {}, {}, {}, {}, {}, {9}, {}, {}};
  for (std::int32_t direction = 0; direction <= 9; ++direction) {
    std::vector<std::uint8_t> ids{77};
    map->GetCollidedCellsIDWithHotSpots(*object, direction, ids);
    EXPECT_EQ(ids, byHotSpot[static_cast<std::size_t>(direction)]) << "direction " << direction;
  }
}

// Two updates of 0.3 move the tile of cell (2, 1) from its first frame, id 3, to the next, id 4.
// The entry takes the id at the time of the test, so the order of Update and Run matters.
TEST_F(TileMapTest, AResultTakesTheCellsCurrentTileId) {
  map->Update(0.3f);
  map->Update(0.3f);
  Run({40, 64}, {72, 64}, true);
  const TMAP_C& result = *object->GetCollisionResults()->GetCollidedTileMapData(0);
  EXPECT_EQ(result.GetNewEntries()[0].id, 4);
}

// --- Copies ---------------------------------------------------------------------------------

TEST(TileMapCopy, KeepsTheSizesAndPoseWithDefaultTilesAndFreeCells) {
  // After the reset the source gets running id 1, so the copy must get 2: a copy is a map of its
  // own and draws a new id.
  TileMap::ResetIdCounter();
  const std::unique_ptr<TileMap> source = FixtureMap();
  source->SetCenter({2, 3});
  source->SetZCollision(7);
  source->SetBoundingRectangle({256, 0, 320, 0});
  auto* const owner = reinterpret_cast<Vantrel::GameObject*>(0x1000);
  source->SetOwner(owner);
  const TileMap copy(*source);
  EXPECT_EQ(copy.GetId(), 2);
  EXPECT_EQ(copy.GetOwner(), owner);
  EXPECT_EQ(copy.GetPosition(), source->GetPosition());
  EXPECT_EQ(copy.GetCenter(), source->GetCenter());
  EXPECT_EQ(copy.GetZCollision(), 7);
  EXPECT_EQ(copy.GetBoundingRectangle(), source->GetBoundingRectangle());
  EXPECT_EQ(copy.GetWidth(), 320);
  EXPECT_EQ(copy.GetTileCount(), 2);
  // The number of tiles is kept but their frames are not, so a copy has to read a text before it
  // can collide.
  EXPECT_EQ(copy.GetTile(0)->GetFrameCount(), 0);
  EXPECT_EQ(SummaryOf(copy), (Summary{10, 8, 32, {{}, {}}, {}}));
  EXPECT_EQ(copy.BrokenRule(), nullptr);
}

// The stored position is the given one less the centre: (10, 20) - (3, 4) = (7, 16). Setting the
// same position again gives the same result, so the centre is taken off the value given and does
// not add up. The current rectangle is built on the stored position: 16 + 5 = 21, 7 - 1 = 6, 7 + 2
// = 9, 16 - 5 = 11.
TEST(TileMapPose, TheCentreMovesTheStoredPositionOnly) {
  TileMap map;
  map.SetPosition({10, 20});
  map.SetCenter({3, 4});
  EXPECT_EQ(map.GetPosition(), Point2D(7, 16));
  map.SetPosition({10, 20});
  EXPECT_EQ(map.GetPosition(), Point2D(7, 16));
  map.SetBoundingRectangle({5, -1, 2, -5});
  map.Update(0.0f);
  EXPECT_EQ(map.GetCurrentBoundingRectangle(), QelRect(21, 6, 9, 11));
}

// --- The record ----------------------------------------------------------------------------

TEST(TileMapRecord, ByteForByte) {
  TileMap::ResetIdCounter();
  const std::unique_ptr<TileMap> map = MapOf("C: 2\nR: 1\nDim: 5\nTilesNumber: 1\n\nTile\nCnt: 2\nDurations: 0.5 2\n"
                                             "FrameImages: 7 8\nId: 3 4\n\nUsedCells:  1\n(1,0,0)\n");
  map->SetPosition({1, 2});
  map->SetZCollision(9);
  map->SetBoundingRectangle({5, 0, 10, 0});
  // 0.75 passes the first duration of 0.5, so the tile is saved at frame 1 with 0 elapsed; an
  // unmoved tile would not show whether the current frame is written.
  map->Update(0.75f);
  CollisionTest::Image image;
  // The head: kind 6 and the counter, which is 2 after one map, come first; the rectangle, the
  // position and depth 9 end it.
  image.I32(6).I32(2).I32(1).F32s({5, 0, 10, 0}).F32s({1, 2}).U8(9);
  // Dimension 5, Width 10, Height 5, then rows before columns, and the number of tiles.
  image.I32(5).I32(10).I32(5).I32(1).I32(2).I32(1);
  // Each frame is written as image, duration and id together, not as three lists. The current
  // frame, the elapsed time and the activation follow.
  image.I32(2).I32(7).F32(0.5f).U8(3).I32(8).F32(2.0f).U8(4).I32(1).F32(0.0f).U8(1);
  // A cell is its tile index and its used flag, 5 bytes: (0, 0) is free with -1, and (1, 0) uses
  // tile 0.
  image.I32(-1).U8(0).I32(0).U8(1);
  EXPECT_EQ(CollisionTest::SaveBytes(*map), image.bytes);
}

TEST(TileMapRecord, RoundTripSetsTheCounter) {
  const std::unique_ptr<TileMap> map = FixtureMap();
  map->Update(0.3f);
  const Bytes saved = CollisionTest::SaveBytes(*map);
  // Resetting makes the counter wrong on purpose, so that only the record can bring it back to one
  // above the saved map's id. Otherwise a map made after loading could get an id that is already
  // taken.
  TileMap::ResetIdCounter();
  Core::MemoryFile file(saved.data(), static_cast<int>(saved.size()));
  const std::unique_ptr<TileMap> loaded = TileMap::Read(file);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->BrokenRule(), nullptr);
  EXPECT_EQ(CollisionTest::SaveBytes(*loaded), saved);
  EXPECT_EQ(TileMap::GetIdCounter(), map->GetId() + 1);
  // Cells point at tiles, and a pointer cannot be saved: loading has to link each cell by its
  // index to the loaded map's own tile.
  EXPECT_EQ(loaded->GetCell(7, 5)->tile, loaded->GetTile(1));
  EXPECT_EQ(loaded->GetTile(0)->GetElapsed(), 0.3f);
}

// Each would be read without its own check, and would break the map or a
// later step. The map read into stays as it was.
TEST(TileMapRecord, ABadRecordFailsAndChangesNothing) {
  TileMap::ResetIdCounter();
  const std::unique_ptr<TileMap> small =
      MapOf("C: 2\nR: 1\nDim: 5\nTilesNumber: 1\n\nTile\nCnt: 2\nDurations: 0.5 2\n"
            "FrameImages: 7 8\nId: 3 4\n\nUsedCells:  1\n(1,0,0)\n");
  const Bytes good = CollisionTest::SaveBytes(*small);
  // Offsets: counter 4; Dimension 37, Width 41, Height 45, rows 49, columns
  // 53, tiles 57; the tile at 61 (its current frame at 83); the two cells'
  // indices at 92 and 97.
  using CollisionTest::Patched;
  // Writes one int32 over the good record and leaves its length unchanged.
  const auto withCount = [&good](std::size_t offset, std::int32_t value) { return Patched(good, offset, value); };
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // Where a patched field enters a product, the products are patched too, so that the intended
  // check is the one left to refuse the record. Dimension -5 comes with Width -10 and Height -5,
  // and -1 rows with Height -5. Indices are tried just past their range: frame 2 of two, tile 1 of
  // one, and -2 below the -1 of a free cell.
  const Case cases[] = {
      {"another kind", withCount(0, 2)},
      {"counter 0", withCount(4, 0)},
      {"negative Dimension", Patched(Patched(Patched(good, 37, -5), 41, -10), 45, -5)},
      {"Width not Dimension x columns", withCount(41, 11)},
      {"negative rows", Patched(withCount(49, -1), 45, -5)},
      {"columns beyond the bound", Patched(withCount(53, TileMap::MaximumSide + 1), 41, 5 * (TileMap::MaximumSide + 1))},
      {"tiles beyond the bytes left", withCount(57, 100)},
      {"frames beyond the bytes left", withCount(61, 1000)},
      {"current frame names no frame", withCount(83, 2)},
      {"a cell names no tile", withCount(97, 1)},
      {"a cell index below -1", withCount(92, -2)},
      {"short", Bytes(good.begin(), good.end() - 1)},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<TileMap> target = FixtureMap();
    // The saved bytes stand for the whole state of the map, the counter included, so a load that
    // fails halfway must not have changed any of it.
    const Bytes before = CollisionTest::SaveBytes(*target);
    EXPECT_FALSE(CollisionTest::LoadBytes(*target, c.bytes)) << c.what;
    EXPECT_EQ(CollisionTest::SaveBytes(*target), before) << c.what;
  }
  TileMap target;
  // The unpatched record loads, so the refusals above are due to the patches.
  EXPECT_TRUE(CollisionTest::LoadBytes(target, good));
}

// Only a record can make one: a used cell without a tile is kept, and its
// entries and ids report Tile::NoId.
TEST(TileMapRecord, AUsedCellWithoutATileReportsNoId) {
  // No text can lead here, because a cell line that names no tile is skipped; the flag has to be
  // set in the bytes.
  const std::unique_ptr<TileMap> small = MapOf("C: 2\nR: 1\nDim: 32\nTilesNumber: 0\n\nUsedCells:  0\n");
  Bytes bytes = CollisionTest::SaveBytes(*small);
  // With no tiles the cells follow the head directly, and the used flag comes after the cell's 4
  // byte index.
  bytes[static_cast<std::size_t>(TileMap::HeadFileBytes + 4)] = 1;  // cell (0, 0) used, tile index -1
  TileMap map;
  ASSERT_TRUE(CollisionTest::LoadBytes(map, bytes));
  ASSERT_TRUE(map.GetCellUsed(0, 0));
  EXPECT_EQ(map.GetCell(0, 0)->GetId(), Tile::NoId);
  EXPECT_EQ(map.GetCell(0, 0)->GetImage(), 0);
  const std::unique_ptr<CollisionActor> box = CollisionTest::MakeActor(CollisionTest::TileMapBoxFrame());
  std::unique_ptr<DynamicObject> object(CollisionTest::NewBox(*box));
  // The box spans 1 to 31, then 2 to 32 across, so its left, lower and upper sides stay in cell
  // (0, 0) and rest there.
  CollisionTest::PlaceForStep(*object, {16, 16}, 0, {17, 16}, 0);
  ASSERT_TRUE(map.TestObject(*object, 0));
  const TMAP_C& result = *object->GetCollisionResults()->GetCollidedTileMapData(0);
  ASSERT_GT(result.GetCurrentStaticIdsNumber(), 0);
  EXPECT_EQ(result.GetStaticEntries()[0].id, Tile::NoId);
  std::vector<std::uint8_t> ids;
  // Direction 3 is the left side, which lies in cell (0, 0) alone, so exactly one NoId is
  // expected: the used cell is reported although it has no tile to ask.
  map.GetCollidedCellsIDWithBoundingRectangle(*object, 3, ids);
  EXPECT_EQ(ids, std::vector<std::uint8_t>{Tile::NoId});
}

}  // namespace
