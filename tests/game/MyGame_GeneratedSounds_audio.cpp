#include <gtest/gtest.h>

#include <set>
#include <string>

#include "MyGameTestSupport.h"
#include "MyGame_MyLevelFactory.h"
#include "OS_Headless.h"
#include "Sound_Engine.h"
#include "Vantrel_Sound.h"
#include "Vantrel_Text.h"

namespace MyGameTest {
namespace {

// The whole game with its own content on OpenAL Soft's null driver.
class GeneratedSoundsTest : public MyGameTestBase {
 protected:
  void SetUp() override {
    MyGameTestBase::SetUp();
    OS::Headless::AllowAudioDevice(true);
    Start();
    factory->gameContent = true;
    harness->RunPasses(4);
  }

  // Every sound object of the current level holds a buffer with sound in
  // it, and every text a font with lines; answers how many of each it saw.
  void ExpectEverySoundAndFontFilled(const std::string& where, int& sounds, int& texts) {
    Vantrel::Level* level = game->GetCurrentLevel();
    ASSERT_NE(level, nullptr) << where;
    Vantrel::Layer::GameObjectList objects;
    level->GetGameObjects(objects);
    for (Vantrel::GameObject* object : objects) {
        const std::string name = where + " " + object->GetNameRef().c_str();
        if (auto* sound = dynamic_cast<Vantrel::Sound*>(object)) {
          ++sounds;
          ASSERT_TRUE(sound->GetBuffer()) << name << " " << sound->GetFileName().c_str();
          EXPECT_GT(sound->GetBuffer().GetDuration(), 0.0) << name << " " << sound->GetFileName().c_str();
          soundFiles.insert(sound->GetFileName().c_str());
        } else if (auto* text = dynamic_cast<Vantrel::Text*>(object)) {
          ++texts;
          const auto font = text->GetEngineText()->GetFont();
          ASSERT_TRUE(font) << name;
          EXPECT_GT(font->GetLineHeight(), 0.0f) << name << " " << font->GetName().c_str();
        }
    }
  }

  std::set<std::string> soundFiles;
};

// Each of the eighteen levels is built and run for 120 steps; after the
// build and after the run (by when the level's start has made its group
// sounds) nothing the level holds plays or draws from an empty file.
TEST_F(GeneratedSoundsTest, EveryLevelsSoundsHoldSoundAndItsTextsHaveLines) {
  ASSERT_TRUE(game->GetSoundEngine() && game->GetSoundEngine()->IsInitialized());
  int sounds = 0, texts = 0;
  for (std::uint32_t index = 0; index < MyLevelFactory::LevelCount; ++index) {
    const std::string name = MyLevelFactory::LevelName(index);
    GoTo(name.c_str());
    ExpectEverySoundAndFontFilled(name + " built:", sounds, texts);
    harness->RunPasses(120);
    ExpectEverySoundAndFontFilled(name + " after 120 steps:", sounds, texts);
  }
  EXPECT_GT(sounds, 0);
  EXPECT_GT(texts, 0);
  // The group files and the level rows' files were all among them.
  EXPECT_GE(soundFiles.size(), 30u);
}

}  // namespace
}  // namespace MyGameTest
