#include "MyGame_ArmClass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Input_KeyTable.h"
#include "MyGame_PillarClass.h"
#include "MyGame_SoundFXClass.h"
#include "MyGame_TrackerClass.h"
#include "ShellTestSupport.h"
#include "Vantrel_Camera.h"
#include "Vantrel_ParticleSystem.h"

namespace MyGameTest {
namespace {

using Input::Mouse;
namespace Key = Input::KeyCode;

// ---- a shot ----

// The first step of the level is its first chance to fire: the reload
// counter starts full. The clone is made in the click's step and flies
// from the next; the wall's contact is found in a collision stage and read
// by the shell's next update.
TEST_F(ShellTest, AClickFiresACloneThatFliesTwentyUnitsAStepAndSticksToTheWallTheStepAfterTouchingIt) {
  Play();
  AimFromArm(200.0f, 30.0f);
  Click(Mouse::LeftButton);
  ASSERT_EQ(Queue().size(), 1u);
  BulletClass* shell = Queue().front();
  EXPECT_NE(shell, Template());
  EXPECT_EQ(shell->GetLayer(), &Layer(1));
  EXPECT_EQ(shell->GetNameRef(), "vovoOrb");
  EXPECT_EQ(shell->fired, 1);
  EXPECT_EQ(shell->state, BulletClass::Flying);
  const Math::Vector2D aim = Arm()->aimVector;
  EXPECT_EQ(shell->direction, aim);
  EXPECT_EQ(shell->step, 20.0f / aim.Length());
  EXPECT_FLOAT_EQ(shell->GetRotationAngle(), std::atan2(aim.y, aim.x) * Math::RadiansToDegrees);
  // Where the arm stood when it fired: it has moved with the pusher's body since.
  EXPECT_LT(shell->GetPosition().DistanceTo(Arm()->GetPosition()), 0.01f);
  ASSERT_NE(shell->GetTrail(), nullptr);
  Vantrel::ParticleSystem* trail = shell->GetTrail();
  EXPECT_EQ(trail->GetNameRef(), "shellPSCopy");
  EXPECT_EQ(trail->GetMountSupport(), shell);
  EXPECT_EQ(trail->GetLayer(), &Layer(1));
  EXPECT_FLOAT_EQ(trail->GetLifeTime(), 5.0f);
  EXPECT_EQ(Arm()->reloadCounter, 0);
  EXPECT_EQ(Arm()->GetCurrentAnimationIndex(), ArmClass::ArmShotAnimation);

  const PusherClass& pusher = *Pusher();
  Math::Point2D last = shell->GetPosition();
  int steps = 0;
  bool touched = false;
  while (!touched && steps < 40) {
    harness->RunPass();
    ++steps;
    const Math::Point2D now = shell->GetPosition();
    touched = shell->GetCollisionResults().IsCollidedWithLineSegment(PusherScene::WallUserId);
    if (!touched) {
      ASSERT_NEAR(last.DistanceTo(now), 20.0f, 1e-3f) << steps;
      const bool near = now.DistanceTo(pusher.GetPosition()) < 60.0f;
      ASSERT_EQ(shell->GetVisible(), !near) << steps;
    }
    ASSERT_EQ(shell->state, BulletClass::Flying) << steps;
    last = now;
  }
  ASSERT_TRUE(touched);
  EXPECT_GE(steps, 14);
  // The step that found the wall stopped the shell on it; the next update
  // turns it to the wall's normal and stands it 5 units out, without flying on.
  const Math::Point2D atContact = shell->GetPosition();
  harness->RunPass();
  EXPECT_EQ(shell->state, BulletClass::Stuck);
  EXPECT_EQ(shell->GetRotationAngle(), 180.0f);
  EXPECT_EQ(shell->GetPositionX(), atContact.x - 5.0f);
  EXPECT_EQ(shell->GetPositionY(), atContact.y);
  EXPECT_EQ(shell->GetCurrentAnimationIndex(), BulletClass::Stuck1Animation);
  EXPECT_EQ(shell->GetTrail(), nullptr);
  EXPECT_TRUE(trail->IsDestroyPending() || trail->IsDestroyed());
  EXPECT_TRUE(shell->GetVisible());
  // It stays there.
  Steps(10);
  EXPECT_EQ(shell->GetPositionX(), atContact.x - 5.0f);
  EXPECT_EQ(Queue().size(), 1u);
  // The recoil has run its course.
  EXPECT_EQ(Arm()->GetCurrentAnimationIndex(), ArmClass::ArmAnimation);
  // The template neither moved nor left its place.
  EXPECT_EQ(Template()->GetPosition(), Math::Point2D(PusherScene::TemplateX, PusherScene::TemplateY));
  EXPECT_EQ(Template()->state, BulletClass::Flying);
}

// The mouse is read against the view's centre and the arm against the
// camera: their difference points from the arm to the mouse's world point
// wherever the camera stands.
TEST_F(ShellTest, TheAimPointsAtTheMousesWorldPointWhereverTheCameraStands) {
  Play();
  auto* camera = Vantrel::FindObjectByName<Vantrel::Camera>("camera0");
  camera->SetPosition(100.0f, 50.0f);
  const Math::Point2D target(250.0f, -150.0f);
  // The pixel over the target, seen from the moved camera.
  harness->MoveMouse(static_cast<int>(target.x - 100.0f) + 400, static_cast<int>(target.y - 50.0f) + 300);
  Click(Mouse::LeftButton);
  ASSERT_EQ(Queue().size(), 1u);
  const Math::Point2D from = Queue().front()->GetPosition();
  EXPECT_NEAR(Arm()->aimVector.x, target.x - from.x, 0.01f);
  EXPECT_NEAR(Arm()->aimVector.y, target.y - from.y, 0.01f);
  EXPECT_NEAR(Arm()->armScreenPosition.x, from.x - 100.0f, 0.01f);
}

// Each case sets the arm up from a fresh level, then clicks once with the
// mouse 200 units right of the arm unless the case moves it.
struct RefusalCase {
  const char* name;
  std::function<void(ShellTest&)> arrange;
};

class RefusedShotTest : public ShellTest, public ::testing::WithParamInterface<RefusalCase> {};

const RefusalCase RefusalCases[] = {
    {"within_thirty_steps_of_the_last_shot",
     [](ShellTest& test) {
       test.Click(Input::Mouse::LeftButton);
       test.Steps(28);
     }},
    {"with_five_shells_alive",
     [](ShellTest& test) {
       for (int i = 0; i < 5; ++i) test.Plant(-300.0f + 40.0f * static_cast<float>(i), 100.0f);
     }},
    {"within_five_units_of_the_arm", [](ShellTest& test) { test.AimFromArm(2.0f, 2.0f); }},
    {"with_the_arm_hidden", [](ShellTest& test) { test.Arm()->SetVisible(false); }},
    {"without_the_template", [](ShellTest& test) { test.Template()->SetName("vovoOrbGone"); }},
};

TEST_P(RefusedShotTest, FiresNothingAndTheClickIsLost) {
  Play();
  harness->RunPass();
  AimFromArm(200.0f, 0.0f);
  GetParam().arrange(*this);
  const std::size_t queued = Queue().size();
  const std::int32_t reload = Arm()->reloadCounter;
  const float rotation = Arm()->GetRotationAngle();
  Click(Mouse::LeftButton);
  EXPECT_EQ(Queue().size(), queued);
  if (Arm()->GetVisible()) {
    EXPECT_EQ(Arm()->reloadCounter, std::min(reload + 1, Arm()->reloadFrames));
  }
  // A click too close does not turn the arm either.
  if (std::string(GetParam().name) == "within_five_units_of_the_arm") {
    EXPECT_EQ(Arm()->GetRotationAngle(), rotation);
  }
  // Nothing waits for the way to clear: once it does, only a new click fires.
  Steps(35);
  EXPECT_EQ(Queue().size(), queued);
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedShotTest, ::testing::ValuesIn(RefusalCases),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// Holding the button through the reload fires nothing when it completes;
// the counter counts the arm's updates, and a step the game is paused in
// is not one of them.
TEST_F(ShellTest, TheReloadCountsFireCallsAndOnlyTheStepTheButtonGoesDownShoots) {
  Play();
  AimFromArm(200.0f, 0.0f);
  harness->PressMouseButton(Mouse::LeftButton);
  harness->RunPass();
  ASSERT_EQ(Queue().size(), 1u);
  Steps(40);
  EXPECT_EQ(Queue().size(), 1u);
  EXPECT_EQ(Arm()->reloadCounter, 30);
  harness->ReleaseMouseButton(Mouse::LeftButton);
  harness->RunPass();

  AimFromArm(200.0f, 20.0f);
  Click(Mouse::LeftButton);
  ASSERT_EQ(Queue().size(), 2u);
  Steps(10);
  game->paused = 1;
  Steps(25);
  EXPECT_EQ(Arm()->reloadCounter, 10);
  game->paused = 0;
  Steps(19);
  EXPECT_EQ(Arm()->reloadCounter, 29);
  AimFromArm(-50.0f, 200.0f);
  Click(Mouse::LeftButton);
  EXPECT_EQ(Queue().size(), 3u);
}

// ---- aiming ----

// The arm's and the head's offsets from the pusher for each way of
// standing and aiming. The pusher's update, after the arm's, sets its own
// facing from the keys; the arm places itself from what the last step left.
struct AimCase {
  const char* name;
  int key;  // 0: none
  float mouseDx;
  float armOffset;
  bool headMoves;
  float headOffset;
  std::uint8_t facingLeft;
  std::uint8_t aimingBackwards;
  bool headFlipped;
};

const AimCase AimCases[] = {
    {"standing_aiming_right", 0, 200.0f, 2.0f, false, 0.0f, 0, 0, false},
    {"standing_aiming_left", 0, -200.0f, -2.0f, false, 0.0f, 1, 0, true},
    {"walking_right_aiming_right", 'D', 200.0f, 6.0f, true, 3.0f, 0, 0, false},
    {"walking_left_aiming_left", 'A', -200.0f, -6.0f, true, -2.0f, 1, 0, true},
    // Backpedalling, the pusher's animation step places the head after the arm did.
    {"walking_right_aiming_backwards", 'D', -200.0f, -1.0f, true, 8.0f, 0, 1, true},
    {"walking_left_aiming_backwards", 'A', 200.0f, 1.0f, true, -8.0f, 1, 1, false},
};

class AimTest : public ShellTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(AimTest, PlacesArmAndHeadAndSetsTheFacing) {
  const AimCase& c = GetParam();
  Play();
  Vantrel::Sprite* head = Vantrel::FindObjectByName<Vantrel::Sprite>("head");
  if (c.key) harness->PressKey(Key::Letter(static_cast<char>(c.key)));
  for (int step = 0; step < 4; ++step) {
    AimFromArm(c.mouseDx, 0.0f);
    harness->RunPass();
  }
  const float headBefore = head->GetPositionX() - Pusher()->GetPositionX();
  AimFromArm(c.mouseDx, 0.0f);
  harness->RunPass();
  const PusherClass& pusher = *Pusher();
  EXPECT_EQ(pusher.facingLeft, c.facingLeft);
  EXPECT_EQ(pusher.aimingBackwards, c.aimingBackwards);
  EXPECT_NEAR(Arm()->GetPositionX() - pusher.GetPositionX(), c.armOffset, 1e-3f);
  EXPECT_NEAR(Arm()->GetPositionY() - pusher.GetPositionY(), -12.0f, 1e-3f);
  EXPECT_NEAR(head->GetPositionY() - pusher.GetPositionY(), -6.0f, 1e-3f);
  const float headOffset = head->GetPositionX() - pusher.GetPositionX();
  EXPECT_NEAR(headOffset, c.headMoves ? c.headOffset : headBefore, 1e-3f);
  EXPECT_EQ(head->GetFlipHorizontal(), c.headFlipped);
  // Level aim: the head looks straight ahead (0 or 360 degrees), flipped or not.
  const float turn = std::fmod(head->GetRotationAngle() + 360.0f, 360.0f);
  EXPECT_LT(std::min(turn, 360.0f - turn), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Table, AimTest, ::testing::ValuesIn(AimCases),
                         [](const ::testing::TestParamInfo<AimCase>& info) { return std::string(info.param.name); });

// The head's turn is held: up to 50 degrees up and 10 down to the left, 40
// up and 10 down to the right. The arm follows the mouse all the way and is
// mirrored from exactly 90 degrees on.
TEST_F(ShellTest, TheHeadTurnIsLimitedAndTheArmIsMirroredFromNinetyDegrees) {
  struct Case {
    float dx;
    float dy;
    float head;
    float armScaleY;
  };
  const Case cases[] = {
      {200.0f, 100.0f, 26.565f, 1.0f},   {200.0f, 200.0f, 40.0f, 1.0f},    {200.0f, -20.0f, -5.711f, 1.0f},
      {200.0f, -200.0f, -10.0f, 1.0f},   {-200.0f, 100.0f, 333.435f, -1.0f}, {-100.0f, 200.0f, 310.0f, -1.0f},
      {-200.0f, -20.0f, 5.711f, -1.0f}, {-200.0f, -200.0f, 10.0f, -1.0f},
  };
  Play();
  Vantrel::Sprite* head = Vantrel::FindObjectByName<Vantrel::Sprite>("head");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    for (int step = 0; step < 3; ++step) {
      AimFromArm(c.dx, c.dy);
      harness->RunPass();
    }
    // The mouse sits on whole pixels, the arm a fraction off them.
    EXPECT_NEAR(head->GetRotationAngle(), c.head, 0.5f);
    EXPECT_EQ(Arm()->GetScaleY(), c.armScaleY);
  }
  // Straight up and straight down: the pusher stands on a whole x, the arm
  // of a pusher facing left 2 units left of it, and the mouse right above.
  ASSERT_EQ(Pusher()->facingLeft, 1);
  const float x = Pusher()->GetPositionX();
  ASSERT_EQ(x, std::trunc(x));
  for (const float dy : {150.0f, -150.0f}) {
    AimAt(x - 2.0f, Arm()->GetPositionY() + dy);
    harness->RunPass();
    EXPECT_EQ(Arm()->GetPositionX(), x - 2.0f);
    EXPECT_EQ(Arm()->GetRotationAngle(), dy > 0.0f ? 90.0f : -90.0f);
    EXPECT_EQ(Arm()->GetScaleY(), -1.0f);
  }
}

// Aiming steeply up or down just right of the arm (0 < x <= 5) turns the
// arm but neither the head nor the pusher.
TEST_F(ShellTest, AimingJustRightOfTheArmChangesNeitherFacingNorHead) {
  Play();
  Vantrel::Sprite* head = Vantrel::FindObjectByName<Vantrel::Sprite>("head");
  for (int step = 0; step < 3; ++step) {
    AimFromArm(-200.0f, 50.0f);
    harness->RunPass();
  }
  ASSERT_EQ(Pusher()->facingLeft, 1);
  const float headRotation = head->GetRotationAngle();
  // Standing and facing left, the arm is placed 2 left of the pusher.
  const float armX = Pusher()->GetPositionX() - 2.0f;
  ASSERT_EQ(armX, std::trunc(armX));
  for (const float dx : {1.0f, 5.0f}) {
    AimAt(armX + dx, Arm()->GetPositionY() + 100.0f);
    harness->RunPass();
    EXPECT_EQ(Arm()->aimVector.x, dx);
    EXPECT_EQ(Pusher()->facingLeft, 1) << dx;
    EXPECT_EQ(head->GetRotationAngle(), headRotation) << dx;
    EXPECT_TRUE(head->GetFlipHorizontal());
    EXPECT_GT(Arm()->GetRotationAngle(), 80.0f);
    EXPECT_EQ(Arm()->GetScaleY(), 1.0f);
  }
}

// A level without one of the objects the arm needs goes on without that
// step: no aim without the pusher, the head or the camera, no shot without
// the camera.
struct MissingCase {
  const char* hide;
  bool aims;
  bool fires;
};

class MissingObjectTest : public ShellTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingObjectTest, SkipsOnlyTheStepThatNeedsIt) {
  const MissingCase& c = GetParam();
  Play();
  if (std::string(c.hide) != "nothing") {
    Vantrel::GameObject* hidden = Vantrel::FindObjectByName<Vantrel::GameObject>(c.hide);
    ASSERT_NE(hidden, nullptr);
    hidden->SetName(Core::String(c.hide) + "Gone");
  }
  const float rotation = Arm()->GetRotationAngle();
  AimFromArm(0.0f, 200.0f);
  Click(Mouse::LeftButton);
  EXPECT_EQ(std::fabs(Arm()->GetRotationAngle() - rotation) > 1.0f, c.aims);
  EXPECT_EQ(Queue().size(), c.fires ? 1u : 0u);
}

const MissingCase MissingCases[] = {
    {"pusher", false, true},
    {"head", false, true},
    {"camera0", false, false},
    {"nothing", true, true},
};

INSTANTIATE_TEST_SUITE_P(Table, MissingObjectTest, ::testing::ValuesIn(MissingCases),
                         [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.hide); });

// ---- objects ----

TEST_F(ShellTest, CopiesStartFreshAndEveryClassIsMadeByName) {
  Play();
  Plant(-100.0f, 100.0f);
  Arm()->reloadCounter = 3;
  const Core::SmartPtr<ArmClass> arm(Arm()->Clone());
  EXPECT_TRUE(arm->liveShells.empty());
  EXPECT_EQ(arm->reloadCounter, 30);
  EXPECT_EQ(arm->armScreenPosition, Math::Point2D(0.0f, 0.0f));
  EXPECT_EQ(arm->GetAnimationsCount(), Arm()->GetAnimationsCount());

  // A shell's clone takes none of its source's fields: it starts flying at the arm.
  BulletClass* stuck = Queue().front();
  stuck->toBox = Math::Vector2D(1.0f, 2.0f);
  stuck->textState = 2;
  const Core::SmartPtr<BulletClass> shell(stuck->Clone());
  EXPECT_EQ(shell->state, BulletClass::Flying);
  EXPECT_EQ(shell->fired, 0);
  EXPECT_EQ(shell->toBox, Math::Vector2D(0.0f, 0.0f));
  EXPECT_EQ(shell->textState, 0);
  EXPECT_LT(shell->GetPosition().DistanceTo(Arm()->GetPosition()), 0.01f);
  EXPECT_EQ(shell->GetAnimationsCount(), 8);
  shell->GetTrail()->Destroy();

  for (const char* name : {"ArmClass", "BulletClass", "TrackerClass", "PillarClass"}) {
    const Core::SmartPtr<Core::Object> made(Core::CreateObjectByName(name));
    ASSERT_TRUE(made) << name;
    EXPECT_STREQ(made->GetClassName(), name);
  }
  EXPECT_NE(dynamic_cast<BulletClass*>(Core::SmartPtr<Core::Object>(Core::CreateObjectByName("BulletClass")).Get()),
            nullptr);
}

// The arm's start creates the shell's and the pusher's sound objects.
TEST_F(ShellTest, TheArmCreatesThePlayersSounds) {
  Play();
  for (const char* name :
       {"shootFX", "detFX", "reloadFX", "dissipateFX", "runFX", "jumpFX", "crushedFX", "electroFX", "pickUpFX", "fallFX"}) {
    EXPECT_NE(Vantrel::FindObjectByName<SoundFXClass>(name), nullptr) << name;
  }
}

}  // namespace
}  // namespace MyGameTest
