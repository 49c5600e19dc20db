#pragma once

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "FrameworkTestGame.h"
#include "OS_Headless.h"
#include "SavedGamePile.h"

namespace FrameworkTest {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

inline Bytes ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// Zeroes the last pass's length (ms) in a saved game, found as the f64 before
// the harness's window size (800, 600) and the level indices (0, 0, 0) with
// no change pending, at their last place: a full-window viewport's record, in
// the level before them, holds the same run of values. Answers the value it
// held.
inline double MaskLastPassMs(Bytes& record) {
  const std::int32_t values[] = {800, 600, 0, 0, 0};
  Bytes after(sizeof values + 1, 0);
  std::memcpy(after.data(), values, sizeof values);
  const auto at = std::find_end(record.begin(), record.end(), after.begin(), after.end());
  if (at - record.begin() < 8) return -1.0;
  double passMs = 0.0;
  std::memcpy(&passMs, &*(at - 8), sizeof passMs);
  std::fill(at - 8, at, std::uint8_t{0});
  return passMs;
}

// The pile of the saved-game scene in a level that logs its hooks and runs
// `onStart` (when given) as it starts.
inline Vantrel::Level* BuildPile(std::uint32_t index, const fs::path& folder, std::function<void()> onStart = {}) {
  Log("CreateLevel " + std::to_string(index));
  auto* level = ENGINE_NEW LoggingLevel(index, std::move(onStart));
  Scenes::SavedGamePile::Fill(*level, folder.string());
  return level;
}

// A game whose save folder is a fresh folder of its own, with the pile of
// the saved-game scene as its two levels.
class SaveFolderTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    saves = fs::temp_directory_path() / ("zept saves " + std::to_string(::getpid()));
    data = saves.string() + " data";
    scene = saves.string() + " scene";
    fs::remove_all(saves);
    fs::remove_all(data);
    fs::create_directories(saves);
    OS::Headless::SetExecutableSaveFolder(saves.string());
    OS::Headless::SetDataHomeDirectory(data.string());
  }
  void TearDown() override {
    harness.reset();
    OS::Headless::Reset();
    fs::remove_all(saves);
    fs::remove_all(data);
    fs::remove_all(scene);
    FrameworkTest::TearDown();
  }

  // `extra` (when given) adds to each level built, and `onStart` runs as
  // each starts.
  LoggingGame& StartPile(std::function<void(Vantrel::Level&)> extra = {}, std::function<void()> onStart = {}) {
    fs::create_directories(scene);
    Scenes::SavedGamePile::WriteFloor(scene.string());
    const fs::path folder = scene;
    const auto build = [folder, extra, onStart](std::uint32_t index) {
      Vantrel::Level* level = BuildPile(index, folder, onStart);
      if (extra) extra(*level);
      return level;
    };
    std::vector<Harness::TestLevelFactory::Entry> levels{{"Pile", build}, {"Pile", build}};
    LoggingGame& game = StartLogging(ENGINE_NEW Harness::TestLevelFactory(std::move(levels)));
    harness->Boot();
    harness->ClearReports();
    return game;
  }

  fs::path saves;
  fs::path data;
  fs::path scene;
};

}  // namespace FrameworkTest
