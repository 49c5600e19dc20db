// Saved games of the first version of the record, which holds an owner's
// managed objects in place without saying how many, load as an engine of
// that version loads them.
//
// The files in TestFixtures/SavedGames (kept in tests/fixtures/SavedGames)
// are what an engine that writes the first version writes of the games
// KeeperGame builds:
//  - keeper.saved: the Keeper level saved by a request after five passes;
//  - keeper_gameSaved and keeper_replayData: a replay of the Keeper level,
//    its recording started after three passes and stopped six passes later;
//  - looping.saved: the Holder level saved after two passes, its holder
//    made to manage a layer of no level, which the holder's constructor,
//    run again by the load, swaps for the layer the holder is read from;
//  - *.graph: what that engine makes of them (GameGraph) in a Keeper game
//    that had run two passes: keeper.saved loaded by a request and one pass
//    (keeper.loaded.graph), and the replay started by its request, after one
//    pass (replay.started.graph) and ten more, when its playback has ended
//    (replay.ended.graph).
// A record names the game's cursor image by its whole engine path; in these
// files that path lies below a made-up install folder, FixtureInstallFolder,
// so that they hold no path of the machine that wrote them. A load opens a
// cursor's image only inside the running game's Resources folder
// (Core::PathIfInsideResources), and the tests run from a build's own
// folder, never from that one: every load reads the cursor and opens no
// image, on any machine.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "GameGraph.h"
#include "HeadlessTest.h"
#include "KeeperGame.h"
#include "Lua_ScriptEngine.h"
#include "OS_Path.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* FixtureInstallFolder = "/opt/zept/bin";

fs::path Fixture(const std::string& name) {
  return OS::NativePath(Vantrel::Game::GetDirectory().ToStdString() + "\\TestFixtures\\SavedGames\\" + name);
}

// The 32-bit little-endian number at `at`, as a record writes a string's length.
std::uint32_t LittleEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FormerSavesTest : public HeadlessTest {
 protected:
  // The fixture `name` in the game's save folder as `save`.
  static void Put(const std::string& name, const std::string& save) {
    ASSERT_TRUE(fs::exists(Fixture(name))) << Fixture(name);
    fs::copy_file(Fixture(name), ScriptTest::KeeperGame::SaveFile(save), fs::copy_options::overwrite_existing);
  }
  // The graph a load of the first version made, and no line.
  static void ExpectAsBefore(const ScriptTest::KeeperGame& world, const std::string& graph) {
    EXPECT_TRUE(world.harness.GetReports().empty()) << world.harness.GetReports()[0];
    EXPECT_EQ(Testing::GameGraph::Of(*world.game), ReadText(Fixture(graph)));
  }
};

TEST_F(FormerSavesTest, ASavedGameWithAScriptedOwnersManagedCopyLoadsAsBefore) {
  ScriptTest::KeeperGame world(ScriptTest::KeeperGame::Keeper);
  world.harness.RunPasses(2);
  world.harness.ClearReports();
  Put("keeper.saved", "keeper");
  world.game->RequestLoad("keeper");
  world.harness.RunPass();
  ExpectAsBefore(world, "keeper.loaded.graph");

  // Saved again, in the newest version, it loads back as it was.
  const std::string saved = Testing::GameGraph::Of(*world.game);
  ASSERT_TRUE(world.game->SaveNow("again"));
  world.harness.RunPasses(3);
  ASSERT_TRUE(world.game->LoadNow("again"));
  EXPECT_TRUE(world.harness.GetReports().empty()) << world.harness.GetReports()[0];
  EXPECT_EQ(Testing::GameGraph::Of(*world.game), saved);
  fs::remove(ScriptTest::KeeperGame::SaveFile("keeper"));
  fs::remove(ScriptTest::KeeperGame::SaveFile("again"));
}

TEST_F(FormerSavesTest, AReplayStartSnapshotAndItsDataPlayAsBefore) {
  ScriptTest::KeeperGame world(ScriptTest::KeeperGame::Keeper);
  world.harness.RunPasses(2);
  world.harness.ClearReports();
  Put("keeper_gameSaved", "keeper_gameSaved");
  Put("keeper_replayData", "keeper_replayData");
  world.game->ReplayStart("keeper");
  world.harness.RunPass();
  ExpectAsBefore(world, "replay.started.graph");
  world.harness.RunPasses(10);
  ExpectAsBefore(world, "replay.ended.graph");
  for (const char* save : {"keeper_gameSaved", "keeper_replayData", "gameSaved_OnReplayStart"}) {
    fs::remove(ScriptTest::KeeperGame::SaveFile(save));
  }
}

// Every file a fixture's record names by its whole engine path (the
// folder, then "\Resources\...") names it below the made-up install
// folder: the record's string, its 32-bit length before it, begins with
// that folder and holds the whole place.
TEST_F(FormerSavesTest, EveryPathTheFixturesNameLiesBelowTheMadeUpInstallFolder) {
  const std::string folder = FixtureInstallFolder;
  const std::string resources = "\\Resources\\";
  int paths = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(Fixture(""))) {
    const std::string bytes = ReadText(entry.path());
    for (std::size_t at = bytes.find(resources); at != std::string::npos; at = bytes.find(resources, at + 1)) {
      ++paths;
      ASSERT_GE(at, folder.size() + 4) << entry.path();
      const std::size_t start = at - folder.size();
      const std::size_t shownFrom = at > 48 ? at - 48 : 0;
      EXPECT_EQ(bytes.substr(start, folder.size()), folder)
          << entry.path() << " names a file below \"" << bytes.substr(shownFrom, at - shownFrom) << "\"";
      const std::uint32_t length = LittleEndian32(bytes, start - 4);
      EXPECT_GE(length, folder.size() + resources.size()) << entry.path();
      EXPECT_LE(length, bytes.size() - start) << entry.path();
    }
  }
  // The cursor of each of the three saved games.
  EXPECT_EQ(paths, 3);
}

// The file is refused as damaged, as it was: read in place, the record of
// the holder's own layer lands in the layer the holder is read from, which
// then holds its owner. The game then is the game before the load.
TEST_F(FormerSavesTest, ASavedGameWhoseLoadClosesALoopOfHoldersIsRefusedAsBefore) {
  ScriptTest::KeeperGame world(ScriptTest::KeeperGame::Holder);
  world.harness.RunPasses(2);
  world.harness.ClearReports();
  const std::string before = Testing::GameGraph::Of(*world.game);
  Put("looping.saved", "looping");
  world.game->RequestLoad("looping");
  world.harness.RunPass();
  ASSERT_EQ(world.harness.GetReports().size(), 1u);
  EXPECT_EQ(world.harness.GetReports()[0].rfind("Load failed, the saved game is damaged and ", 0), 0u)
      << world.harness.GetReports()[0];
  EXPECT_EQ(Testing::GameGraph::Of(*world.game), before);
  fs::remove(ScriptTest::KeeperGame::SaveFile("looping"));
}

}  // namespace
