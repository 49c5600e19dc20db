#include "MyGame_WeightPlatformClass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelMachineryTestSupport.h"
#include "MyGame_PusherClass.h"
#include "MyGame_SoundFXClass.h"
#include "Vantrel_Sound.h"

namespace MyGameTest {
namespace {

constexpr float PlatformY = -100.0f;
constexpr float PlatformHalfWidth = 60.0f;
constexpr float PlatformHalfHeight = 8.0f;
constexpr float BoxHalf = 25.0f;
constexpr float PusherHalfWidth = 20.0f;
constexpr float PusherHalfHeight = 75.0f;
// Two units into the platform: the box 31 above its centre (more than
// boxRise 30, less than twice it), the pusher 81 (more than pusherRise 80).
constexpr float BoxOnTop = PlatformHalfHeight + BoxHalf - 2.0f;
constexpr float PusherOnTop = PlatformHalfHeight + PusherHalfHeight - 2.0f;
constexpr float AwayY = 300.0f;

// "Level_7" with two pans at x -200 and 200, the box and a pusher (blocks
// without bodies, which the test carries) away from both.
class WeightPlatformTest : public LevelMachineryTest {
 protected:
  void PlayWith(const char* first = "weightPlat1", const char* second = "weightPlat2") {
    PusherScene::Options options;
    options.pusher = false;
    Play(
        "Level_7",
        [first, second](MyLevelFactory& factory, int layer) {
          if (layer != 1) return;
          PusherScene::AddBlock(factory, *factory.layer1, ENGINE_NEW WeightPlatformClass(), first, -200.0f, PlatformY,
                                PlatformHalfWidth, PlatformHalfHeight, 500.0f);
          if (second) {
            PusherScene::AddBlock(factory, *factory.layer1, ENGINE_NEW WeightPlatformClass(), second, 200.0f,
                                  PlatformY, PlatformHalfWidth, PlatformHalfHeight, 500.0f);
          }
          PusherScene::AddBlock(factory, *factory.layer1, ENGINE_NEW Vantrel::Sprite(), "box1", 0.0f, AwayY, BoxHalf,
                                BoxHalf);
          PusherScene::AddBlock(factory, *factory.layer1, ENGINE_NEW PusherClass(), "pusher", 400.0f, AwayY,
                                PusherHalfWidth, PusherHalfHeight);
        },
        options);
    SoundFXClass().CreateWeightPlatformSound();
    Steps(1);
    ASSERT_NE(Sound(), nullptr);
  }

