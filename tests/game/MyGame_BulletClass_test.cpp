#include "MyGame_BulletClass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Core_Allocator.h"
#include "Core_File.h"
#include "MyGame_LevelNames.h"
#include "MyGame_TrackerClass.h"
#include "Input_KeyTable.h"
#include "MyGame_PillarClass.h"
#include "ShellTestSupport.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_Text.h"

namespace MyGameTest {
namespace {

using Input::Mouse;
namespace Key = Input::KeyCode;

constexpr std::int32_t Flying = BulletClass::Flying;
constexpr std::int32_t Stuck = BulletClass::Stuck;
constexpr std::int32_t Detonating = BulletClass::Detonating;
constexpr std::int32_t Dissipating = BulletClass::Dissipating;

Vantrel::Sprite* Box() { return Vantrel::FindObjectByName<Vantrel::Sprite>("box1"); }

Math::Vector2D VelocityOf(const Vantrel::GameObject& object) {
  Math::Vector2D velocity(0.0f, 0.0f);
  object.GetVelocity(&velocity);
  return velocity;
}

// ---- queue and blasts ----

// One step of clicks on a queue of planted shells. The front shell stands
// at `anchor` from the pusher, the others at their offsets from the front
// one; the box, when there is one, at its offset from the front shell.
struct QueuedShell {
  std::int32_t state;
  float dx;
  float dy;
};

struct BlastCase {
  const char* name;
  std::uint32_t level;
  Math::Vector2D anchor;
  std::vector<QueuedShell> shells;
  bool right;
  bool middle;
  bool jump;
  bool box;
  Math::Vector2D boxOffset;
  bool juggleText;
  // After the step.
  std::vector<std::int32_t> states;
  std::vector<int> queued;
  bool pusherThrown;
  bool boxThrown;
  std::int32_t juggleCounter;
};

// Far from the pusher, with room around.
const Math::Vector2D Aside(-200.0f, 250.0f);
const std::vector<QueuedShell> OneStuck = {{Stuck, 0.0f, 0.0f}};
constexpr std::uint32_t Level1 = LevelNames::IndexOf("Level_1");
constexpr std::uint32_t Intro = LevelNames::IndexOf("Intro");
constexpr std::uint32_t Level9 = LevelNames::IndexOf("Level_9");
constexpr std::uint32_t EndCredits = LevelNames::IndexOf("EndCredits");
constexpr std::uint32_t Level10 = LevelNames::IndexOf("Level_10");
// 100 from the shell, 50 above it.
const Math::Vector2D HundredAwayFiftyUp(86.60254f, 50.0f);

const BlastCase BlastCases[] = {
    {"a_flying_front_shell_blocks_the_right_button", Level1, {-40.0f, 0.0f}, {{Flying, 0, 0}, {Stuck, 0, 40}},
     true, false, false, false, {}, false, {Flying, Stuck}, {0, 1}, false, false, 0},
    {"pusher_at_109_9_is_thrown", Level1, {-109.9f, 0.0f}, OneStuck, true, false, false, false, {}, false,
     {Detonating}, {0}, true, false, 0},
    {"pusher_at_110_is_not_thrown", Level1, {-110.0f, 0.0f}, OneStuck, true, false, false, false, {}, false,
     {Detonating}, {0}, false, false, 0},
    {"a_pusher_jumping_that_step_is_not_thrown", Level1, {-50.0f, 0.0f}, OneStuck, true, false, true, false, {},
     false, {Detonating}, {0}, false, false, 0},
    {"a_dead_pusher_detonates_nothing", Level1, {-50.0f, 0.0f}, OneStuck, true, false, false, false, {}, false,
     {Stuck}, {0}, false, false, 0},
    {"box_at_115_is_not_thrown", Level1, Aside, OneStuck, true, false, false, true, {115.0f, 0.0f}, false,
     {Detonating}, {0}, false, false, 0},
    {"box_100_away_50_up_is_thrown", Level1, Aside, OneStuck, true, false, false, true, HundredAwayFiftyUp, false,
     {Detonating}, {0}, false, true, 0},
    {"box_100_away_50_up_is_not_thrown_in_level_9", Level9, Aside, OneStuck, true, false, false, true,
     HundredAwayFiftyUp, false, {Detonating}, {0}, false, false, 0},
    {"box_100_away_50_up_is_not_thrown_in_level_10", Level10, Aside, OneStuck, true, false, false, true,
     HundredAwayFiftyUp, false, {Detonating}, {0}, false, false, 0},
    {"box_39_up_is_thrown_in_level_9", Level9, Aside, OneStuck, true, false, false, true, {60.0f, 39.0f}, false,
     {Detonating}, {0}, false, true, 0},
    {"shells_30_apart_cancel", Level1, Aside, {{Stuck, 0, 0}, {Stuck, 30, 0}}, true, false, false, false, {}, false,
     {Detonating, Dissipating}, {0}, false, false, 0},
    {"shells_36_apart_stay", Level1, Aside, {{Stuck, 0, 0}, {Stuck, 36, 0}}, true, false, false, false, {}, false,
     {Detonating, Stuck}, {0, 1}, false, false, 0},
    {"a_flying_shell_nearby_is_not_cancelled", Level1, Aside, {{Stuck, 0, 0}, {Flying, 20, 0}}, true, false, false,
     false, {}, false, {Detonating, Flying}, {0, 1}, false, false, 0},
    {"middle_clears_the_stuck_run_up_to_the_first_flying_shell", Level1, Aside,
     {{Stuck, 0, 0}, {Stuck, 50, 0}, {Flying, 100, 0}, {Stuck, 150, 0}}, false, true, false, false, {}, false,
     {Dissipating, Dissipating, Flying, Stuck}, {2, 3}, false, false, 0},
    {"right_and_middle_in_one_step", Level1, {-50.0f, 0.0f},
     {{Stuck, 0, 0}, {Stuck, 0, 60}, {Flying, 0, 120}, {Stuck, 0, 180}}, true, true, false, false, {}, false,
     {Dissipating, Dissipating, Flying, Stuck}, {2, 3}, true, false, 0},
    {"a_juggle_in_intro_counts", Intro, Aside, OneStuck, true, false, false, true, {50.0f, 0.0f}, true,
     {Detonating}, {0}, false, true, 1},
    {"a_juggle_in_end_credits_counts", EndCredits, Aside, OneStuck, true, false, false, true, {50.0f, 0.0f}, true,
     {Detonating}, {0}, false, true, 1},
    {"no_juggle_text_no_count", Intro, Aside, OneStuck, true, false, false, true, {50.0f, 0.0f}, false,
     {Detonating}, {0}, false, true, 0},
    {"other_levels_count_no_juggle", Level1, Aside, OneStuck, true, false, false, true, {50.0f, 0.0f}, true,
     {Detonating}, {0}, false, true, 0},
};

// What the step left right after the shells' updates, before physics.
struct Snapshot {
  Math::Vector2D pusherVelocity;
  std::uint8_t thrownByBlast = 0;
  std::uint8_t inAir = 0;
  std::uint8_t boxBlasted = 0;
  Math::Vector2D boxVelocity;
  float boxSpin = 0.0f;
};

class BlastTest : public ShellTest, public ::testing::WithParamInterface<BlastCase> {};

TEST_P(BlastTest, OneStepOfClicks) {
  const BlastCase& c = GetParam();
  PusherScene::Options options;
  options.levelIndex = c.level;
  Play(options, [&c](MyLevelFactory& factory, std::uint32_t, int layer) {
    if (layer == 1 && c.box) AddHoldingBox(*factory.layer1, "box1", -300.0f, 0.0f);
    if (layer == 0 && c.juggleText) {
      auto* text = ENGINE_NEW Vantrel::Text();
      text->SetName("juggleText");
      factory.hudLayer->AddGameObject(text);
    }
  });
  game->juggleCounter = 0;
  Snapshot seen;
  bool watching = false;
  AddProbe([&] {
    if (!watching) return;
    seen.pusherVelocity = VelocityOf(*Pusher());
    seen.thrownByBlast = Pusher()->thrownByBlast;
    seen.inAir = Pusher()->inAir;
    seen.boxBlasted = Pusher()->boxBlasted;
    if (Box()) {
      seen.boxVelocity = VelocityOf(*Box());
      Box()->GetAngularVelocity(&seen.boxSpin);
    }
  });
  std::vector<BulletClass*> shells;
  for (const QueuedShell& s : c.shells) shells.push_back(Plant(0.0f, 0.0f, s.state));
  harness->RunPass();

  // Everything placed from where the pusher stands now.
  const Math::Point2D front = Pusher()->GetPosition() + c.anchor;
  for (std::size_t i = 0; i < shells.size(); ++i) {
    shells[i]->SetPosition(front.x + c.shells[i].dx, front.y + c.shells[i].dy);
  }
  if (Box()) Box()->SetPosition(front + c.boxOffset);
  if (std::string(c.name) == "a_dead_pusher_detonates_nothing") Pusher()->alive = 0;
  watching = true;
  if (c.right) harness->PressMouseButton(Mouse::RightButton);
  if (c.middle) harness->PressMouseButton(Mouse::MiddleButton);
  if (c.jump) harness->PressKey(Key::Letter('W'));
  harness->RunPass();
  watching = false;

  for (std::size_t i = 0; i < shells.size(); ++i) EXPECT_EQ(shells[i]->state, c.states[i]) << "shell " << i;
  std::vector<int> queued;
  for (const BulletClass* shell : Queue()) {
    for (std::size_t i = 0; i < shells.size(); ++i) {
      if (shells[i] == shell) queued.push_back(static_cast<int>(i));
    }
  }
  EXPECT_EQ(queued, c.queued);
  ExpectQueueLive();

  if (c.pusherThrown) {
    const Math::Vector2D away = Math::Normalized(Math::Vector2D(-c.anchor.x, -c.anchor.y));
    EXPECT_NEAR(seen.pusherVelocity.x, 44.0f * away.x, 1e-3f);
    EXPECT_NEAR(seen.pusherVelocity.y, 44.0f * away.y, 1e-3f);
    EXPECT_EQ(seen.thrownByBlast, 1);
    EXPECT_EQ(seen.inAir, 1);
  } else {
    EXPECT_EQ(seen.thrownByBlast, 0);
  }
  if (c.box) {
    EXPECT_EQ(seen.boxBlasted, c.boxThrown ? 1 : 0);
    if (c.boxThrown) {
      const Math::Vector2D away = Math::Normalized(c.boxOffset);
      EXPECT_NEAR(seen.boxVelocity.x, 30.0f * away.x, 1e-3f);
      EXPECT_NEAR(seen.boxVelocity.y, 30.0f * away.y, 1e-3f);
      EXPECT_NEAR(seen.boxSpin, Math::GetAngleDegrees(away), 1e-3f);
    } else {
      EXPECT_EQ(seen.boxVelocity, Math::Vector2D(0.0f, 0.0f));
    }
  }
  EXPECT_EQ(game->juggleCounter, c.juggleCounter);
  if (auto* text = Vantrel::FindObjectByName<Vantrel::Text>("juggleText"); text && c.juggleCounter > 0) {
    EXPECT_EQ(text->GetText(), Core::ToString(c.juggleCounter));
  }
  // A blast shakes the camera one way or the other and leaves its flash.
  const bool blasted = !c.states.empty() && c.right && c.states[0] != Flying && c.states[0] != Stuck;
  if (blasted) {
    EXPECT_GE(Pusher()->cameraShakeState, 1);
    EXPECT_LE(Pusher()->cameraShakeState, 2);
  }
  EXPECT_EQ(Vantrel::FindObjectByName<Vantrel::ParticleSystem>("forceField") != nullptr, blasted);
}

INSTANTIATE_TEST_SUITE_P(Table, BlastTest, ::testing::ValuesIn(BlastCases),
                         [](const ::testing::TestParamInfo<BlastCase>& info) { return std::string(info.param.name); });

// The chain platform and the hinge move only under the shell they carry,
// however far their centre; a hinge thrown from a shell on its right side
// shows its blur.
struct CarrierCase {
  const char* name;
  const char* carrier;
  float carrierX;
  float carrierDy;
  float half;
  float aimX;
  bool thrown;
  bool hingeBlur;
};

const CarrierCase CarrierCases[] = {
    {"a_platform_carrying_the_shell", "chainPlat", 250.0f, 0.0f, 120.0f, 250.0f, true, false},
    {"a_platform_beside_a_shell_on_the_wall", "chainPlat", 250.0f, 40.0f, 20.0f, ShellWallX, false, false},
    {"a_hinge_right_of_its_shell", "hinge", 180.0f, 0.0f, 20.0f, 180.0f, true, false},
    {"a_hinge_left_of_its_shell", "hinge", -180.0f, 0.0f, 20.0f, -180.0f, true, true},
};

class CarrierBlastTest : public ShellTest, public ::testing::WithParamInterface<CarrierCase> {};

TEST_P(CarrierBlastTest, ThrowsOnlyTheCarrierOfTheShell) {
  const CarrierCase& c = GetParam();
  const float lane = PusherScene::StandingY - 12.0f;
  Play({}, [&c, lane](MyLevelFactory& factory, std::uint32_t, int layer) {
    if (layer == 1) AddHoldingBox(*factory.layer1, c.carrier, c.carrierX, lane + c.carrierDy, c.half);
  });
  auto* carrier = Vantrel::FindObjectByName<Vantrel::Sprite>(c.carrier);
  BulletClass* shell = FireAt(c.aimX, lane);
  ASSERT_TRUE(UntilStuck(shell));
  EXPECT_EQ(shell->GetMountedOn() == carrier, c.thrown);
  carrier->SetVelocity(Math::Vector2D(0.0f, 0.0f));
  Math::Vector2D velocity;
  std::uint8_t chainBlasted = 0;
  bool watching = false;
  AddProbe([&] {
    if (!watching) return;
    velocity = VelocityOf(*carrier);
    chainBlasted = Pusher()->chainBlasted;
  });
  harness->RunPass();
  const Math::Vector2D away = Math::Normalized(Math::Vector2D(carrier->GetPositionX() - shell->GetPositionX(),
                                                              carrier->GetPositionY() - shell->GetPositionY()));
  watching = true;
  Click(Mouse::RightButton);
  ASSERT_EQ(shell->state, Detonating);
  if (c.thrown) {
    EXPECT_NEAR(velocity.x, 30.0f * away.x, 1e-3f);
    EXPECT_NEAR(velocity.y, 30.0f * away.y, 1e-3f);
  } else {
    EXPECT_EQ(velocity, Math::Vector2D(0.0f, 0.0f));
  }
  EXPECT_EQ(chainBlasted, c.thrown && std::string(c.carrier) == "chainPlat" ? 1 : 0);
  EXPECT_EQ(Vantrel::FindObjectByName<Vantrel::ParticleSystem>("hingeEff") != nullptr, c.hingeBlur);
  // The shell stays where it detonated while its carrier moves on.
  EXPECT_FALSE(shell->IsMounted());
}

INSTANTIATE_TEST_SUITE_P(Table, CarrierBlastTest, ::testing::ValuesIn(CarrierCases),
                         [](const ::testing::TestParamInfo<CarrierCase>& info) { return std::string(info.param.name); });

// A stuck shell shows its place in the detonation order, and moves up when
// the shells ahead of it leave.
TEST_F(ShellTest, StuckShellsShowTheirPlaceInTheQueue) {
  Play();
  std::vector<BulletClass*> shells;
  for (int i = 0; i < 5; ++i) shells.push_back(Plant(-300.0f + 50.0f * static_cast<float>(i), 200.0f));
  harness->RunPass();
  const std::int32_t animations[] = {1, 3, 4, 5, 6};
  const std::int32_t frames[] = {0, 1, 3, 2, 0};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(shells[i]->GetCurrentAnimationIndex(), animations[i]) << i;
    EXPECT_EQ(shells[i]->GetCurrentFrameIndex(), frames[i]) << i;
  }
  Click(Mouse::MiddleButton);
  harness->RunPass();
  // One middle click takes the whole stuck run.
  EXPECT_TRUE(Queue().empty());
  for (BulletClass* shell : shells) EXPECT_EQ(shell->GetCurrentAnimationIndex(), BulletClass::DissipateAnimation);

