#include <gtest/gtest.h>

#include "MyGameTestSupport.h"
#include "OS_Headless.h"
#include "Sound_Engine.h"
#include "Vantrel_Sound.h"

// "Level_10"'s HUD sound on OpenAL Soft's null driver: real sources, heard by
// no one, so a source the level made would show.
namespace {

using MyGameTest::MyGameTestBase;

class LateLevelsSoundTest : public MyGameTestBase {
 protected:
  void SetUp() override {
    MyGameTestBase::SetUp();
    OS::Headless::AllowAudioDevice(true);
    Start(nullptr);
    factory->gameContent = true;
    harness->RunPasses(4);
  }
};

// Bound to its file from the build on, never played: no source in 600
// steps, the title's typing included.
TEST_F(LateLevelsSoundTest, Level10TypingSoundHoldsItsBufferAndNeverGetsASource) {
  GoTo("Level_10");
  ASSERT_TRUE(game->GetSoundEngine() && game->GetSoundEngine()->IsInitialized());
  auto* sound = game->GetCurrentLevel()->GetLayer(0)->FindObjectByName<Vantrel::Sound>("levelTextSound");
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(static_cast<bool>(sound->GetBuffer()));
  EXPECT_TRUE(sound->GetLooping());
  EXPECT_EQ(sound->GetMode(), Vantrel::Sound::ListenerRelative);
  int stepsWithSource = 0;
  for (int step = 0; step < 600; ++step) {
    harness->RunPass();
    stepsWithSource += static_cast<bool>(sound->GetSource());
  }
  EXPECT_EQ(stepsWithSource, 0);
  EXPECT_FALSE(sound->IsPlaying());
  EXPECT_TRUE(static_cast<bool>(sound->GetBuffer()));
}

}  // namespace
