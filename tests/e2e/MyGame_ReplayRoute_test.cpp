#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "Core_Random.h"
#include "EngineRecordHash.h"
#include "MyGame_MyGame.h"
#include "OS_Headless.h"
#include "RouteRunner.h"
#include "RunHash.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"

namespace {

namespace fs = std::filesystem;

// What the game holds after a step: both engines' records, every game
// object's pose, opacity and visibility, and the engine's number sequence.
// The saved game's own record is no measure here: it carries the recording
// flag (set while recording, clear while playing back) and the last pass's
// measured length.
std::uint64_t StepHash(Vantrel::Game& game) {
  TestSupport::Fnv1a hash;
  TestSupport::AddEngineRecords(hash, game);
  const Vantrel::Level* level = game.GetCurrentLevel();
  for (std::uint32_t l = 0; level && l < level->GetLayersCount(); ++l) {
    Vantrel::Layer* layer = level->GetLayer(l);
    if (!layer) continue;
    Vantrel::Layer::GameObjectList objects;
    layer->GetGameObjects(objects);
    for (const Vantrel::GameObject* object : objects) {
      hash.Add(object->GetPositionX());
      hash.Add(object->GetPositionY());
      hash.Add(object->GetRotationAngle());
      hash.Add(object->GetOpacity());
      hash.Add(static_cast<std::uint8_t>(object->GetVisible() ? 1 : 0));
    }
  }
  hash.Add(Core::Random::Engine().GetState());
  return hash.Value();
}

// The route of "Level_1" (walks, jumps, shells fired and detonated, the box
// thrown, the photo taken, the exit reached) played while recording, then
// its replay: every played frame leaves the game as the recorded frame did,
// and the playback ends after the last stored frame.
TEST(ReplayOfARoute, EveryPlayedFrameLeavesTheGameAsTheRecordedFrameDid) {
  const fs::path saves = fs::temp_directory_path() / ("zept replay route " + std::to_string(getpid()));
  fs::remove_all(saves);
  fs::create_directories(saves);
  std::string error;
  const auto events = Route::ReadFile(std::string(ZEPT_ROUTES_DIR) + "/Level_1.route", &error);
  ASSERT_TRUE(events) << error;

  Route::Runner runner(saves / "documents");
  OS::Headless::SetExecutableSaveFolder(saves.string());
  runner.Enter("Level_1");
  MyGame& game = runner.Game();
  Harness::GameHarness& harness = runner.GetHarness();
  game.ReplayRecordingStart("route");
  std::vector<std::uint64_t> recorded;
  std::vector<int> releases;
  std::size_t next = 0;
  // Each pass here runs one step, and the game records one replay frame a
  // step; the last pass stops at the exit's request for the next level.
  for (int step = 0; step <= events->back().step + 600; ++step) {
    for (int button : releases) harness.ReleaseMouseButton(button);
    releases.clear();
    for (; next < events->size() && (*events)[next].step == step; ++next) {
      const Route::Event& event = (*events)[next];
      switch (event.kind) {
        case Route::Event::Kind::Down: harness.PressKey(event.key); break;
        case Route::Event::Kind::Up: harness.ReleaseKey(event.key); break;
        case Route::Event::Kind::Point:
          harness.MoveMouse(static_cast<int>(event.x + 400.0f), static_cast<int>(event.y + 300.0f));
          break;
        case Route::Event::Kind::Click:
          harness.PressMouseButton(event.button);
          releases.push_back(event.button);
          break;
      }
    }
    ASSERT_TRUE(harness.RunPass());
    recorded.push_back(StepHash(game));
    if (game.IsLevelChangePending()) break;
  }
  harness.ReleaseAllKeys();
  for (int button : releases) harness.ReleaseMouseButton(button);
  game.ReplayRecordingStop();
  harness.RunPasses(10);
  ASSERT_GT(recorded.size(), 300u);
  ASSERT_TRUE(harness.GetReports().empty());

  game.ReplayStart("route");
  // The pass that loads the start snapshot; the first recorded frame plays
  // in the next.
  harness.RunPasses(1);
  ASSERT_TRUE(game.IsPlayingBack());
  std::vector<std::uint64_t> played;
  while (game.IsPlayingBack() && played.size() < recorded.size()) {
    harness.RunPass();
    played.push_back(StepHash(game));
  }
  // The file keeps every recorded frame but the last.
  recorded.pop_back();
  ASSERT_EQ(played.size(), recorded.size());
  for (std::size_t k = 0; k < played.size(); ++k) {
    ASSERT_EQ(played[k], recorded[k]) << "played frame " << k << " of " << played.size() << " parted from the recording";
  }
  // The start snapshot binds every sound to the file it was saved from:
  // nothing is named missing.
  EXPECT_EQ(harness.GetReports(), std::vector<std::string>{});
  fs::remove_all(saves);
}

}  // namespace
