// Where the pusher stands in the game's own levels: on a box that never
// quite rests, and at the floor's edge beside the hinge of "Level_9".
#include <gtest/gtest.h>

#include <filesystem>

#include "HeadlessTest.h"
#include "Input_KeyTable.h"
#include "MyGame_PusherClass.h"
#include "RouteRunner.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_Sprite.h"

namespace {

constexpr int JumpKey = Input::KeyCode::Letter('W');
constexpr int LeftKey = Input::KeyCode::Letter('A');

class PusherFootingTest : public HeadlessTest {
 protected:
  // Moves an object by way of a point high above both places, so that its
  // sweep crosses nothing on the way.
  void Lift(Vantrel::Sprite& sprite, float x, float y) {
    sprite.SetPosition(Math::Point2D(sprite.GetPositionX(), 200.0f));
    runner.Idle(1);
    sprite.SetPosition(Math::Point2D(x, 200.0f));
    runner.Idle(1);
    sprite.SetPosition(Math::Point2D(x, y));
  }
  static bool Touches(const PusherClass& pusher) {
    const Vantrel::CollisionResults results = pusher.GetCollisionResults();
    return results.IsCollidedWithLineSegment(0) || results.IsCollidedWithSpriteLineSegment(0);
  }

  const std::filesystem::path documents = std::filesystem::path(::testing::TempDir()) / "zept footing";
  Route::Runner runner{documents};
};

// "Level_2"'s box, knocked once, rocks on its corners for ever, and its top
// leaves the pusher's foot three frames in four. A jump asked for in any of
// those frames goes all the same.
TEST_F(PusherFootingTest, AJumpFromARockingBoxGoesInEveryFrameOfTheRock) {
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
  for (int frame = 0; frame < 16; ++frame) {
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
    // Up and down again, landing in another frame of the rock each time.
    runner.Idle(120 + phase);
  }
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
  for (int frame = 0; frame < 150 && pusher->GetPositionX() < pillar->GetPositionX() + 50.0f; ++frame) {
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
  for (int frame = 0; frame < 180; ++frame) {
    runner.Idle(1);
    ASSERT_NEAR(pusher->GetPositionY(), floorY, 1.0f) << "frame " << frame << ", x " << pusher->GetPositionX();
  }
  EXPECT_LT(pusher->GetPositionX(), 16.0f) << "the pusher never reached the hinge";
}

}  // namespace
