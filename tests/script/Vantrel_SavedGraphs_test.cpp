// Every save written loads back as the game was. Random sequences of the
// script calls that build, link and unlink objects (SavedGraphWorld) run
// one a step, each step followed by a save: a save is written whole or
// refused in one line before it writes, and every save written loads,
// without a line, into the game it was made from, object for object and
// link for link (GameGraph). Some steps load an earlier save instead of a
// call, so that games read back are saved again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Lua_ScriptEngine.h"
#include "OS_Headless.h"
#include "SavedGraphWorld.h"
#include "ScriptLimits.h"
#include "ScriptLinesTest.h"

namespace {

class SavedGraphsTest : public ScriptLinesTest {
 protected:
  void SetUp() override {
    ScriptLinesTest::SetUp();
    // No limit ends a script here: a refusal is the engine's answer to a
    // graph, never to the machine's speed.
    Lua::CloseState();
    ASSERT_TRUE(Lua::OpenState(ScriptTest::LimitsOutOfReach()));
    // Every save is flushed to its disk: hundreds of them go to a folder in
    // memory where the system has one.
    const std::filesystem::path memory("/dev/shm");
    if (std::filesystem::is_directory(memory)) {
      saveFolder = memory / ("zept_graphs_" + std::to_string(getpid()));
      std::filesystem::create_directories(saveFolder);
      OS::Headless::SetExecutableSaveFolder(saveFolder.string());
    }
  }
  void TearDown() override {
    ScriptLinesTest::TearDown();
    if (!saveFolder.empty()) std::filesystem::remove_all(saveFolder);
  }

  std::filesystem::path saveFolder;
};

struct Written {
  std::string name;
  std::string graph;
};

// Loads the save and finds the game as it was when the save was made.
void ExpectLoadsBack(Testing::SavedGraphWorld& world, const Written& save) {
  world.harness.ClearReports();
  const bool loaded = world.Load(save.name);
  const std::vector<std::string>& reports = world.harness.GetReports();
  ASSERT_TRUE(loaded) << save.name << ": " << (reports.empty() ? "no line" : reports[0]);
  EXPECT_TRUE(reports.empty()) << reports[0];
  EXPECT_EQ(world.Graph(), save.graph) << save.name;
}

TEST_F(SavedGraphsTest, EverySaveOfRandomGraphsLoadsBackAsTheGameWas) {
  constexpr std::uint32_t Seeds = 12;
  constexpr int Steps = 30;
  int writtenCount = 0;
  int refusedCount = 0;
  for (std::uint32_t seed = 1; seed <= Seeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Testing::SavedGraphWorld world(sub + "_graphs");
    std::mt19937 random(seed);
    std::vector<Written> saves;
    for (int step = 0; step < Steps && !HasFatalFailure(); ++step) {
      std::string what = "step " + std::to_string(step) + ": ";
      // One step in eight goes back to an earlier save and plays on from it.
      if (!saves.empty() && random() % 8 == 0) {
        const Written& earlier = saves[random() % saves.size()];
        SCOPED_TRACE(what + "load " + earlier.name);
        ExpectLoadsBack(world, earlier);
        what += "after loading " + earlier.name;
      } else {
        const std::uint32_t call = random();
        const std::uint32_t a = random();
        const std::uint32_t b = random();
        world.Play(call, a, b);
        what += Testing::SavedGraphWorld::Calls[Testing::SavedGraphWorld::CallOf(call)].name;
      }
      SCOPED_TRACE(what);
      const Written save{"graph_" + std::to_string(step), world.Graph()};
      world.harness.ClearReports();
      if (world.Save(save.name)) {
        EXPECT_TRUE(world.harness.GetReports().empty()) << world.harness.GetReports()[0];
        saves.push_back(save);
        ++writtenCount;
        continue;
      }
      ++refusedCount;
      ASSERT_EQ(world.harness.GetReports().size(), 1u);
      EXPECT_EQ(world.harness.GetReports()[0].rfind("Save refused, ", 0), 0u) << world.harness.GetReports()[0];
    }
    for (const Written& save : saves) ExpectLoadsBack(world, save);
  }
  // Most graphs are games a load takes whole.
  EXPECT_GT(writtenCount, 4 * refusedCount) << writtenCount << " written, " << refusedCount << " refused";
}

}  // namespace
