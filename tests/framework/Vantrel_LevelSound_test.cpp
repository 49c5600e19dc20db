/*
 * Runs a level with a jukebox and a sound effect where no audio device is enabled, and checks that
 * nothing plays while file names and saved records stay complete. The level's builder fills
 * handles held by the fixture, so the test can still question the sounds after the level has
 * changed.
 */
#include "LevelSoundTest.h"

namespace FrameworkTest {
namespace {

// The headless back end without a device: the same level runs silently.
class LevelSoundSilentTest : public FrameworkTest {
 protected:
  void TearDown() override {
    // Drops the fixture's handles while the harness still exists; as members they would otherwise
    // last beyond the base teardown.
    sounds = LevelSoundTest::LevelSounds();
    FrameworkTest::TearDown();
  }
  LevelSoundTest::LevelSounds sounds;
};

TEST_F(LevelSoundSilentTest, TheLevelRunsSilentlyAndItsSoundsKeepTheirFiles) {
  LoggingGame& game = StartLogging(LoggingFactory(2, {[this] { sounds.Build(); }}));
  harness->Boot();
  harness->RunPasses(60);
  EXPECT_FALSE(sounds.effect->IsPlaying());
  EXPECT_FALSE(sounds.jukebox->IsPlaying());
  EXPECT_EQ(sounds.effect->GetFileName(), SoundObjectTest::SoundPath(SoundObjectTest::Long));
  ASSERT_EQ(sounds.jukebox->GetSounds().size(), 2u);
  EXPECT_EQ(sounds.jukebox->GetSounds()[0].GetFileName(), SoundObjectTest::SoundPath(SoundObjectTest::Long));
  // The level's record carries the jukebox, and the sound's record its file.
  Core::MemoryFile file;
  file.WriteObject(game.GetCurrentLevel());
  Core::MemoryFile soundFile;
  sounds.effect->Save(soundFile);
  const std::string text(soundFile.GetBuffer().bytes.begin(), soundFile.GetBuffer().bytes.end());
  EXPECT_NE(text.find(SoundObjectTest::Long), std::string::npos);
  const std::string level(file.GetBuffer().bytes.begin(), file.GetBuffer().bytes.end());
  // The class name appearing in the level's bytes shows that a silent jukebox is still saved.
  EXPECT_NE(level.find("Vantrel::JukeBox"), std::string::npos);
  game.GoToNextLevel();
  harness->RunPass();
  EXPECT_EQ(game.GetCurrentLevel()->GetJukeBox(), nullptr);
  EXPECT_EQ(sounds.effect->GetFileName(), SoundObjectTest::SoundPath(SoundObjectTest::Long));
}

}  // namespace
}  // namespace FrameworkTest
