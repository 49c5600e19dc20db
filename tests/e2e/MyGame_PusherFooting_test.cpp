// Where the pusher stands in the game's own levels: on a box that never
// quite rests, never on a box's flank, behind the box he pushes, and at the
// floor's edge beside the hinge of "Level_9".
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "HeadlessTest.h"
#include "Input_KeyTable.h"
#include "MyGame_PusherClass.h"
#include "MyGame_SwitchClass.h"
#include "RouteRunner.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_Sprite.h"

namespace {

constexpr int JumpKey = Input::KeyCode::Letter('W');
constexpr int LeftKey = Input::KeyCode::Letter('A');

// Moves an object by way of a point high above both places, so that its
// sweep crosses nothing on the way.
void Lift(Route::Runner& runner, Vantrel::Sprite& sprite, float x, float y) {
  sprite.SetPosition(Math::Point2D(sprite.GetPositionX(), 200.0f));
  runner.Idle(1);
  sprite.SetPosition(Math::Point2D(x, 200.0f));
  runner.Idle(1);
  sprite.SetPosition(Math::Point2D(x, y));
}

class PusherFootingTest : public HeadlessTest {
 protected:
  void Lift(Vantrel::Sprite& sprite, float x, float y) { ::Lift(runner, sprite, x, y); }
  static bool Touches(const PusherClass& pusher) {
    const Vantrel::CollisionResults results = pusher.GetCollisionResults();
    return results.IsCollidedWithLineSegment(0) || results.IsCollidedWithSpriteLineSegment(0);
  }

