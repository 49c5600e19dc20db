#include <gtest/gtest.h>

#include <string>

#include "LevelMachineryTestSupport.h"
#include "MyGame_PillarClass.h"
#include "MyGame_PusherClass.h"
#include "MyGame_SoundFXClass.h"
#include "OS_Headless.h"
#include "Physics_GravityForce.h"
#include "PusherScene.h"
#include "Sound_Engine.h"
#include "SoundSourceTestSupport.h"
#include "Vantrel_Sound.h"

namespace MyGameTest {
namespace {

constexpr const char* LandingSounds[] = {"box1FX", "box2FX", "box3FX", "box4FX"};

// The pusher's and the box's sounds on OpenAL Soft's null driver.
class PusherHazardSoundTest : public LevelMachineryTest {
 protected:
  void SetUp() override {
    LevelMachineryTest::SetUp();
    OS::Headless::AllowAudioDevice(true);
  }
  void Enter(const char* level, Content content) {
    Play(level, std::move(content), {}, [this](MyGame&) { factory->levelObject = &FixtureFactory::PlainLevel; });
    ASSERT_TRUE(game->GetSoundEngine() && game->GetSoundEngine()->IsInitialized());
    SoundFXClass().CreatePusherSounds();
    SoundFXClass().CreateBoxSounds();
    Steps(2);
  }
  PusherClass& P() const { return *Find<PusherClass>("pusher"); }
  static Vantrel::Sound& Sound(const char* name) { return *Find<Vantrel::Sound>(name); }
  // A box of half size 10 with the pusher's nine animations, so that it has
  // the crush animation 1; its outline's underside has user id 0.
  static Vantrel::Sprite* AddBox(MyLevelFactory& factory, float x, float y) {
    auto* box = PusherScene::AddBlock(factory, *factory.layer1, ENGINE_NEW Vantrel::Sprite(PusherScene::PusherAnimations()),
                                      "box1", x, y, 10.0f, 10.0f, 1.0f, 6);
    box->AddForce(ENGINE_NEW Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), 100.0f));
    return box;
  }
};

// One level: the audio device opens for the first level a test enters.
TEST_F(PusherHazardSoundTest, EachDeathPlaysItsOwnSoundOnce) {
  const struct {
    std::int32_t kind;
    const char* sound;
  } cases[] = {{1, "crushedFX"}, {2, "electroFX"}, {3, "fallFX"}};
  Enter("Level_1", nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sound);
    for (const auto& other : cases) Sound(other.sound).Stop();
    P().BeginDeath(c.kind);
    for (const auto& other : cases) {
      EXPECT_EQ(Sound(other.sound).IsPlaying(), other.sound == c.sound) << other.sound;
    }
    EXPECT_FALSE(Sound(c.sound).GetLooping());
  }
}

TEST_F(PusherHazardSoundTest, ALandingBoxPlaysOneOfTheFourSoundsUnlessItLandedLatelyAndPushingItTheVovoSound) {
  Enter("Level_1", [](MyLevelFactory& factory, int layer) {
    if (layer == 1) AddBox(factory, 40.0f, PusherScene::FloorY + 30.0f);
  });
  auto* box = Find<Vantrel::Sprite>("box1");
  int landed = -1;
  for (int step = 0; step < 30 && landed < 0; ++step) {
    Steps(1);
    for (int k = 0; k < 4; ++k) {
      if (Sound(LandingSounds[k]).IsPlaying()) landed = k + 1;
    }
  }
  ASSERT_GT(landed, 0);
  EXPECT_EQ(landed, P().boxLandingSound);
  // Held off the floor for `steps` steps and let fall: whether a landing sound plays.
  const auto landsWithASound = [&](int steps) {
    for (const char* sound : LandingSounds) Sound(sound).Stop();
    for (int step = 0; step < steps; ++step) {
      Place(*box, 40.0f, PusherScene::FloorY + 13.0f);
      box->SetVelocity(Math::Vector2D(0.0f, 0.0f));
      Steps(1);
    }
    for (int step = 0; step < 10; ++step) {
      Steps(1);
      for (const char* sound : LandingSounds) {
        if (Sound(sound).IsPlaying()) return true;
      }
    }
    return false;
  };
  EXPECT_FALSE(landsWithASound(3));
  // It did land: the hold was set again.
  EXPECT_GT(P().boxLandingHold, 0);
  EXPECT_TRUE(landsWithASound(12));
  EXPECT_FALSE(Sound("boxVovoFX").IsPlaying());
  // The pusher walks into the box resting on the floor, 54 below it.
  bool pushed = false;
  for (int step = 0; step < 40 && !pushed; ++step) {
    P().SetVelocity(Math::Vector2D(8.0f, 0.0f));
    Steps(1);
    pushed = Sound("boxVovoFX").IsPlaying();
  }
  ASSERT_TRUE(pushed);
  EXPECT_GT(P().GetPositionY() - box->GetPositionY(), 39.0f);
  EXPECT_EQ(P().vovoSoundHold, 10);
  EXPECT_FLOAT_EQ(Gain(Sound("boxVovoFX")), 1.0f);
}