  std::vector<BulletClass*> more;
  for (int i = 0; i < 3; ++i) more.push_back(Plant(-300.0f + 50.0f * static_cast<float>(i), 100.0f));
  harness->RunPass();
  EXPECT_EQ(more[2]->GetCurrentAnimationIndex(), 4);
  Queue().erase(Queue().begin());
  harness->RunPass();
  EXPECT_EQ(more[1]->GetCurrentAnimationIndex(), 1);
  EXPECT_EQ(more[2]->GetCurrentAnimationIndex(), 3);
  EXPECT_EQ(more[2]->GetCurrentFrameIndex(), 1);
}

// A detonating shell stays at the front until DETONATE's frame 1, is gone
// at frame 4 and then clears the pusher's blast flags; a dissipating one
// goes at DISSIPATE's frame 6.
TEST_F(ShellTest, DetonationAndDissipationEndOnTheirFrames) {
  Play();
  BulletClass* detonating = Plant(Pusher()->GetPositionX() - 50.0f, Pusher()->GetPositionY());
  BulletClass* behind = Plant(-300.0f, 200.0f);
  harness->RunPass();
  Click(Mouse::RightButton);
  ASSERT_EQ(detonating->state, Detonating);
  EXPECT_FALSE(detonating->GetLoop());
  auto* flash = Vantrel::FindObjectByName<Vantrel::ParticleSystem>("forceField");
  ASSERT_NE(flash, nullptr);
  EXPECT_EQ(flash->GetPosition(), detonating->GetPosition());
  EXPECT_FLOAT_EQ(flash->GetLifeTime(), 2.0f);
  EXPECT_TRUE(flash->GetDestroyIfNotRecycling());
  EXPECT_EQ(flash->GetMountSupport(), nullptr);
  // A second right click while it is still the front detonates nothing more.
  Click(Mouse::RightButton);
  EXPECT_EQ(behind->state, Stuck);
  ASSERT_TRUE(Arm()->IsFrontShell(detonating));
  int steps = 2;
  while (Arm()->IsFrontShell(detonating) && steps < 60) {
    harness->RunPass();
    ++steps;
  }
  EXPECT_GE(detonating->GetCurrentFrameIndex(), 1);
  EXPECT_EQ(detonating->leaveQueuePending, 0);
  EXPECT_EQ(Queue().front(), behind);
  EXPECT_EQ(Pusher()->thrownByBlast, 1);
  while (!detonating->IsDestroyPending() && steps < 120) {
    harness->RunPass();
    ++steps;
  }
  EXPECT_EQ(detonating->GetCurrentFrameIndex(), BulletClass::DetonateEndFrame);
  EXPECT_EQ(Pusher()->thrownByBlast, 0);
  EXPECT_EQ(Pusher()->boxBlasted, 0);
  EXPECT_EQ(Pusher()->chainBlasted, 0);

  Click(Mouse::MiddleButton);
  EXPECT_EQ(behind->state, Dissipating);
  EXPECT_TRUE(Queue().empty());
  steps = 0;
  while (!behind->IsDestroyPending() && steps < 120) {
    harness->RunPass();
    ++steps;
  }
  EXPECT_EQ(behind->GetCurrentAnimationIndex(), BulletClass::DissipateAnimation);
  EXPECT_EQ(behind->GetCurrentFrameIndex(), BulletClass::DissipateEndFrame);
}

// ---- flight and sticking ----

// The play area's edges are inside; a fired shell past one dissipates
// silently, unseen, and leaves the queue at once.
TEST_F(ShellTest, AShellPastThePlayAreasEdgeDissipatesSilently) {
  struct Case {
    float x;
    float y;
    bool gone;
  };
  const Case cases[] = {
      {400.0f, 0.0f, false},  {400.1f, 0.0f, true},   {-400.0f, 0.0f, false}, {-400.1f, 0.0f, true},
      {0.0f, 300.0f, false},  {0.0f, 300.1f, true},   {0.0f, -350.0f, false}, {0.0f, -350.1f, true},
  };
  Play();
  // Held past their end, to see them gone.
  std::vector<Core::SmartPtr<BulletClass>> shells;
  for (const Case& c : cases) shells.emplace_back(Plant(c.x, c.y, Flying));
  harness->RunPass();
  for (std::size_t i = 0; i < shells.size(); ++i) {
    SCOPED_TRACE(testing::Message() << cases[i].x << ", " << cases[i].y);
    BulletClass& shell = *shells[i];
    EXPECT_EQ(shell.offScreen, cases[i].gone ? 1 : 0);
    EXPECT_EQ(Arm()->IndexOfShell(&shell) >= 0, !cases[i].gone);
    if (!cases[i].gone) continue;
    EXPECT_EQ(shell.state, Dissipating);
    EXPECT_EQ(shell.GetCurrentAnimationIndex(), BulletClass::DetonateAnimation);
    EXPECT_EQ(shell.GetOpacity(), 0.0f);
    EXPECT_EQ(shell.GetTrail(), nullptr);
  }
  EXPECT_EQ(Vantrel::FindObjectByName<Vantrel::ParticleSystem>("forceField"), nullptr);
  // The template is never fired: it stays wherever it is.
  Template()->SetPosition(500.0f, 0.0f);
  harness->RunPass();
  EXPECT_EQ(Template()->offScreen, 0);
  EXPECT_EQ(Template()->state, Flying);
  Steps(30);
  for (std::size_t i = 0; i < shells.size(); ++i) EXPECT_EQ(shells[i]->IsDestroyed(), cases[i].gone) << i;
  ExpectQueueLive();
}

// Shot at a box standing free: the shell backs 5 units along its flight,
// stands 3 out along the box's normal and rides it; the box carries it,
// below -350 too, until the box itself passes -350.
TEST_F(ShellTest, AShellRidesTheBoxItHitsAndGoesWhenTheBoxFallsOutOfThePlayArea) {
  Play({}, [](MyLevelFactory& factory, std::uint32_t, int layer) {
    if (layer == 1) AddHoldingBox(*factory.layer1, "box1", 150.0f, PusherScene::StandingY - 12.0f);
  });
  BulletClass* shell = FireAt(150.0f, PusherScene::StandingY - 12.0f);
  ASSERT_NE(shell, nullptr);
  const Math::Point2D beforeStick = ContactBeforeSticking(shell);
  ASSERT_EQ(shell->state, Stuck);
  EXPECT_EQ(shell->GetMountedOn(), Box());
  EXPECT_EQ(shell->GetMountSupport(), Box());
  EXPECT_NEAR(shell->GetPositionX() - beforeStick.x, -8.0f, 0.05f);
  EXPECT_NEAR(shell->GetRotationAngle(), 180.0f, 0.5f);
  EXPECT_NEAR(shell->direction.Length(), 1.0f, 1e-5f);
  EXPECT_EQ(shell->GetTrail(), nullptr);

  Box()->SetPosition(Box()->GetPositionX(), -349.9f);
  Box()->SetVelocity(Math::Vector2D(0.0f, 0.0f));
  shell->SetPositionY(-360.0f);
  harness->RunPass();
  EXPECT_EQ(shell->offScreen, 0);
  EXPECT_EQ(shell->state, Stuck);
  EXPECT_EQ(Arm()->IndexOfShell(shell), 0);
  Box()->SetPosition(Box()->GetPositionX(), -350.1f);
  harness->RunPass();
  EXPECT_EQ(shell->offScreen, 1);
  EXPECT_EQ(shell->state, Dissipating);
  EXPECT_EQ(Arm()->IndexOfShell(shell), -1);
}

// A shell that touches "box1" and "pillar" together rides the box, the
// first of the list; one that meets a wall and a box in one step sticks to
// both in turn and ends with the box's pose, riding it.
TEST_F(ShellTest, StickingChoosesTheFirstListedCarrierAndCanStickTwiceInOneStep) {
  struct Case {
    const char* name;
    float boxX;
    bool pillar;
    float xChange;
  };
  const Case cases[] = {
      {"box and pillar together", 150.0f, true, -8.0f},
      // The box's left side lies on the wall: 5 out from the wall, 5 back, 3 out.
      {"box against the wall", ShellWallX + 20.0f, false, -13.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Play({}, [&c](MyLevelFactory& factory, std::uint32_t, int layer) {
      if (layer != 1) return;
      AddHoldingBox(*factory.layer1, "box1", c.boxX, PusherScene::StandingY - 12.0f);
      if (c.pillar) AddHoldingBox<PillarClass>(*factory.layer1, "pillar", c.boxX, PusherScene::StandingY - 12.0f);
    });
    BulletClass* shell = FireAt(c.boxX, PusherScene::StandingY - 12.0f);
    ASSERT_NE(shell, nullptr);
    const Math::Point2D beforeStick = ContactBeforeSticking(shell);
    ASSERT_EQ(shell->state, Stuck);
    EXPECT_EQ(shell->GetMountedOn(), Box());
    EXPECT_NEAR(shell->GetPositionX() - beforeStick.x, c.xChange, 0.05f);
    EXPECT_NEAR(shell->GetRotationAngle(), 180.0f, 0.5f);
  }
}

// A segment of user id 2 or more does not hold a shell.
TEST_F(ShellTest, AStaticSegmentOfUserId2DoesNotHoldAShell) {
  Play({}, [](MyLevelFactory& factory, std::uint32_t, int layer) {
    if (layer != 1) return;
    factory.layer1->AddCollisionData(Math::Point2D(150.0f, PusherScene::FloorY), Math::Point2D(150.0f, 400.0f), 0, 2);
  });
  BulletClass* shell = FireAt(250.0f, PusherScene::StandingY - 12.0f);
  ASSERT_NE(shell, nullptr);
  bool touched = false;
  for (int step = 0; step < 12 && !touched; ++step) {
    harness->RunPass();
    touched = shell->GetCollisionResults().IsCollidedWithLineSegment(2);
  }
  ASSERT_TRUE(touched);
  harness->RunPass();
  EXPECT_EQ(shell->state, Flying);
}

// While the game is paused a flying shell stands still with its animation
// stopped; it flies on from there.
TEST_F(ShellTest, PauseFreezesAFlyingShellWhereItIs) {
  Play();
  BulletClass* shell = FireAt(0.0f, 250.0f);
  ASSERT_NE(shell, nullptr);
  Steps(3);
  const Math::Point2D held = shell->GetPosition();
  game->paused = 1;
  Steps(10);
  EXPECT_EQ(shell->GetPosition(), held);
  EXPECT_TRUE(shell->IsPaused());
  EXPECT_EQ(shell->state, Flying);
  game->paused = 0;
  harness->RunPass();
  EXPECT_NEAR(shell->GetPosition().DistanceTo(held), 20.0f, 1e-3f);
  EXPECT_FALSE(shell->IsPaused());
}

void AddNumberText(MyLevelFactory& factory, std::uint32_t, int layer) {
  if (layer != 1) return;
  auto* text = ENGINE_NEW Vantrel::Text();
  text->SetName("orbNum_txt");
  factory.layer1->AddGameObject(text);
}

// The number of the shell's place drifts out of the wall and fades in,
// then fades out where it stopped.
TEST_F(ShellTest, TheNumberTextShowsTheShellsPlaceAndFadesInAndOut) {
  Play({}, AddNumberText);
  Plant(-300.0f, 200.0f);
  BulletClass* shell = FireAt(ShellWallX, PusherScene::StandingY - 12.0f);
  ASSERT_TRUE(UntilStuck(shell));
  auto* text = Vantrel::FindObjectByName<Vantrel::Text>("orbNum_txt");
  EXPECT_EQ(text->GetText(), "2");
  EXPECT_NEAR(text->GetPositionX(), shell->GetPositionX() - 2.0f, 1e-3f);
  EXPECT_NEAR(text->GetPositionY(), shell->GetPositionY() - 5.0f, 1e-3f);
  EXPECT_NEAR(text->GetOpacity(), 0.1f, 1e-6f);
  // Ten steps of 0.1 (give or take the last bit) to full opacity, drifting 2 a step.
  int fadeIn = 1;
  while (shell->textState == 1 && fadeIn < 20) {
    harness->RunPass();
    ++fadeIn;
  }
  EXPECT_NEAR(fadeIn, 10, 1);
  EXPECT_GE(text->GetOpacity(), 1.0f);
  EXPECT_NEAR(text->GetPositionX(), shell->GetPositionX() - 2.0f * static_cast<float>(fadeIn), 1e-3f);
  const Math::Point2D stopped = text->GetPosition();
  int fadeOut = 0;
  while (shell->textState == 2 && fadeOut < 20) {
    harness->RunPass();
    ++fadeOut;
  }
  EXPECT_NEAR(fadeOut, 10, 1);
  EXPECT_EQ(shell->textState, 0);
  EXPECT_LE(text->GetOpacity(), 0.0f);
  EXPECT_EQ(text->GetPosition(), stopped);
}

// At 1/60 s a step the number's fade is over well before a detonation ends,
// but a replay recorded with long frame times plays its steps with those
// and ends a detonation within the fade. A shell that goes with its fade
// unfinished takes its number down, unless a shell still in the queue is
// fading the text: then the number stays for that shell. The fade is set
// running here in the detonation's last picture, as such a replay leaves it.
TEST_F(ShellTest, AShellGoneBeforeItsNumberFadedTakesTheNumberDown) {
  Play({}, AddNumberText);
  auto* text = Vantrel::FindObjectByName<Vantrel::Text>("orbNum_txt");
  ASSERT_NE(text, nullptr);
  // `alsoFading`, where given, has its fade running alongside.
  const auto goneMidFade = [this, text](BulletClass* shell, BulletClass* alsoFading) {
    for (int step = 0; step < 60 && shell->GetCurrentFrameIndex() < BulletClass::DetonateEndFrame - 1; ++step) {
      harness->RunPass();
    }
    shell->textState = 1;
    if (alsoFading) alsoFading->textState = 1;
    text->SetOpacity(0.5f);
    for (int step = 0; step < 60 && !shell->IsDestroyPending(); ++step) harness->RunPass();
    return shell->IsDestroyPending();
  };

  BulletClass* alone = FireAt(ShellWallX, PusherScene::StandingY - 12.0f);
  ASSERT_NE(alone, nullptr);
  ASSERT_TRUE(UntilStuck(alone));
  Click(Mouse::RightButton);
  ASSERT_EQ(alone->state, Detonating);
  ASSERT_TRUE(goneMidFade(alone, nullptr));
  EXPECT_LE(text->GetOpacity(), 0.0f);

  // Two shots two steps apart (the button is seen up between them): the
  // second's number is fading when the first goes.
  BulletClass* first = FireAt(ShellWallX, PusherScene::StandingY - 12.0f);
  harness->RunPass();
  BulletClass* second = FireAt(ShellWallX, PusherScene::StandingY + 48.0f);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(UntilStuck(first));
  ASSERT_TRUE(UntilStuck(second));
  Click(Mouse::RightButton);
  ASSERT_EQ(first->state, Detonating);
  ASSERT_TRUE(goneMidFade(first, second));
  EXPECT_NE(second->textState, 0);
  EXPECT_EQ(text->GetText(), "2");
  EXPECT_GT(text->GetOpacity(), 0.0f);
}

// ---- the shell's references and the queue ----

// The chunks behind every object a shell run makes.
std::vector<int> ShellChunks() {
  return {Core::MemoryPool::GetChunkCount(sizeof(BulletClass)),
          Core::MemoryPool::GetChunkCount(sizeof(Vantrel::ParticleSystem)),
          Core::MemoryPool::GetChunkCount(sizeof(Vantrel::Sprite))};
}

class ShellLifetimeTest : public ShellTest {
 public:
  // A shell paused in flight for 6 s, longer than its trail's 5 s: the trail
  // leaves the world, and the shell, sticking later, finds it gone.
  void PausedPastItsTrail() {
    // Held past its end, to see it gone.
    const Core::SmartPtr<BulletClass> shell(FireAt(ShellWallX, PusherScene::StandingY - 12.0f));
    ASSERT_NE(shell, nullptr);
    Steps(2);
    Vantrel::ParticleSystem* trail = shell->GetTrail();
    ASSERT_NE(trail, nullptr);
    game->paused = 1;
    // Six seconds of steps, and one more in which the trail leaves.
    Steps(6 * 60 + 1);
    EXPECT_EQ(shell->GetTrail(), nullptr);
    game->paused = 0;
    ASSERT_TRUE(UntilStuck(shell.Get()));
    EXPECT_EQ(shell->GetTrail(), nullptr);
    ExpectQueueLive();
    // DISSIPATE reaches its frame 6 after 36 steps; the shell is gone two later.
    Click(Mouse::MiddleButton);
    Steps(45);
    EXPECT_TRUE(shell->IsDestroyed());
    EXPECT_EQ(Arm()->IndexOfShell(shell.Get()), -1);
  }

  // The front shell jumps from DETONATE's frame 0 past frame 4 in one step,
  // before it left the queue at frame 1.
  void DetonationPastItsQueueFrame() {
    BulletClass* front = Plant(-300.0f, 200.0f);
    BulletClass* behind = Plant(-200.0f, 200.0f);
    harness->RunPass();
    Click(Mouse::RightButton);
    ASSERT_EQ(front->state, Detonating);
    ASSERT_EQ(front->GetCurrentFrameIndex(), 0);
    front->SetCurrentFrameIndex(5, false);
    harness->RunPass();
    EXPECT_EQ(Arm()->IndexOfShell(front), -1);
    EXPECT_TRUE(front->IsDestroyPending());
    ExpectQueueLive();
    harness->RunPass();
    Click(Mouse::MiddleButton);
    EXPECT_EQ(behind->state, Dissipating);
    Steps(45);
    EXPECT_TRUE(Queue().empty());
  }

  // Stuck shells taken out of the world from outside, by Destroy and by the
  // layer, and the box a shell rides destroyed under it.
  void DestroyedFromOutside() {
    Vantrel::Sprite* box = AddHoldingBox(Layer(1), "box1", 150.0f, PusherScene::StandingY - 12.0f);
    harness->RunPass();
    BulletClass* riding = FireAt(150.0f, PusherScene::StandingY - 12.0f);
    ASSERT_TRUE(UntilStuck(riding));
    ASSERT_EQ(riding->GetMountedOn(), box);
    BulletClass* a = Plant(-300.0f, 200.0f);
    BulletClass* b = Plant(-250.0f, 200.0f);
    harness->RunPass();
    a->Destroy();
    EXPECT_EQ(Arm()->IndexOfShell(a), -1);
    ExpectQueueLive();
    Layer(1).RemoveGameObject(b);
    box->Destroy();
    harness->RunPass();
    EXPECT_EQ(Arm()->IndexOfShell(b), -1);
    EXPECT_EQ(riding->GetMountedOn(), nullptr);
    EXPECT_FALSE(riding->IsMounted());
    ExpectQueueLive();
    ASSERT_EQ(Queue().size(), 1u);
    Click(Mouse::RightButton);
    EXPECT_EQ(riding->state, Detonating);
    Steps(45);
    EXPECT_TRUE(Queue().empty());
  }
};

TEST_F(ShellLifetimeTest, APausedShellOutlivesItsTrail) {
  Play();
  PausedPastItsTrail();
}

TEST_F(ShellLifetimeTest, ADetonationThatSkipsItsQueueFrameStillLeavesTheQueue) {
  Play();
  DetonationPastItsQueueFrame();
}

TEST_F(ShellLifetimeTest, ShellsAndCarriersDestroyedFromOutsideLeaveNothingBehind) {
  Play();
  DestroyedFromOutside();
}

// A level change with shells flying, stuck and detonating takes them all
// with the level, the queue's arm included.
TEST_F(ShellLifetimeTest, ARestartTakesEveryShellWithTheLevel) {
  Play();
  FireAt(ShellWallX, PusherScene::StandingY - 12.0f);
  Plant(-300.0f, 200.0f);
  Plant(-200.0f, 200.0f);
  harness->RunPass();
  Click(Mouse::RightButton);
  game->RestartLevel();
  Steps(3);
  ASSERT_NE(Arm(), nullptr);
  EXPECT_TRUE(Queue().empty());
  EXPECT_EQ(Template()->state, Flying);
  FireAt(ShellWallX, PusherScene::StandingY - 12.0f);
  EXPECT_EQ(Queue().size(), 1u);
}

// The three classes keep the sprite's record and their own fields, and come back by name.
TEST_F(ShellTest, ArmShellAndTrackerRecordsReadBackByClassName) {
  Play();
  const Core::SmartPtr<BulletClass> shell(BulletClass::BulletClassFromAnimations(PusherScene::ShellAnimations()));
  shell->state = Stuck;
  const Core::SmartPtr<TrackerClass> tracker(TrackerClass::TrackerClassFromAnimations(PusherScene::ShellAnimations()));
  tracker->armPosition = Math::Point2D(3.0f, 4.0f);
  const Core::SmartPtr<ArmClass> arm(ArmClass::ArmClassFromAnimations(PusherScene::ShellAnimations()));
  arm->reloadCounter = 7;
  Vantrel::GameObject* const objects[] = {shell.Get(), tracker.Get(), arm.Get()};
  for (Vantrel::GameObject* object : objects) {
    SCOPED_TRACE(object->GetClassName());
    Core::MemoryFile first;
    first.WriteObject(object);
    Core::MemoryFile reader(first.GetBuffer().GetData(), first.GetBuffer().GetSize());
    const Core::SmartPtr<Core::Object> read(reader.ReadObject());
    ASSERT_TRUE(read);
    EXPECT_STREQ(read->GetClassName(), object->GetClassName());
    Core::MemoryFile second;
    second.WriteObject(read.Get());
    EXPECT_EQ(second.GetBuffer().bytes, first.GetBuffer().bytes);
  }
  // Each record is the sprite's and then the own fields, which come back.
  Core::MemoryFile sprite;
  shell->Vantrel::Sprite::Save(sprite);
  Core::MemoryFile whole;
  shell->Save(whole);
  const std::vector<std::uint8_t>& head = sprite.GetBuffer().bytes;
  ASSERT_GT(whole.GetBuffer().bytes.size(), head.size());
  EXPECT_TRUE(std::equal(head.begin(), head.end(), whole.GetBuffer().bytes.begin()));
  const auto reread = [](Vantrel::GameObject* object) {
    Core::MemoryFile first;
    first.WriteObject(object);
    Core::MemoryFile reader(first.GetBuffer().GetData(), first.GetBuffer().GetSize());
    return Core::SmartPtr<Core::Object>(reader.ReadObject());
  };
  const Core::SmartPtr<Core::Object> shellBack = reread(shell.Get());
  EXPECT_EQ(dynamic_cast<BulletClass&>(*shellBack).state, Stuck);
  const Core::SmartPtr<Core::Object> trackerBack = reread(tracker.Get());
  EXPECT_EQ(dynamic_cast<TrackerClass&>(*trackerBack).armPosition.y, 4.0f);
  const Core::SmartPtr<Core::Object> armBack = reread(arm.Get());
  EXPECT_EQ(dynamic_cast<ArmClass&>(*armBack).reloadCounter, 7);
}

// Run over and over, none of the three leaves an object behind: a block
// lost per run would need new chunks long before the runs end.
TEST_F(ShellLifetimeTest, RepeatedRunsKeepThePoolsChunkCounts) {
  Play();
  // The pools grow to what one run of each needs first.
  PausedPastItsTrail();
  DetonationPastItsQueueFrame();
  DestroyedFromOutside();
  const std::vector<int> chunks = ShellChunks();
  for (int run = 0; run < 100; ++run) {
    PausedPastItsTrail();
    DetonationPastItsQueueFrame();
    DestroyedFromOutside();
    if (HasFatalFailure() || HasNonfatalFailure()) return;
  }
  EXPECT_EQ(ShellChunks(), chunks);
}

}  // namespace
}  // namespace MyGameTest
