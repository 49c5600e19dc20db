#include "LevelSoundTest.h"

namespace FrameworkTest {
namespace {

class LevelSoundAudioTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    OS::Headless::AllowAudioDevice(true);
  }
  void TearDown() override {
    sounds = LevelSoundTest::LevelSounds();
    FrameworkTest::TearDown();
  }
  LevelSoundTest::LevelSounds sounds;
};

TEST_F(LevelSoundAudioTest, TheLevelUpdatesItsJukeBoxAndStopsItBeforeTheSoundReset) {
  LoggingGame& game = StartLogging(LoggingFactory(2, {[this] { sounds.Build(); }}));
  auto* factory = static_cast<Harness::TestLevelFactory*>(game.GetLevelFactory());
  harness->Boot();
  ASSERT_TRUE(sounds.jukebox->IsPlaying());
  ASSERT_TRUE(sounds.effect->IsPlaying());
  EXPECT_EQ(game.GetCurrentLevel()->GetJukeBox(), sounds.jukebox.Get());
  const float before = sounds.jukebox->GetElapsed();
  harness->RunPasses(3);
  EXPECT_NEAR(sounds.jukebox->GetElapsed(), before + 3.0f / 60.0f, 1e-4f) << "one update per step";
  // A cross-fade is under way when the level changes: with 1.2 s of fade in
  // a 1.5 s track it starts after 0.3 s of game time.
  for (int i = 0; i < 120 && !sounds.jukebox->GetFadingSource(); ++i) harness->RunPass();
  ASSERT_TRUE(sounds.jukebox->GetFadingSource());
  bool stoppedBeforeReset = false;
  factory->onReset = [&] { stoppedBeforeReset = !sounds.jukebox->IsMeantToPlay(); };
  game.GoToNextLevel();
  harness->RunPass();
  EXPECT_TRUE(stoppedBeforeReset);
  EXPECT_EQ(game.GetCurrentLevel()->GetJukeBox(), nullptr);
  // Both outlive the engine's reset and answer as silent ones.
  EXPECT_FALSE(sounds.jukebox->IsPlaying());
  EXPECT_FALSE(sounds.jukebox->PlayTrack(0));
  sounds.jukebox->Update(1.0f / 60.0f);
  EXPECT_EQ(sounds.jukebox->GetFadingSource().GetId(), 0);
  EXPECT_FALSE(sounds.effect->IsPlaying());
  EXPECT_FALSE(sounds.effect->Play(false));
  EXPECT_EQ(sounds.effect->GetFileName(), SoundObjectTest::SoundPath(SoundObjectTest::Long));
}

}  // namespace
}  // namespace FrameworkTest
