/*
 * Plays "Level_6" with a real OpenAL source behind each sound and checks what the audio library
 * itself reports. The fixture allows an audio device, boots a small scene with the three electric
 * sprites and enters the level. The test then pauses, resumes and completes it while comparing
 * source states and gains.
 */
#include <AL/al.h>
#include <gtest/gtest.h>

#include "MyGame_PlayLevelTable.h"
#include "OS_Headless.h"
#include "PlayLevelTestSupport.h"
#include "Sound_Engine.h"
#include "Sound_Source.h"
#include "SoundSourceTestSupport.h"

namespace MyGameTest {
namespace {

// The state starts at 0, which is none of OpenAL's source states, so a query that writes nothing
// cannot pass for playing or paused.
ALint SourceState(const Vantrel::Sound& sound) {
  ALint state = 0;
  alGetSourcei(sound.GetSource().Get()->GetALSource(), AL_SOURCE_STATE, &state);
  return state;
}

// "Level_6" on OpenAL Soft's null driver, with its three hazards.
class Level6SoundTest : public PlayLevelTestBase {
 protected:
  // The device is allowed before the game is booted in EnterLevel6.
  void SetUp() override {
    PlayLevelTestBase::SetUp();
    OS::Headless::AllowAudioDevice(true);
  }
  void EnterLevel6() {
    Level1Scene::Options options;
    for (std::uint32_t index = 0; index < MyLevelFactory::LevelCount; ++index) {
      if (std::string(MyLevelFactory::LevelName(index)) == "Level_6") options.levelIndex = index;
    }
    // The options are captured by value, so the callback keeps its own copy.
    Boot([options](MyLevelFactory& factory, std::uint32_t index, int layer) {
      Level1Scene::AddContent(factory, index, layer, options);
      if (index != options.levelIndex) {
        LoadScreenEverywhere(factory, index, layer);
      } else if (layer == 1) {
        for (const char* name : {"electric1", "electric2", "electric3"}) AddSprite(*factory.layer1, name, true);
      }
    });
    GoTo("Level_6");
  }
};

// The hum pauses with the game and goes on after it; in the completion fade
// its gain is the music's.
TEST_F(Level6SoundTest, TheHumPausesWithTheGameAndFadesWithTheMusic) {
  EnterLevel6();
  ASSERT_TRUE(game->GetSoundEngine() && game->GetSoundEngine()->IsInitialized());
  Vantrel::Sound* hum = Sound("electric2FX");
  Vantrel::Sound* music = Sound("lvlFX");
  ASSERT_TRUE(hum && hum->GetSource() && music && music->GetSource());
  while (Level().fadingIn) harness->RunPass();
  EXPECT_EQ(SourceState(*hum), AL_PLAYING);
  game->paused = 1;
  // The flag alone changes nothing in OpenAL; a pass has to run before the source state follows.
  harness->RunPass();
  EXPECT_EQ(SourceState(*hum), AL_PAUSED);
  game->paused = 0;
  harness->RunPass();
  EXPECT_EQ(SourceState(*hum), AL_PLAYING);
  ReachExit();
  // The gains are compared before each pass, so the values right after ReachExit are covered as
  // well.
  for (int step = 0; step < 20; ++step) {
    EXPECT_FLOAT_EQ(Gain(*hum), Gain(*music)) << step;
    EXPECT_FLOAT_EQ(Gain(*music), Level().musicVolume) << step;
    harness->RunPass();
  }
}

}  // namespace
}  // namespace MyGameTest
