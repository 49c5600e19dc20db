#include <AL/al.h>
#include <gtest/gtest.h>

#include "Input_KeyTable.h"
#include "MyGame_Level1Class.h"
#include "OS_Headless.h"
#include "PlayLevelTestSupport.h"
#include "Sound_Engine.h"
#include "Sound_Source.h"
#include "SoundSourceTestSupport.h"

namespace MyGameTest {
namespace {

// Level_1's music on OpenAL Soft's null driver: the source's gain is what
// the level gives it while the fade runs, then the sound objects' own.
class Level1SoundTest : public PlayLevelTestBase {
 protected:
  void SetUp() override {
    PlayLevelTestBase::SetUp();
    OS::Headless::AllowAudioDevice(true);
  }
};

TEST_F(Level1SoundTest, TheMusicsGainFollowsTheFadeThenPlayAndPause) {
  EnterLevel1(false);
  ASSERT_TRUE(game->GetSoundEngine() && game->GetSoundEngine()->IsInitialized());
  Vantrel::Sound* music = Sound("lvlFX");
  ASSERT_NE(music, nullptr);
  ASSERT_TRUE(music->GetSource());
  EXPECT_TRUE(music->GetLooping());
  // The hidden fade still counts: until "fadeBlack" is at 0 the sound
  // objects leave the music to the level.
  const Vantrel::Sprite& fade = Sprite("fadeBlack");
  int steps = 0;
  while (fade.GetOpacity() > 0.0f && steps < 100) {
    EXPECT_FLOAT_EQ(Gain(*music), Level().musicVolume) << steps;
    harness->RunPass();
    ++steps;
  }
  EXPECT_EQ(steps, 50);
  EXPECT_FLOAT_EQ(Gain(*music), 0.7f);
  EXPECT_TRUE(music->IsPlaying());
  Tap(Input::KeyCode::Escape);
  ASSERT_EQ(game->paused, 1);
  EXPECT_FLOAT_EQ(Gain(*music), 0.1f);
  Tap(Input::KeyCode::Escape);
  EXPECT_FLOAT_EQ(Gain(*music), 0.7f);
  EXPECT_TRUE(harness->GetReports().empty()) << harness->GetReports().front();
}

}  // namespace
}  // namespace MyGameTest
