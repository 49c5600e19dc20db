#include <AL/al.h>
#include <gtest/gtest.h>

#include "Input_KeyTable.h"
#include "MyGameTestSupport.h"
#include "MyGame_PusherClass.h"
#include "MyGame_SoundFXClass.h"
#include "OS_Headless.h"
#include "PusherScene.h"
#include "RealTimeWait.h"
#include "Sound_Engine.h"
#include "Sound_Source.h"
#include "SoundSourceTestSupport.h"
#include "Vantrel_FindObjectByName.h"

namespace MyGameTest {
namespace {

namespace Key = Input::KeyCode;

using Testing::WaitUntil;

ALint SampleOffset(const Vantrel::Sound& sound) {
  ALint value = 0;
  alGetSourcei(sound.GetSource().Get()->GetALSource(), AL_SAMPLE_OFFSET, &value);
  return value;
}

// The pusher's sounds on OpenAL Soft's null driver: real sources mixed in
// real time, heard by no one.
class PusherSoundTest : public MyGameTestBase {
 protected:
  void SetUp() override {
    MyGameTestBase::SetUp();
    OS::Headless::AllowAudioDevice(true);
  }
  void Play() {
    Boot([](MyLevelFactory& factory, std::uint32_t index, int layer) {
      LoadScreenEverywhere(factory, index, layer);
      PusherScene::AddContent(factory, index, layer);
    });
    GoTo(PusherScene::LevelName);
    ASSERT_TRUE(game->GetSoundEngine() && game->GetSoundEngine()->IsInitialized());
    SoundFXClass().CreatePusherSounds();
    harness->RunPass();
    run = Vantrel::FindObjectByName<SoundFXClass>("runFX");
    jump = Vantrel::FindObjectByName<SoundFXClass>("jumpFX");
    ASSERT_TRUE(run && jump);
  }
  SoundFXClass* run = nullptr;
  SoundFXClass* jump = nullptr;
};

TEST_F(PusherSoundTest, WalkingPlaysTheRunSoundWithoutRestartingItAndAJumpPlaysItsOwn) {
  Play();
  EXPECT_FALSE(run->IsPlaying());
  harness->PressKey(Key::Letter('D'));
  harness->RunPass();
  ASSERT_TRUE(run->IsPlaying());
  // A tenth of a second into the steps, walking on does not rewind them.
  ASSERT_TRUE(WaitUntil([this] { return SampleOffset(*run) > 2205; }));
  const ALint into = SampleOffset(*run);
  harness->RunPasses(3);
  ASSERT_TRUE(run->IsPlaying());
  EXPECT_GE(SampleOffset(*run), into);
  EXPECT_FLOAT_EQ(run->GetVolume(), SoundFXClass::PlayVolume);

  EXPECT_FALSE(jump->IsPlaying());
  harness->PressKey(Key::Letter('W'));
  harness->RunPass();
  EXPECT_TRUE(jump->IsPlaying());
  harness->ReleaseKey(Key::Letter('W'));

  // M silences both at once.
  harness->PressKey(Key::Letter('M'));
  harness->RunPass();
  ASSERT_TRUE(game->muted);
  EXPECT_EQ(run->GetVolume(), 0.0f);
  EXPECT_EQ(jump->GetVolume(), 0.0f);
  // A source that has ended meanwhile is gone; one still playing is silent.
  for (const SoundFXClass* sound : {run, jump}) {
    if (sound->GetSource()) {
      EXPECT_EQ(Gain(*sound), 0.0f);
    }
  }
  EXPECT_TRUE(harness->GetReports().empty()) << harness->GetReports().front();
}

}  // namespace
}  // namespace MyGameTest
