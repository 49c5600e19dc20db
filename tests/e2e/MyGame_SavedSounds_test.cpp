// A level's sound objects across a saved game: after the save and the load
// every one plays from the file it played from before, the sounds of the
// groups kept in folders below "Resources\FX" among them, and no file is
// named missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "MyGame_MyGame.h"
#include "OS_Headless.h"
#include "RouteRunner.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_Sound.h"

namespace {

namespace fs = std::filesystem;

struct BoundSound {
  std::string name;
  std::string file;
  // The file of the buffer the sound holds; empty without one.
  std::string buffer;
  bool operator==(const BoundSound& other) const {
    return name == other.name && file == other.file && buffer == other.buffer;
  }
};

void PrintTo(const BoundSound& sound, std::ostream* out) {
  *out << sound.name << " " << sound.file << " [" << sound.buffer << "]";
}

// Every sound object of the current level, layer by layer in layer order.
std::vector<BoundSound> LevelSounds(Vantrel::Game& game) {
  std::vector<BoundSound> sounds;
  Vantrel::Layer::GameObjectList objects;
  if (const Vantrel::Level* level = game.GetCurrentLevel()) level->GetGameObjects(objects);
  for (Vantrel::GameObject* object : objects) {
    const auto* sound = dynamic_cast<const Vantrel::Sound*>(object);
    if (!sound) continue;
    const SoundBufferHandle buffer = sound->GetBuffer();
    sounds.push_back({sound->GetName().c_str(), sound->GetFileName().c_str(),
                      buffer ? buffer.GetFileName().c_str() : ""});
  }
  return sounds;
}

class SavedSounds : public ::testing::TestWithParam<const char*> {};

TEST_P(SavedSounds, EverySoundPlaysFromItsOwnFileAfterASaveAndALoad) {
  const fs::path saves = fs::temp_directory_path() / ("zept saved sounds " + std::to_string(getpid()));
  fs::remove_all(saves);
  fs::create_directories(saves);
  {
    Route::Runner runner(saves / "documents");
    OS::Headless::SetExecutableSaveFolder(saves.string());
    runner.Enter(GetParam());
    MyGame& game = runner.Game();
    Harness::GameHarness& harness = runner.GetHarness();
    runner.Idle(30);
    const std::vector<BoundSound> before = LevelSounds(game);
    int grouped = 0;
    for (const BoundSound& sound : before) {
      EXPECT_EQ(sound.buffer, sound.file) << sound.name << " has its file before the save";
      if (sound.file.find("\\Resources\\FX\\") != std::string::npos) ++grouped;
    }
    ASSERT_GT(grouped, 5) << "the level's group sounds lie below Resources\\FX";
    ASSERT_TRUE(harness.GetReports().empty());

    game.RequestSave("sounds");
    harness.RunPass();
    ASSERT_TRUE(fs::exists(saves / "sounds"));
    game.RequestLoad("sounds");
    harness.RunPass();
    EXPECT_EQ(LevelSounds(game), before);
    EXPECT_EQ(harness.GetReports(), std::vector<std::string>{});
  }
  fs::remove_all(saves);
}

INSTANTIATE_TEST_SUITE_P(Levels, SavedSounds, ::testing::Values("Level_1", "Level_2"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
