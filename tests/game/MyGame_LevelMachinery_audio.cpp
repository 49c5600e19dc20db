/*
 * Runs levels holding only the machinery a test needs and checks which named sounds play at which
 * step. Each test builds its content through PlayIn, triggers the machinery by a switch touch, a
 * weight, a rotation or an overlap, then advances a fixed number of steps and reads the state of
 * the sound objects. Pillars bring their own sounds, while the platform, hinge and photo tests
 * create theirs through SoundFXClass once the level is running and before the step that should
 * trigger them.
 */
#include <gtest/gtest.h>

#include "LevelMachineryTestSupport.h"
#include "MyGame_CollectClass.h"
#include "MyGame_HingeClass.h"
#include "MyGame_PillarClass.h"
#include "MyGame_SoundFXClass.h"
#include "MyGame_SwitchClass.h"
#include "MyGame_WeightPlatformClass.h"
#include "OS_Headless.h"
#include "Sound_Engine.h"
#include "SwitchSceneTestSupport.h"
#include "Vantrel_Sound.h"

namespace MyGameTest {
namespace {

// The machinery's sounds on OpenAL Soft's null driver: real sources, heard
// by no one.
class MachinerySoundTest : public LevelMachineryTest {
 protected:
  void SetUp() override {
    LevelMachineryTest::SetUp();
    OS::Headless::AllowAudioDevice(true);
  }
  // The scene's own pusher is left out, so a test that needs one adds it under that name. The
  // engine check keeps a silent result from being mistaken for a missing audio device.
  void PlayIn(const char* level, Content content) {
    PusherScene::Options options;
    options.pusher = false;
    Play(level, std::move(content), options);
    ASSERT_TRUE(game->GetSoundEngine() && game->GetSoundEngine()->IsInitialized());
  }
  // The result is dereferenced unchecked, so the named sound must already exist in the running
  // level.
  static Vantrel::Sound& Sound(const char* name) { return *Find<Vantrel::Sound>(name); }
  // Counts exact name matches in layer 0, which shows duplicates that a lookup by name would hide.
  static int CountOf(const char* name) {
    int count = 0;
    Vantrel::Layer::GameObjectList objects;
    Vantrel::Game::GetInstance()->GetCurrentLevel()->GetLayer(0)->GetGameObjects(objects);
    for (const auto& object : objects) {
      if (object->GetNameRef() == name) ++count;
    }
    return count;
  }
};

// Every pillar makes its own pair; the first of each name is the one played.
TEST_F(MachinerySoundTest, Level2PillarSoundsWhileBusyAndPausesAfter) {
  PlayIn("Level_2", [](MyLevelFactory& factory, int layer) {
    SwitchScene::Add(factory, layer, {{"pillar", -500.0f, -300.0f}, {"pillar2", -400.0f, -300.0f}});
  });
  Steps(2);
  // Two pillars with one pair each give two objects per name.
  EXPECT_EQ(CountOf("pillar1FX"), 2);
  EXPECT_EQ(CountOf("pillar2FX"), 2);
  EXPECT_FALSE(Sound("pillar1FX").IsPlaying());
  SwitchScene::Touch(true);
  Steps(3);
  EXPECT_TRUE(Sound("pillar1FX").IsPlaying());
  Steps(80);
  EXPECT_FALSE(Sound("pillar1FX").IsPlaying());
  // Paused, not stopped: the source stays.
  EXPECT_TRUE(static_cast<bool>(Sound("pillar1FX").GetSource()));
}

TEST_F(MachinerySoundTest, Level10BridgeSoundsOnlyWhileItMoves) {
  PlayIn("Level_10",
         [](MyLevelFactory& factory, int layer) { SwitchScene::Add(factory, layer, {{"pillar", 303.0f, 0.0f}}); });
  SwitchScene::Touch(true);
  Steps(3);
  EXPECT_TRUE(Sound("pillar1FX").IsPlaying());
  Steps(60);
  // The pillar starts at 303, so being below 135 proves it travelled more than 168 units and that
  // the silence follows real movement.
  EXPECT_LT(Find<PillarClass>("pillar")->GetPositionX(), 135.0f);
  EXPECT_FALSE(Sound("pillar1FX").IsPlaying());
}

TEST_F(MachinerySoundTest, Level6PistonRisesWithOneSoundAndSinksWithTheOther) {
  PlayIn("Level_6",
         [](MyLevelFactory& factory, int layer) { SwitchScene::Add(factory, layer, {{"pillar", 0.0f, 168.0f}}); });
  SwitchScene::Touch(true);
  Steps(3);
  EXPECT_TRUE(Sound("pillar1FX").IsPlaying());
  EXPECT_FALSE(Sound("pillar2FX").IsPlaying());
  Steps(8);
  EXPECT_TRUE(Sound("pillar2FX").IsPlaying());
}

TEST_F(MachinerySoundTest, TheWeightPlatformSoundPlaysWhileMovingAndStopsAtTheFloor) {
  PlayIn("Level_7", [](MyLevelFactory& factory, int layer) {
    // The builder receives a layer index, and this guard adds the blocks for layer 1 only.
    if (layer != 1) return;
    PusherScene::AddBlock(factory, *factory.layer1, ENGINE_NEW WeightPlatformClass(), "weightPlat1", -200.0f, -100.0f,
                          60.0f, 8.0f, 500.0f);
    PusherScene::AddBlock(factory, *factory.layer1, ENGINE_NEW WeightPlatformClass(), "weightPlat2", 200.0f, -100.0f,
                          60.0f, 8.0f, 500.0f);
    PusherScene::AddBlock(factory, *factory.layer1, ENGINE_NEW Vantrel::Sprite(), "box1", 0.0f, 300.0f, 25.0f, 25.0f);
  });
  SoundFXClass().CreateWeightPlatformSound();
  Steps(1);
  WeightPlatformClass& pan = *Find<WeightPlatformClass>("weightPlat1");
  // The pan is captured by reference, so each call puts the box 31 above the pan's current height
  // and keeps it riding along.
  const auto carry = [&pan] { Place(*Find<Vantrel::Sprite>("box1"), -200.0f, pan.GetPositionY() + 31.0f); };
  carry();
  Steps(3);
  EXPECT_TRUE(Sound("WeightPlatFX").IsPlaying());
  // The cap of 200 steps ends the loop even if the pan never passes FloorY.
  for (int step = 0; step < 200 && pan.GetPositionY() >= WeightPlatformClass::FloorY; ++step) {
    carry();
    Steps(1);
  }
  // One more loaded step lets the platform update from a position already below the floor.
  carry();
  Steps(1);
  EXPECT_FALSE(Sound("WeightPlatFX").IsPlaying());
}

TEST_F(MachinerySoundTest, TheHingeCreaksOnceInNinetySteps) {
  PlayIn("Level_9", [](MyLevelFactory& factory, int layer) {
    if (layer == 1) AddBody(*factory.layer1, ENGINE_NEW HingeClass(), "hinge", 0.0f, 0.0f);
  });
  SoundFXClass().CreateHingeSounds();
  Steps(1);
  HingeClass& hinge = *Find<HingeClass>("hinge");
  hinge.SetRotationAngle(45.0f);
  // A zero cooldown leaves the hinge free to creak on the very next step.
  hinge.soundCooldown = 0;
  Steps(1);
  const auto playing = [] {
    int count = 0;
    // The sum over all four names accepts whichever creak was chosen, but not two at once.
    for (const char* name : {"hinge1FX", "hinge2FX", "hinge3FX", "hinge4FX"}) count += Sound(name).IsPlaying() ? 1 : 0;
    return count;
  };
  EXPECT_EQ(playing(), 1);
  // One below the full cooldown means the creaking step itself already counts.
  EXPECT_EQ(hinge.soundCooldown, HingeClass::CreakCooldownSteps - 1);
}

TEST_F(MachinerySoundTest, ThePhotoPlaysItsPickUpSound) {
  PlayIn("Level_3", [](MyLevelFactory& factory, int layer) {
    if (layer == 0) AddText(*factory.hudLayer, "photos_txt");
    if (layer != 1) return;
    auto* photo = CollectClass::CollectClassFromAnimations({PusherScene::PusherAnimations()[0]});
    PusherScene::AddBlock(factory, *factory.layer1, photo, "photo", 0.0f, 0.0f, 20.0f, 20.0f, 0.0f,
                          photo->GetFramesCount(0));
    // Same position and size as the photo, so the two overlap from the first step.
    PusherScene::AddBlock(factory, *factory.layer1, ENGINE_NEW Vantrel::Sprite(), "pusher", 0.0f, 0.0f, 20.0f, 20.0f);
  });
  SoundFXClass().CreatePusherSounds();
  Steps(3);
  EXPECT_TRUE(Sound("pickUpFX").IsPlaying());
  EXPECT_FALSE(Sound("pickUpFX").GetLooping());
}

}  // namespace
}  // namespace MyGameTest
