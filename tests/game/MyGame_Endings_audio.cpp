#include <gtest/gtest.h>

#include <AL/al.h>

#include "CutsceneFixtures.h"
#include "MenuScreenTestSupport.h"
#include "OS_Headless.h"
#include "Sound_Engine.h"
#include "Sound_Source.h"

namespace MyGameTest {
namespace {

using namespace CutsceneFixtures;

// The endings' sounds on OpenAL Soft's null driver, on the game's own rows.
class EndingSoundTest : public MenuScreenTest {
 protected:
  void SetUp() override {
    MenuScreenTest::SetUp();
    OS::Headless::AllowAudioDevice(true);
  }
  void EnterEnding(const char* level) {
    Enter(level, &ShakenPictureOffOrigin);
    ASSERT_EQ(LevelName(), level);
    ASSERT_TRUE(game->GetSoundEngine() && game->GetSoundEngine()->IsInitialized());
  }
  static ALfloat SourceValue(const Vantrel::Sound& sound, ALenum parameter) {
    ALfloat value = -1.0f;
    alGetSourcef(sound.GetSource().Get()->GetALSource(), parameter, &value);
    return value;
  }
};

TEST_F(EndingSoundTest, EndPlaysItsMusicSlowed) {
  EnterEnding("End");
  Steps(5);
  EXPECT_TRUE(Sound("lvlFX").IsPlaying());
  EXPECT_FLOAT_EQ(SourceValue(Sound("lvlFX"), AL_PITCH), 0.75f);
}

// The ending's bomb plays once: after it is over nothing starts it again.
TEST_F(EndingSoundTest, AltEndPlaysItsBombOnce) {
  EnterEnding("AltEnd");
  Vantrel::Sound& bomb = Sound("EndingBombFX");
  EXPECT_TRUE(bomb.IsPlaying());
  EXPECT_FALSE(bomb.GetLooping());
  bomb.Stop();
  Steps(120);
  EXPECT_FALSE(bomb.IsPlaying());
}

}  // namespace
}  // namespace MyGameTest