  const std::filesystem::path documents = std::filesystem::path(::testing::TempDir()) / "zept footing";
  Route::Runner runner{documents};
};

// "Level_2"'s box, knocked once, rocks on its corners for ever, and its top
// leaves the pusher's foot three steps in four. A jump asked for in any of
// those steps goes all the same.
TEST_F(PusherFootingTest, AJumpFromARockingBoxGoesInEveryStepOfTheRock) {
  runner.Enter("Level_2");
  runner.Idle(200);
  auto* box = Vantrel::FindObjectByName<Vantrel::Sprite>("box1");
  PusherClass* pusher = Route::FindPusher();
  ASSERT_NE(box, nullptr);
  ASSERT_NE(pusher, nullptr);
  // Dropped into the box, the pusher knocks it rocking; then he stands on it.
  pusher->SetPosition(Math::Point2D(box->GetPositionX(), box->GetPositionY() + 70.0f));
  runner.Idle(300);
  Lift(*pusher, box->GetPositionX(), box->GetPositionY() + 86.0f);
  runner.Idle(60);
  int longestMiss = 0;
  int miss = 0;
  for (int step = 0; step < 16; ++step) {
    runner.Idle(1);
    miss = Touches(*pusher) ? 0 : miss + 1;
    longestMiss = std::max(longestMiss, miss);
  }
  ASSERT_GE(longestMiss, 3) << "the box has stopped rocking: nothing here tests the footing";
  const float standing = pusher->GetPositionY();
  for (int phase = 0; phase < 8; ++phase) {
    SCOPED_TRACE(phase);
    ASSERT_NEAR(pusher->GetPositionY(), standing, 1.0f) << "the pusher is off the box";
    runner.GetHarness().PressKey(JumpKey);
    runner.Idle(1);
    runner.GetHarness().ReleaseKey(JumpKey);
    EXPECT_EQ(pusher->jumpCount, 1) << "the jump was refused";
    // Up and down again, landing in another step of the rock each time.
    runner.Idle(120 + phase);
  }
}

// "Level_2"'s box at rest where it fell, and the pusher stopped on the floor
// to its right, as a player leaves him who hopped over it. Holding A he
// walks into it and pushes it left onto the switch: from his first touch on
// the box moves as far as he walks, and he stays on the floor behind it,
// held there two seconds after the box reaches the switch, with the box
// still on the pressed plate. The push is played on passes of the given
// lengths (empty: one step a pass), each checked as it ends.
void PushFromAStandstill(Route::Runner& runner, const std::function<double()>& passLength) {
  runner.Enter("Level_2");
  runner.Idle(200);
  auto* box = Vantrel::FindObjectByName<Vantrel::Sprite>("box1");
  const auto* plate = Vantrel::FindObjectByName<Vantrel::Sprite>("switch");
  PusherClass* pusher = Route::FindPusher();
  ASSERT_NE(box, nullptr);
  ASSERT_NE(plate, nullptr);
  ASSERT_NE(pusher, nullptr);
  const float floorY = pusher->GetPositionY();
  Lift(runner, *pusher, box->GetPositionX() + 63.0f, floorY);
  runner.Idle(60);
  ASSERT_NEAR(pusher->GetPositionY(), floorY, 1.0f) << "the pusher is not standing on the floor";
  // The box's half width and the foot circle's radius: no nearer than this
  // does the pusher's middle come to the box's while he stands behind it.
  constexpr float Behind = 22.0f + 10.0f;
  // The foot parts from the flank for a step after each touch, and the
  // flank leans as the box slides: the gap between the two at foot height
  // strays from its first value by up to 1.9 units over this push; twice
  // that is allowed.
  constexpr float Slack = 4.0f;
  const float onSwitch = plate->GetPositionX() + 12.0f;
  runner.GetHarness().SetPassLength(passLength);
  runner.GetHarness().PressKey(LeftKey);
  float touchPusherX = 0.0f;
  float touchBoxX = 0.0f;
  bool touched = false;
  int pass = 0;
  for (; pass < 400 && box->GetPositionX() > onSwitch; ++pass) {
    runner.Idle(1);
    SCOPED_TRACE(pass);
    ASSERT_NEAR(pusher->GetPositionY(), floorY, 1.5f) << "the pusher left the floor at x " << pusher->GetPositionX();
    ASSERT_GT(pusher->GetPositionX() - box->GetPositionX(), Behind - Slack) << "the pusher is not behind the box";
    if (!touched && pusher->GetCollisionResults().IsCollidedWithSprite(Core::String("box1"), true)) {
      touched = true;
      touchPusherX = pusher->GetPositionX();
      touchBoxX = box->GetPositionX();
    }
  }
  ASSERT_TRUE(touched) << "the pusher never reached the box";
  ASSERT_LE(box->GetPositionX(), onSwitch) << "the box is not on the switch after " << pass << " passes";
  const float walked = touchPusherX - pusher->GetPositionX();
  const float moved = touchBoxX - box->GetPositionX();
  EXPECT_NEAR(moved, walked, Slack) << "walked " << walked << ", the box moved " << moved;
  // A player holds A on for a while after the box is there: the pit's wall
  // stops the box on the plate, and the pusher stays on the floor behind it.
  // The plate's top above its middle and the box's half side: the box's
  // middle above the plate's while it lies flat on it.
  constexpr float Resting = 9.0f + 22.0f;
  const Vantrel::Game& game = runner.GetHarness().GetGame();
  for (const std::uint64_t held = game.GetStepsRun() + 120; game.GetStepsRun() < held;) {
    runner.Idle(1);
    SCOPED_TRACE(held - game.GetStepsRun());
    ASSERT_NEAR(pusher->GetPositionY(), floorY, 1.5f) << "the pusher left the floor at x " << pusher->GetPositionX();
    ASSERT_GT(pusher->GetPositionX() - box->GetPositionX(), Behind - Slack) << "the pusher is not behind the box";
    ASSERT_NEAR(box->GetPositionY() - plate->GetPositionY(), Resting, Slack)
        << "the box left the plate at x " << box->GetPositionX();
    ASSERT_LE(box->GetPositionX(), onSwitch) << "the box is off the switch";
  }
  runner.GetHarness().ReleaseKey(LeftKey);
  for (const std::uint64_t rest = game.GetStepsRun() + 30; game.GetStepsRun() < rest;) runner.Idle(1);
  const auto* pressedSwitch = dynamic_cast<const SwitchClass*>(plate);
  ASSERT_NE(pressedSwitch, nullptr);
  EXPECT_TRUE(pressedSwitch->pressed) << "the box rests off the plate";
}

TEST_F(PusherFootingTest, HeldAgainstTheRestingBoxFromAStandstillThePusherPushesItOntoTheSwitch) {
  PushFromAStandstill(runner, nullptr);
}

// The push works knock by knock; played on a machine whose passes stutter
// between 14 and 40 ms, it ends the same way.
TEST_F(PusherFootingTest, TheStandstillPushEndsOnTheSwitchWhateverThePassLengths) {
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("jitter sequence " + std::to_string(seed));
    Route::Runner jittered{documents.string() + " jittered"};
    PushFromAStandstill(jittered, Route::JitteredPasses(seed));
    if (HasFatalFailure()) return;
  }
}