struct CrushCase {
  const char* level;
  float rotation;
  // Pinned at the pillar's y, else at y -217.
  bool pinnedToPillar;
  bool soundAtStart;
  float backX, backY;
};

class BoxCrushSoundTest : public PusherHazardSoundTest, public ::testing::WithParamInterface<CrushCase> {};

// A box landing on a crushing surface (user id 2) near the pillar starts
// its crush; in "Level_8" the crush sound plays at the start, in "Level_2"
// when the box is put back. The box is pinned above that surface: pinned
// through it, the box's sweep would meet it and stop there.
TEST_P(BoxCrushSoundTest, ABoxLandingOnACrushingSurfaceIsCrushedWithTheLevelsSound) {
  const CrushCase& c = GetParam();
  Enter(c.level, [](MyLevelFactory& factory, int layer) {
    if (layer != 1) return;
    PusherScene::AddBlock(factory, *factory.layer1, ENGINE_NEW Vantrel::Sprite(), "crusher", -200.0f, -260.0f, 40.0f,
                          20.0f, 0.0f, 1, 2);
    AddBody(*factory.layer1, ENGINE_NEW PillarClass(), "pillar", -200.0f, -200.0f);
    AddBox(factory, -190.0f, -226.0f);
  });
  auto* box = Find<Vantrel::Sprite>("box1");
  auto* pillar = Find<PillarClass>("pillar");
  float startX = 0.0f;
  for (int step = 0; step < 30 && box->GetCurrentAnimationIndex() != 1; ++step) {
    startX = box->GetPositionX();
    Steps(1);
  }
  ASSERT_EQ(box->GetCurrentAnimationIndex(), 1);
  EXPECT_EQ(P().crushedBoxX, startX);
  EXPECT_EQ(box->GetRotationAngle(), c.rotation);
  EXPECT_NEAR(box->GetPositionX(), startX, 0.5f);
  EXPECT_NEAR(box->GetPositionY(), c.pinnedToPillar ? pillar->GetPositionY() : -217.0f, 0.5f);
  EXPECT_EQ(Sound("boxCrushFX").IsPlaying(), c.soundAtStart);
  Sound("boxCrushFX").Stop();
  for (int step = 0; step < 60 && box->GetCurrentAnimationIndex() == 1; ++step) Steps(1);
  ASSERT_EQ(box->GetCurrentAnimationIndex(), 0);
  // Seen after the step's physics stage, which in "Level_8" already pushes
  // the box back from x 385 and beyond.
  EXPECT_NEAR(box->GetPositionX(), c.backX, 1.5f);
  if (!c.pinnedToPillar) {
    EXPECT_NEAR(box->GetPositionY(), c.backY, 0.5f);
  }
  EXPECT_EQ(Sound("boxCrushFX").IsPlaying(), !c.soundAtStart);
}

INSTANTIATE_TEST_SUITE_P(Levels, BoxCrushSoundTest,
                         ::testing::Values(CrushCase{"Level_2", 0.0f, false, false, -130.0f, 255.0f},
                                           CrushCase{"Level_8", 90.0f, true, true, 393.0f, -171.0f}),
                         [](const ::testing::TestParamInfo<CrushCase>& info) { return std::string(info.param.level); });

}  // namespace
}  // namespace MyGameTest