  WeightPlatformClass& Pan(const char* name) const { return *Find<WeightPlatformClass>(name); }
  Vantrel::Sprite& Box() const { return *Find<Vantrel::Sprite>("box1"); }
  Vantrel::Sprite& Pusher() const { return *Find<Vantrel::Sprite>("pusher"); }
  Vantrel::Sound* Sound() const { return Find<Vantrel::Sound>("WeightPlatFX"); }
  // Sets the box on the pan (null: away) for the next collision stage.
  void PutBox(const WeightPlatformClass* pan) {
    Place(Box(), pan ? pan->GetPositionX() : 0.0f, pan ? pan->GetPositionY() + BoxOnTop : AwayY);
  }
  void PutPusher(const WeightPlatformClass* pan) {
    Place(Pusher(), pan ? pan->GetPositionX() : 400.0f, pan ? pan->GetPositionY() + PusherOnTop : AwayY);
  }
  // A step whose collision stage sees the placement, and the step after,
  // whose update reads it.
  void Settle() { Steps(2); }
  float VY(const char* name) const { return VelocityOf(Pan(name)).y; }
};

TEST_F(WeightPlatformTest, TheBoxSinksItsPanAt15AndLiftsThePartnerUntilBelowMinus255) {
  PlayWith();
  WeightPlatformClass& first = Pan("weightPlat1");
  EXPECT_EQ(first.partner.Get(), &Pan("weightPlat2"));
  EXPECT_EQ(Pan("weightPlat2").partner.Get(), &first);
  EXPECT_EQ(first.homeX, -200);
  int steps = 0;
  while (first.GetPositionY() >= WeightPlatformClass::FloorY && steps < 200) {
    PutBox(&first);
    Steps(1);
    ++steps;
    if (steps < 3) continue;
    ASSERT_EQ(VY("weightPlat1"), -15.0f) << steps;
    ASSERT_EQ(VY("weightPlat2"), 15.0f) << steps;
    ASSERT_EQ(first.GetPositionX(), -200.0f);
  }
  ASSERT_LT(steps, 200);
  PutBox(&first);
  Steps(2);
  EXPECT_EQ(VY("weightPlat1"), 0.0f);
  EXPECT_EQ(VY("weightPlat2"), 0.0f);
}

// The player alone sinks his pan at 6 and is pulled down 2.4 an update.
TEST_F(WeightPlatformTest, ThePusherAloneSinksItsPanAt6) {
  PlayWith();
  PutPusher(&Pan("weightPlat1"));
  Settle();
  EXPECT_EQ(VY("weightPlat1"), -6.0f);
  EXPECT_EQ(VY("weightPlat2"), 6.0f);
  const float y = Pusher().GetPositionY();
  Steps(1);
  EXPECT_FLOAT_EQ(Pusher().GetPositionY(), y - 2.4f);
}

// With the box on the other pan the box wins; with both on one pan it
// sinks at 6 and the partner still rises at 15.
TEST_F(WeightPlatformTest, TheBoxWinsOverThePusher) {
  struct Case {
    const char* name;
    const char* boxPan;
    const char* pusherPan;
    float firstVY;
    float secondVY;
    float pusherStep;
  };
  const Case cases[] = {
      {"box on 1, pusher on 2", "weightPlat1", "weightPlat2", -15.0f, 15.0f, 0.0f},
      {"box on 2, pusher on 1", "weightPlat2", "weightPlat1", 15.0f, -15.0f, 0.0f},
      {"both on 1", "weightPlat1", "weightPlat1", -6.0f, 15.0f, -3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness.reset();
    harness = std::make_unique<Harness::GameHarness>();
    PlayWith();
    PutBox(&Pan(c.boxPan));
    PutPusher(&Pan(c.pusherPan));
    Settle();
    EXPECT_EQ(VY("weightPlat1"), c.firstVY);
    EXPECT_EQ(VY("weightPlat2"), c.secondVY);
    // Back on top (the pans have moved), for one more update.
    PutBox(&Pan(c.boxPan));
    PutPusher(&Pan(c.pusherPan));
    const float y = Pusher().GetPositionY();
    Steps(1);
    EXPECT_FLOAT_EQ(Pusher().GetPositionY() - y, c.pusherStep);
  }
}

// Nothing on either pan: both stop in the same step, and the sound fades
// by 0.1 an update down to about 0.1, where SetVolume stops taking it. The
// level's black fade stays up, so the sound objects' own volume hook leaves
// the volume to the pan.
TEST_F(WeightPlatformTest, IdlePansStopAndTheSoundFadesToAboutATenth) {
  PlayWith();
  Find<Vantrel::Sprite>("fadeBlack")->SetOpacity(1.0f);
  PutBox(&Pan("weightPlat1"));
  Settle();
  ASSERT_EQ(Pan("weightPlat1").soundVolume, 1.0f);
  PutBox(nullptr);
  Settle();
  EXPECT_EQ(VY("weightPlat1"), 0.0f);
  EXPECT_EQ(VY("weightPlat2"), 0.0f);
  Steps(15);
  EXPECT_LT(Pan("weightPlat1").soundVolume, 0.0f);
  EXPECT_NEAR(Sound()->GetVolume(), 0.1f, 0.001f);
}

// A pan without its partner (another name, or the partner missing) runs its
// own steps and skips those on the partner.
TEST_F(WeightPlatformTest, APanWithoutAPartnerMovesAlone) {
  for (const char* name : {"weightPlat1", "scalePan"}) {
    SCOPED_TRACE(name);
    harness.reset();
    harness = std::make_unique<Harness::GameHarness>();
    PlayWith(name, nullptr);
    WeightPlatformClass& pan = Pan(name);
    EXPECT_EQ(pan.partner.Get(), nullptr);
    PutBox(&pan);
    Settle();
    EXPECT_EQ(VelocityOf(pan).y, -15.0f);
    PutBox(nullptr);
    Settle();
    EXPECT_EQ(VelocityOf(pan).y, 0.0f);
  }
}

// A partner that has left the world counts as none.
TEST_F(WeightPlatformTest, APartnerThatLeftTheWorldIsSkipped) {
  PlayWith();
  const Core::SmartPtr<WeightPlatformClass> partner(&Pan("weightPlat2"));
  partner->Destroy();
  PutBox(&Pan("weightPlat1"));
  Settle();
  EXPECT_EQ(VY("weightPlat1"), -15.0f);
  EXPECT_EQ(VelocityOf(*partner).y, 0.0f);
}

}  // namespace
}  // namespace MyGameTest
