#include <gtest/gtest.h>

#include "MyGame_BulletClass.h"
#include "MyGame_SoundFXClass.h"
#include "OS_Headless.h"
#include "ShellTestSupport.h"
#include "Sound_Engine.h"

namespace MyGameTest {
namespace {

using Input::Mouse;

// The shell's sounds on OpenAL Soft's null driver: real sources, heard by
// no one.
class ShellSoundTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    OS::Headless::AllowAudioDevice(true);
  }
  static SoundFXClass& Sound(const char* name) { return *Vantrel::FindObjectByName<SoundFXClass>(name); }
  static bool Playing(const char* name) { return Sound(name).IsPlaying(); }
};

// A shot plays the shot and the reload, a detonation its bang, a middle
// click the dissipation; a shell leaving the play area makes no sound.
TEST_F(ShellSoundTest, EachEndOfAShellHasItsSoundButLeavingThePlayArea) {
  Play();
  ASSERT_TRUE(game->GetSoundEngine() && game->GetSoundEngine()->IsInitialized());
  for (const char* name : {"shootFX", "reloadFX", "detFX", "dissipateFX"}) EXPECT_FALSE(Playing(name)) << name;

  BulletClass* away = FireAt(0.0f, 290.0f);
  ASSERT_NE(away, nullptr);
  EXPECT_TRUE(Playing("shootFX"));
  EXPECT_TRUE(Playing("reloadFX"));
  for (int step = 0; step < 60 && away->state == BulletClass::Flying; ++step) harness->RunPass();
  EXPECT_EQ(away->offScreen, 1);
  EXPECT_FALSE(Playing("detFX"));
  EXPECT_FALSE(Playing("dissipateFX"));

  Plant(-300.0f, 200.0f);
  Plant(-200.0f, 200.0f);
  harness->RunPass();
  Click(Mouse::RightButton);
  EXPECT_TRUE(Playing("detFX"));
  EXPECT_FALSE(Playing("dissipateFX"));
  Steps(12);
  Click(Mouse::MiddleButton);
  EXPECT_TRUE(Playing("dissipateFX"));
}

}  // namespace
}  // namespace MyGameTest
