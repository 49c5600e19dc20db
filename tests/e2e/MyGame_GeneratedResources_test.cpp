// The game against the generated resources as a whole: every level built and
// run without a picture falling back, and the generator giving the same
// bytes on a second run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "HeadlessTest.h"
#include "Input_Mouse.h"
#include "MyGame_BulletClass.h"
#include "MyGame_LevelTables.h"
#include "MyGame_MyLevelFactory.h"
#include "OS_Path.h"
#include "Renderer_Surface.h"
#include "RouteRunner.h"
#include "Vantrel_FindObjectByName.h"

namespace {

namespace fs = std::filesystem;

class GeneratedResourcesRun : public HeadlessTest {};

bool HasRows(std::uint32_t index) {
  for (const Content::LayerTable* table : Content::LevelLayers[index]) {
    if (table && table->count > 0) return true;
  }
  return false;
}

// Fires a shell up and to the right, lets it fly and stick, and detonates it.
void FireAndDetonate(Route::Runner& runner) {
  Harness::GameHarness& harness = runner.GetHarness();
  harness.MoveMouse(700, 450);
  runner.Idle(2);
  harness.PressMouseButton(Input::Mouse::LeftButton);
  runner.Idle(2);
  harness.ReleaseMouseButton(Input::Mouse::LeftButton);
  runner.Idle(60);
  harness.PressMouseButton(Input::Mouse::RightButton);
  runner.Idle(2);
  harness.ReleaseMouseButton(Input::Mouse::RightButton);
  runner.Idle(60);
}

// Each level is built and runs 120 steps (Level_1 also fires and detonates
// a shell, which makes its play-time particle systems) without an image
// name giving the checkerboard or a raw file in place of its picture.
TEST_F(GeneratedResourcesRun, EveryLevelRunsWithoutATextureFallback) {
  Route::Runner runner(fs::path(::testing::TempDir()) / "zept generated resources");
  std::string withoutRows;
  for (std::uint32_t index = 0; index < MyLevelFactory::LevelCount; ++index) {
    const std::string level = MyLevelFactory::LevelName(index);
    SCOPED_TRACE(level);
    if (!HasRows(index)) withoutRows += " " + level;
    const std::int64_t before = Renderer::Surface::GetFallbackCount();
    runner.Enter(level);
    runner.Idle(120);
    if (level == "Level_1") {
      FireAndDetonate(runner);
      EXPECT_NE(Vantrel::FindObjectByName<BulletClass>("vovoOrb"), nullptr);
    }
    EXPECT_EQ(runner.LevelName(), level);
    EXPECT_EQ(Renderer::Surface::GetFallbackCount() - before, 0);
  }
  if (!withoutRows.empty()) std::printf("levels without rows yet:%s\n", withoutRows.c_str());
}

std::vector<char> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A second run of the generator, into a folder of its own, writes the very
// bytes the build's run wrote, file for file. It runs on one worker more than
// the machine has cores, where the build's run, left to itself, takes one a
// core at most: the bytes do not hang on how the files fall to the workers.
TEST(GeneratedResourcesRerun, TheGeneratorWritesTheSameBytesAgain) {
  const fs::path bin = OS::ExecutableFolder();
  const fs::path again = fs::path(::testing::TempDir()) / "zept assetgen again";
  fs::remove_all(again);
  fs::create_directories(again / "bin");
  const unsigned workers = std::min(std::thread::hardware_concurrency() + 1, 64u);
  // The build's run reads DejaVu from this folder, and the static-collision
  // files from the sources, of which Resources/ holds copies.
  const std::string command = "ZEPT_ASSETGEN_WORKERS=" + std::to_string(workers) + " ZEPT_AUTHORED_RESOURCES=\"" +
                              (bin / "Resources").string() + "\" \"" + (bin / "assetgen").string() + "\" \"" +
                              (again / "bin").string() + "\" /usr/share/fonts/truetype/dejavu > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  int compared = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(again / "bin" / "Resources")) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), again / "bin");
    SCOPED_TRACE(relative.string());
    EXPECT_TRUE(Bytes(entry.path()) == Bytes(bin / relative));
    ++compared;
  }
  EXPECT_GT(compared, 200);
  EXPECT_TRUE(Bytes(again / "assetgen-contact-sheet.png") == Bytes(bin / ".." / "assetgen-contact-sheet.png"));
  fs::remove_all(again);
}

}  // namespace
