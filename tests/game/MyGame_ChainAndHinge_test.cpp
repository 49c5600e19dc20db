#include <gtest/gtest.h>

#include "Input_KeyTable.h"
#include "LevelMachineryTestSupport.h"
#include "MyGame_ChainPlatformClass.h"
#include "MyGame_HingeClass.h"
#include "MyGame_SoundFXClass.h"

namespace MyGameTest {
namespace {

constexpr float Dt = 1.0f / 60.0f;

// ---- chain platform ----

class ChainPlatformTest : public LevelMachineryTest {
 protected:
  void PlayWith(float y) {
    PusherScene::Options options;
    options.pusher = false;
    Play(
        "Level_4",
        [y](MyLevelFactory& factory, int layer) {
          if (layer == 1) AddBody(*factory.layer1, ENGINE_NEW ChainPlatformClass(), "chainPlat", 0.0f, y);
        },
        options);
  }
  ChainPlatformClass& Piece() const { return *Find<ChainPlatformClass>("chainPlat"); }
};

TEST_F(ChainPlatformTest, APiecePlacedBelowZeroIsAtZeroAfterItsUpdate) {
  PlayWith(-10.0f);
  ChainPlatformClass& piece = Piece();
  EXPECT_EQ(piece.gravityActive, 1);
  // The update alone puts it at 0; the step's physics stage then lets it
  // fall by its first bit of gravity.
  piece.SetPosition(0.0f, -10.0f);
  piece.OnUpdate(Dt);
  EXPECT_EQ(piece.GetPositionY(), 0.0f);
  EXPECT_EQ(piece.savedPosition.y, 0.0f);
  Steps(1);
  EXPECT_LE(piece.GetPositionY(), 0.0f);
  EXPECT_GT(piece.GetPositionY(), -0.5f);
}

TEST_F(ChainPlatformTest, PausedMidSwingItFreezesAndResumesFromRest) {
  PlayWith(200.0f);
  Piece().SetVelocity(Math::Vector2D(5.0f, 0.0f));
  Steps(10);
  ASSERT_GT(VelocityOf(Piece()).x, 4.0f);
  ASSERT_LT(VelocityOf(Piece()).y, 0.0f);
  game->paused = 1;
  Steps(1);
  const Math::Point2D held = Piece().GetPosition();
  EXPECT_EQ(VelocityOf(Piece()).x, 0.0f);
  EXPECT_EQ(VelocityOf(Piece()).y, 0.0f);
  EXPECT_EQ(Piece().gravityActive, 0);
  Steps(5);
  EXPECT_EQ(Piece().GetPosition().x, held.x);
  EXPECT_EQ(Piece().GetPosition().y, held.y);
  game->paused = 0;
  Steps(1);
  EXPECT_EQ(Piece().gravityActive, 1);
  // From rest, under its gravity alone.
  EXPECT_EQ(VelocityOf(Piece()).x, 0.0f);
  EXPECT_LT(VelocityOf(Piece()).y, 0.0f);
  EXPECT_GT(VelocityOf(Piece()).y, -1.0f);
  Steps(5);
  EXPECT_LT(Piece().GetPositionY(), held.y);
}

// ---- hinge ----

// "Level_9" with the hinge (a body without gravity) and a block named
// "pusher" away from it, and the hinge's four creaks.
class HingeTest : public LevelMachineryTest {
 protected:
  void PlayWith() {
    PusherScene::Options options;
    options.pusher = false;
    Play(
        "Level_9",
        [](MyLevelFactory& factory, int layer) {
          if (layer != 1) return;
          PusherScene::AddBlock(factory, *factory.layer1, ENGINE_NEW HingeClass(), "hinge", 0.0f, 0.0f, 60.0f, 8.0f,
                                1.0f);
          PusherScene::AddBlock(factory, *factory.layer1, ENGINE_NEW Vantrel::Sprite(), "pusher", 300.0f, 200.0f,
                                20.0f, 75.0f);
        },
        options);
    SoundFXClass().CreateHingeSounds();
    Steps(1);
  }
  HingeClass& Hinge() const { return *Find<HingeClass>("hinge"); }
  // The pusher across the hinge (or away) for the next collision stage, and
  // that step.
  void PusherOn(bool on) {
    Place(*Find<Vantrel::Sprite>("pusher"), on ? 0.0f : 300.0f, on ? 0.0f : 200.0f);
    Steps(1);
  }
  void Set(float degrees, Math::Vector2D velocity, std::uint8_t lifting) {
    Hinge().SetRotationAngle(degrees);
    Hinge().SetVelocity(velocity);
    Hinge().lifting = lifting;
  }
};

TEST_F(HingeTest, ThePusherPressesItDownByFourTenthsAStep) {
  PlayWith();
  PusherOn(true);
  Set(50.0f, Math::Vector2D(1.0f, 2.0f), 1);
  for (int update = 1; update <= 3; ++update) {
    const Math::Vector2D before = VelocityOf(Hinge());
    Hinge().OnUpdate(Dt);
    EXPECT_EQ(VelocityOf(Hinge()).x, before.x - 0.4f) << update;
    EXPECT_EQ(VelocityOf(Hinge()).y, before.y - 0.4f) << update;
  }
}

// At the bottom the lift stops, then nudges it off again the next step.
TEST_F(HingeTest, AtTwoDegreesAloneItStopsThenIsNudgedUp) {
  PlayWith();
  Set(2.0f, Math::Vector2D(-1.0f, -1.0f), 1);
  Hinge().OnUpdate(Dt);
  EXPECT_EQ(Hinge().lifting, 0);
  EXPECT_EQ(VelocityOf(Hinge()).x, 0.0f);
  EXPECT_EQ(VelocityOf(Hinge()).y, 0.0f);
  Hinge().OnUpdate(Dt);
  EXPECT_EQ(Hinge().lifting, 1);
  EXPECT_EQ(VelocityOf(Hinge()).x, 0.05f);
  EXPECT_EQ(VelocityOf(Hinge()).y, 0.05f);
  // In between it rises by 0.05 a step; at 90 degrees it is left alone.
  Set(45.0f, Math::Vector2D(0.0f, 0.0f), 1);
  Hinge().OnUpdate(Dt);
  EXPECT_EQ(VelocityOf(Hinge()).x, 0.05f);
  Set(90.0f, Math::Vector2D(0.3f, 0.3f), 1);
  Hinge().OnUpdate(Dt);
  EXPECT_EQ(VelocityOf(Hinge()).x, 0.3f);
}

// A creak starts only between 5 and 85 degrees and 90 steps after the last;
// the wait counts paused steps too.
TEST_F(HingeTest, CreaksKeepTheirAnglesAndCooldown) {
  PlayWith();
  struct Case {
    float degrees;
    std::int32_t cooldownBefore;
    std::int32_t cooldownAfter;
  };
  const Case cases[] = {
      {50.0f, 0, HingeClass::CreakCooldownSteps - 1}, {5.0f, 0, HingeClass::CreakCooldownSteps - 1},
      {85.0f, 0, HingeClass::CreakCooldownSteps - 1}, {4.5f, 0, 0},
      {86.0f, 0, 0},                                   {50.0f, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    Set(c.degrees, Math::Vector2D(0.0f, 0.0f), 1);
    Hinge().soundCooldown = c.cooldownBefore;
    Hinge().OnUpdate(Dt);
    EXPECT_EQ(Hinge().soundCooldown, c.cooldownAfter);
  }
  Hinge().soundCooldown = 10;
  game->paused = 1;
  Hinge().OnUpdate(Dt);
  EXPECT_EQ(Hinge().soundCooldown, 9);
}

// Escape opens the pause menu; the hinge records its motion in the paused
// steps in which Escape is held.
TEST_F(HingeTest, AfterAPauseItResumesWithTheMotionRecordedUnderEscape) {
  namespace Key = Input::KeyCode;
  for (const int heldSteps : {1, 2}) {
    SCOPED_TRACE(heldSteps);
    harness.reset();
    harness = std::make_unique<Harness::GameHarness>();
    PlayWith();
    Set(45.0f, Math::Vector2D(0.5f, 0.5f), 1);
    Steps(3);
    const Math::Vector2D before = VelocityOf(Hinge());
    harness->PressKey(Key::Escape);
    Steps(heldSteps);
    harness->ReleaseKey(Key::Escape);
    Steps(3);
    ASSERT_EQ(game->paused, 1);
    EXPECT_EQ(VelocityOf(Hinge()).x, 0.0f);
    Tap(Key::Escape);
    ASSERT_EQ(game->paused, 0);
    const float expected = heldSteps == 1 ? before.x + 0.1f : 0.1f;
    EXPECT_FLOAT_EQ(VelocityOf(Hinge()).x, expected);
  }
}

// Paused without Escape, it is held where the last Escape pause (here: the
// start) left it.
TEST_F(HingeTest, APauseWithoutEscapeHoldsItAtTheRecordedPlace) {
  PlayWith();
  Set(45.0f, Math::Vector2D(3.0f, 3.0f), 1);
  Steps(10);
  ASSERT_GT(Hinge().GetPositionX(), 1.0f);
  game->paused = 1;
  Steps(1);
  EXPECT_EQ(Hinge().GetPositionX(), 0.0f);
  EXPECT_EQ(Hinge().GetPositionY(), 0.0f);
  EXPECT_EQ(Hinge().motionActive, 0);
}

}  // namespace
}  // namespace MyGameTest