// A box's flank is a wall to the pusher, however the box tips: set beside
// "Level_2"'s box with his foot 30 units above the floor and holding A into
// it, he falls to the floor instead of standing on the flank, where the
// ground's weak gravity would hold him up and let the tipping flank lift him.
TEST_F(PusherFootingTest, PressedAgainstABoxsFlankInTheAirThePusherFallsToTheFloor) {
  runner.Enter("Level_2");
  runner.Idle(200);
  const auto* box = Vantrel::FindObjectByName<Vantrel::Sprite>("box1");
  PusherClass* pusher = Route::FindPusher();
  ASSERT_NE(box, nullptr);
  ASSERT_NE(pusher, nullptr);
  const float floorY = pusher->GetPositionY();
  const float startY = floorY + 30.0f;
  // The box's half width, the foot circle's radius and one unit between them.
  Lift(*pusher, box->GetPositionX() + 33.0f, startY);
  runner.GetHarness().PressKey(LeftKey);
  // The first steps push him out of the flank he was set a little into.
  runner.Idle(3);
  const float settledY = pusher->GetPositionY();
  ASSERT_GT(settledY, floorY + 20.0f) << "the pusher fell before the test began";
  int step = 0;
  for (; step < 60 && pusher->GetPositionY() > floorY + 1.0f; ++step) {
    ASSERT_EQ(pusher->inAir, 1) << "step " << step << ": the pusher stands on the flank at height "
                                << pusher->GetPositionY() - floorY;
    runner.Idle(1);
    ASSERT_LE(pusher->GetPositionY(), settledY + 0.5f) << "step " << step << ": the pusher rose along the flank";
  }
  runner.GetHarness().ReleaseKey(LeftKey);
  EXPECT_NEAR(pusher->GetPositionY(), floorY, 1.0f) << "the pusher never reached the floor in " << step << " steps";
}

// "Level_2" with its box on the switch and the pillar risen: a pusher that
// holds D from his start walks up from the low floor and on under the pillar
// without a jump.
TEST_F(PusherFootingTest, HoldingRightCarriesThePusherUnderTheRisenPillarWithoutAJump) {
  runner.Enter("Level_2");
  runner.Idle(200);
  auto* box = Vantrel::FindObjectByName<Vantrel::Sprite>("box1");
  const auto* plate = Vantrel::FindObjectByName<Vantrel::Sprite>("switch");
  const auto* pillar = Vantrel::FindObjectByName<Vantrel::Sprite>("pillar");
  const PusherClass* pusher = Route::FindPusher();
  ASSERT_NE(box, nullptr);
  ASSERT_NE(plate, nullptr);
  ASSERT_NE(pillar, nullptr);
  ASSERT_NE(pusher, nullptr);
  Lift(*box, plate->GetPositionX(), -200.0f);
  runner.Idle(200);
  // Its lower end is 250 below its middle: the pusher fits under it.
  ASSERT_GT(pillar->GetPositionY() - 250.0f, -160.0f) << "the pillar has not risen";
  runner.GetHarness().PressKey(Input::KeyCode::Letter('D'));
  for (int step = 0; step < 150 && pusher->GetPositionX() < pillar->GetPositionX() + 50.0f; ++step) {
    runner.Idle(1);
  }
  EXPECT_GT(pusher->GetPositionX(), pillar->GetPositionX() + 50.0f) << "the pusher stopped at x " << pusher->GetPositionX();
}

// The hinge of "Level_9" stands upright beside the start floor's edge. A
// pusher that walks up to it and stops keeps standing on the floor instead
// of sinking between the edge and the hinge's face.
TEST_F(PusherFootingTest, StoppedAgainstTheUprightHingeThePusherStandsOnTheFloor) {
  runner.Enter("Level_9");
  runner.Idle(300);
  const auto* hinge = Vantrel::FindObjectByName<Vantrel::Sprite>("hinge");
  const PusherClass* pusher = Route::FindPusher();
  ASSERT_NE(hinge, nullptr);
  ASSERT_NE(pusher, nullptr);
  ASSERT_NEAR(hinge->GetRotationAngle(), 0.0f, 1.0f) << "the hinge is not upright";
  const float floorY = pusher->GetPositionY();
  runner.GetHarness().PressKey(LeftKey);
  runner.Idle(16);
  runner.GetHarness().ReleaseKey(LeftKey);
  for (int step = 0; step < 180; ++step) {
    runner.Idle(1);
    ASSERT_NEAR(pusher->GetPositionY(), floorY, 1.0f) << "step " << step << ", x " << pusher->GetPositionX();
  }
  EXPECT_LT(pusher->GetPositionX(), 16.0f) << "the pusher never reached the hinge";
}

}  // namespace
