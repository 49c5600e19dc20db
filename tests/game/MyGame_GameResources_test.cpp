#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "AssetGen_SoundTable.h"
#include "OS_Path.h"

namespace {

namespace fs = std::filesystem;

fs::path Beside(const std::string& enginePath) { return OS::NativePath(OS::ExecutableFolder() + enginePath); }

// The game's Resources hold what the game uses: the sound tests' files lie
// in a folder of their own beside it, and no file there is named as one.
TEST(GameResources, HoldNoTestFixture) {
  const fs::path resources = Beside("\\Resources");
  ASSERT_TRUE(fs::is_directory(resources));
  std::set<std::string> fixtures;
  for (const AssetGen::TestSound& sound : AssetGen::TestSounds) {
    fixtures.insert(sound.fileName);
    EXPECT_TRUE(fs::is_regular_file(Beside(std::string(AssetGen::TestSoundFolder) + sound.fileName)))
        << sound.fileName;
  }
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(resources)) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(fixtures.count(name), 0u) << entry.path();
    EXPECT_NE(name.rfind("test_", 0), 0u) << entry.path();
  }
}

}  // namespace
