#include "MyGame_PusherClass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CollisionLayerTestSupport.h"
#include "Core_File.h"
#include "Input_KeyTable.h"
#include "Math_Vector2D.h"
#include "MyGameTestSupport.h"
#include "MyGame_ArmClass.h"
#include "MyGame_ParticleTextures.h"
#include "PusherScene.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_Layer.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_StateMachine.h"
#include "Vantrel_StaticCollisionFile.h"

namespace MyGameTest {
namespace {

namespace Key = Input::KeyCode;

constexpr int A = Key::Letter('A');
constexpr int D = Key::Letter('D');
constexpr int W = Key::Letter('W');
constexpr std::int32_t InTheAir = 0;
constexpr std::int32_t OnTheGround = 1;

class PusherTest : public MyGameTestBase {
 protected:
  // The game in "Level_1" with the pusher standing still on the floor; the
  // next pass runs a whole step.
  void Play(PusherScene::Options options = {}) {
    Boot([options](MyLevelFactory& factory, std::uint32_t index, int layer) {
      LoadScreenEverywhere(factory, index, layer);
      PusherScene::AddContent(factory, index, layer, options);
    });
    GoTo(PusherScene::LevelName);
    ASSERT_NE(Pusher(), nullptr);
  }

  PusherClass* Pusher() const { return Vantrel::FindObjectByName<PusherClass>("pusher"); }
  PusherClass& P() const { return *Pusher(); }
  std::int32_t State() const { return P().GetPlatformSM()->currentState; }
  Math::Vector2D Velocity() const {
    Math::Vector2D v(0.0f, 0.0f);
    P().GetVelocity(&v);
    return v;
  }
  // `count` passes of 1/60 s, one step each.
  void Steps(int count) { harness->RunPasses(count); }
  // Holds the pusher `height` above where it stood, at rest, for the next
  // step's collision stage: the floor is out of reach, nothing else moves.
  void Lift(float height) {
    P().SetOldPosition(Math::Point2D(P().GetPositionX(), PusherScene::StandingY + height));
    P().SetVelocity(Math::Vector2D(0.0f, 0.0f));
  }
  // Puts a lifted pusher back just above the floor, falling onto it in the
  // next step's collision stage.
  void PutBack() {
    P().SetOldPosition(Math::Point2D(P().GetPositionX(), PusherScene::StandingY + 1.0f));
    P().SetVelocity(Math::Vector2D(0.0f, -6.0f));
  }
};

// ---- start ----

TEST_F(PusherTest, StartsStandingWithItsHeadAndArmMountedAndTheTableValues) {
  Play();
  PusherClass& pusher = P();
  EXPECT_EQ(State(), OnTheGround);
  EXPECT_EQ(pusher.GetPlatformSM()->name, "PlatformSM");
  EXPECT_EQ(pusher.GetPlatformSM()->GetOwner(), &pusher);
  EXPECT_EQ(Vantrel::FindObjectByName<Vantrel::Sprite>("head")->GetMountSupport(), &pusher);
  EXPECT_EQ(Vantrel::FindObjectByName<ArmClass>("arm")->GetMountSupport(), &pusher);
  ASSERT_EQ(pusher.GetMountsCount(), 2);
  EXPECT_EQ(pusher.GetMount(0)->GetNameRef(), "head");
  EXPECT_EQ(pusher.GetMount(1)->GetNameRef(), "arm");
  EXPECT_EQ(pusher.walkForce, 400);
  EXPECT_EQ(pusher.jumpForce, 1750);
  EXPECT_EQ(pusher.maxJumps, 1);
  EXPECT_EQ(pusher.gravityForce, 100);
  EXPECT_EQ(pusher.skyRising, 1);
  EXPECT_EQ(pusher.boxLandingSound, 1);
  EXPECT_FLOAT_EQ(pusher.riseThreshold, 0.7f);
  EXPECT_EQ(pusher.alive, 1);
  EXPECT_TRUE(harness->GetReports().empty()) << harness->GetReports().front();
}

// A level that lacks the head or the arm goes on without it.
TEST_F(PusherTest, AMissingHeadOrArmIsSkipped) {
  PusherScene::Options alone;
  alone.companions = false;
  Play(alone);
  ASSERT_NE(Pusher(), nullptr);
  EXPECT_EQ(P().GetMountsCount(), 0);
  Steps(3);
  EXPECT_EQ(State(), OnTheGround);
}

// ---- walking and standing ----

// A resting body meets the floor every other step, so it hops by less than
// one unit a second and never leaves the ground.
TEST_F(PusherTest, AtRestItStaysOnTheGroundAndStill) {
  Play();
  for (int step = 0; step < 120; ++step) {
    harness->RunPass();
    ASSERT_EQ(State(), OnTheGround) << step;
    ASSERT_LT(Velocity().Length(), 1.0f) << step;
  }
  EXPECT_NEAR(P().GetPositionY(), PusherScene::StandingY, 1.0f);
  EXPECT_EQ(P().inAir, 0);
}

TEST_F(PusherTest, HoldingDWalksAtTheDampedTopSpeed) {
  Play();
  harness->PressKey(D);
  Steps(40);
  // 400 a step, the speed divided by 1.41 twice a step: 13.41 physics
  // units a second, 201.2 world units.
  EXPECT_NEAR(Velocity().x, 13.41f, 13.41f * 0.02f);
  EXPECT_EQ(State(), OnTheGround);
  EXPECT_EQ(P().moving, 1);
  EXPECT_EQ(P().facingLeft, 0);
  const float before = P().GetPositionX();
  harness->RunPass();
  EXPECT_NEAR(P().GetPositionX() - before, 3.35f, 3.35f * 0.02f);
}

TEST_F(PusherTest, AWalkingKeyDrivesByWalkForceOnTheGroundAndTwoThirdsTruncatedInTheAir) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    bool inAir;
    std::int32_t driveX;
    std::uint8_t facingLeft;
  };
  const Case cases[] = {
      {"A on the ground", {A}, false, -400, 1},  {"D on the ground", {D}, false, 400, 0},
      {"A in the air", {A}, true, -266, 1},      {"D in the air", {D}, true, 266, 0},
      {"A and D on the ground", {A, D}, false, 0, 0}, {"A and D in the air", {A, D}, true, 0, 0},
  };
  Play();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness->ReleaseAllKeys();
    for (const int key : c.keys) harness->PressKey(key);
    // The handler alone, as the update calls it, after a step with the keys cleared.
    harness->RunPass();
    P().inAir = c.inAir ? 1 : 0;
    P().driveX = 0;
    P().moving = 0;
    P().HandleInput();
    EXPECT_EQ(P().driveX, c.driveX);
    EXPECT_EQ(P().moving, 1);
    EXPECT_EQ(P().facingLeft, c.facingLeft);
  }
}

// ---- the machine's transitions ----

// Each case starts from the pusher standing still; `lifted` lists the steps
// (counted from 1) in whose collision stage the pusher is held above the
// floor, `jumpAt` the step in which W goes down (0: none).
struct TransitionCase {
  const char* name;
  std::vector<int> lifted;
  int jumpAt;
  bool thrownByBlast;
  int steps;
  std::int32_t state;
};

const TransitionCase TransitionCases[] = {
    {"standing", {}, 0, false, 5, OnTheGround},
    {"one step without ground", {1}, 0, false, 4, OnTheGround},
    {"two steps without ground", {1, 2}, 0, false, 4, OnTheGround},
    {"three steps without ground", {1, 2, 3}, 0, false, 4, InTheAir},
    {"jump", {}, 1, false, 1, InTheAir},
    {"jump refused while thrown by a blast", {}, 1, true, 1, OnTheGround},
};

class PusherTransitionTest : public PusherTest, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(PusherTransitionTest, EndsInItsState) {
  const TransitionCase& c = GetParam();
  Play();
  Steps(5);
  P().thrownByBlast = c.thrownByBlast ? 1 : 0;
  for (int step = 1; step <= c.steps; ++step) {
    // A lift made before a pass is what its step's collision stage sees;
    // the step after reads it.
    bool lifted = false;
    for (const int f : c.lifted) lifted = lifted || f == step;
    if (lifted) {
      Lift(30.0f);
    } else if (P().GetPositionY() > PusherScene::StandingY + 10.0f) {
      PutBack();
    }
    if (step == c.jumpAt) harness->PressKey(W);
    harness->RunPass();
    harness->ReleaseKey(W);
  }
  // The last lift is read by one more update.
  if (!c.lifted.empty() && c.lifted.back() == c.steps) harness->RunPass();
  EXPECT_EQ(State(), c.state);
  EXPECT_EQ(P().inAir, c.state == InTheAir ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, PusherTransitionTest, ::testing::ValuesIn(TransitionCases),
                         [](const ::testing::TestParamInfo<TransitionCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

// The machine starts on the ground whatever: a pusher that begins in the
// air stands for its first updates and falls once the ground has been
// missing for 0.05 s, then lands dead.
TEST_F(PusherTest, APusherStartingInTheAirFirstStandsThenFallsAndLands) {
  PusherScene::Options high;
  high.pusherY = PusherScene::StandingY + 100.0f;
  Play(high);
  EXPECT_EQ(State(), OnTheGround);
  int update = 0;
  while (State() == OnTheGround && update < 10) {
    harness->RunPass();
    ++update;
  }
  EXPECT_EQ(update, 3);
  EXPECT_EQ(P().inAir, 1);
  while (State() == InTheAir && update < 200) {
    harness->RunPass();
    ++update;
  }
  EXPECT_EQ(State(), OnTheGround);
  EXPECT_NEAR(P().GetPositionY(), PusherScene::StandingY, 5.0f);
  EXPECT_EQ(Velocity().y, 0.0f);
}

// The jump: one W press takes off at once with (1750 - 100) / 60 = 27.5
// physics units a second, rises about 60.2 units and lands dead.
TEST_F(PusherTest, AJumpPeaksAboutSixtyUnitsUpAndLandsDead) {
  Play();
  Steps(3);
  const float standingY = P().GetPositionY();
  harness->PressKey(W);
  harness->RunPass();
  harness->ReleaseKey(W);
  EXPECT_EQ(State(), InTheAir);
  EXPECT_EQ(P().jumpCount, 1);
  EXPECT_NEAR(Velocity().y, 27.5f, 0.01f);

  float apex = P().GetPositionY();
  int apexUpdate = 1;
  int update = 1;
  while (State() == InTheAir && update < 200) {
    harness->RunPass();
    ++update;
    if (P().GetPositionY() > apex) {
      apex = P().GetPositionY();
      apexUpdate = update;
    }
  }
  RecordProperty("apex", std::to_string(apex - standingY));
  RecordProperty("apexUpdate", apexUpdate);
  EXPECT_NEAR(apex - standingY, 60.2f, 1.0f);
  EXPECT_EQ(apexUpdate, 17);
  ASSERT_EQ(State(), OnTheGround);
  EXPECT_GT(update, 20);
  EXPECT_EQ(Velocity().x, 0.0f);
  EXPECT_EQ(Velocity().y, 0.0f);
  EXPECT_EQ(P().jumpCount, 0);
  EXPECT_EQ(P().inAir, 0);
}

TEST_F(PusherTest, WInTheAirDoesNotJumpAgain) {
  Play();
  Tap(W);
  ASSERT_EQ(State(), InTheAir);
  harness->PressKey(W);
  harness->RunPass();
  EXPECT_EQ(P().jumpCount, 1);
  EXPECT_EQ(P().driveY, 0);
  EXPECT_EQ(P().jumpRequested, 0);
}

// The pusher's own id-3 segment against a shape of id 1 counts as ground,
// with no floor in reach: held above the floor, the pusher is carried up
// each step so that segment (8 above its origin, x from -8 to 10) meets
// the underside (id 1) of a crate.
TEST_F(PusherTest, ItsOwnSegmentOfId3OnAnId1ShapeKeepsItOnTheGround) {
  static const std::unique_ptr<Collision2D::CollisionActor> crateActor =
      CollisionTest::MakeActor(CollisionTest::SolidBoxFrame(20.0f));
  const float x = 100.0f;
  const float y = PusherScene::StandingY + 40.0f;
  Boot([&](MyLevelFactory& factory, std::uint32_t index, int layer) {
    LoadScreenEverywhere(factory, index, layer);
    PusherScene::AddContent(factory, index, layer);
    if (index != PusherScene::LevelIndex || layer != 1) return;
    auto* crate = AddSprite(*factory.layer1, "crate", true);
    crate->SetPosition(x, y + 8.0f + 20.0f + 0.5f);
    crate->AddCollision(CollisionTest::NewBox(*crateActor), factory.layer1->GetCollisionLayerIndex());
  });
  GoTo(PusherScene::LevelName);
  Steps(3);
  int touching = 0;
  for (int step = 0; step < 12; ++step) {
    P().SetOldPosition(Math::Point2D(x, y));
    P().SetVelocity(Math::Vector2D(0.0f, 6.0f));
    harness->RunPass();
    const Vantrel::CollisionResults results = P().GetCollisionResults();
    touching += results.IsMyLineSegmentCollidedWith(3, 1) ? 1 : 0;
    ASSERT_FALSE(results.IsCollidedWithLineSegment(0)) << step;
    ASSERT_FALSE(results.IsCollidedWithSpriteLineSegment(0)) << step;
    ASSERT_EQ(State(), OnTheGround) << step;
  }
  // Resting against it, the contact comes every other step or so.
  EXPECT_GE(touching, 4);
  // Without the crate the same hold loses the ground.
  Vantrel::FindObjectByName<Vantrel::Sprite>("crate")->Destroy();
  for (int step = 0; step < 5; ++step) {
    P().SetOldPosition(Math::Point2D(x, y));
    P().SetVelocity(Math::Vector2D(0.0f, 6.0f));
    harness->RunPass();
  }
  EXPECT_EQ(State(), InTheAir);
}

// ---- paused ----

TEST_F(PusherTest, PausedItHoldsStillAndResumesFromRest) {
  Play();
  harness->PressKey(D);
  Steps(10);
  ASSERT_GT(Velocity().x, 1.0f);
  game->paused = 1;
  harness->RunPass();
  EXPECT_EQ(Velocity().x, 0.0f);
  EXPECT_EQ(Velocity().y, 0.0f);
  EXPECT_TRUE(P().IsPaused());
  const Math::Point2D held = P().GetPosition();
  Steps(5);
  EXPECT_EQ(P().GetPosition().x, held.x);
  game->paused = 0;
  harness->ReleaseKey(D);
  harness->RunPass();
  EXPECT_FALSE(P().IsPaused());
}

// ---- records and clones ----

// Saved with its layer, as a saved level holds it: the head and arm are
// mounts, which a record read alone would release with the record.
TEST_F(PusherTest, APusherSavedInTheAirReloadsToTheSameBytesAndResumesThere) {
  Play();
  Tap(W);
  ASSERT_EQ(State(), InTheAir);
  Core::MemoryFile first;
  first.WriteObject(P().GetLayer());
  Core::MemoryFile reader(first.GetBuffer().GetData(), first.GetBuffer().GetSize());
  const Core::SmartPtr<Vantrel::Layer> layer(dynamic_cast<Vantrel::Layer*>(reader.ReadObject()));
  ASSERT_FALSE(reader.HasFailed());
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(reader.GetRemaining(), 0);
  Core::MemoryFile second;
  second.WriteObject(layer.Get());
  EXPECT_EQ(second.GetBuffer().bytes, first.GetBuffer().bytes);
  PusherClass* loaded = layer->FindObjectByName<PusherClass>(P().GetName());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetMountsCount(), P().GetMountsCount());

  Vantrel::StateMachine<PusherClass>& machine = *loaded->GetPlatformSM();
  EXPECT_EQ(machine.GetOwner(), loaded);
  EXPECT_EQ(machine.currentState, InTheAir);
  EXPECT_EQ(machine.firstUpdate, 0);
  // Its own fields too: the jump it is in, not a fresh pusher's.
  EXPECT_EQ(loaded->jumpCount, P().jumpCount);
  EXPECT_EQ(loaded->inAir, P().inAir);
  EXPECT_EQ(loaded->groundY, P().groundY);
  // It goes on in the air: no fresh start on the ground.
  machine.Update(1.0f / 60.0f);
  EXPECT_EQ(machine.currentState, InTheAir);
}

// The record is the sprite's, then the machine's (two states and the
// machine's own fields), then the pusher's own fields.
TEST_F(PusherTest, TheRecordIsTheSpritesThenTheMachinesThenThePushersFields) {
  Play();
  Core::MemoryFile sprite;
  P().Vantrel::Sprite::Save(sprite);
  Core::MemoryFile whole;
  P().Save(whole);
  const std::vector<std::uint8_t>& bytes = whole.GetBuffer().bytes;
  const std::vector<std::uint8_t>& head = sprite.GetBuffer().bytes;
  ASSERT_GT(bytes.size(), head.size());
  EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
  Core::MemoryFile machine;
  P().GetPlatformSM()->Save(machine);
  const std::vector<std::uint8_t>& machineBytes = machine.GetBuffer().bytes;
  ASSERT_GT(bytes.size(), head.size() + machineBytes.size());
  EXPECT_TRUE(
      std::equal(machineBytes.begin(), machineBytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(head.size())));
}

TEST_F(PusherTest, ACloneHasItsOwnMachineAndStartsWithADefaultPushersFields) {
  Play();
  Tap(W);
  ASSERT_EQ(P().jumpCount, 1);
  const Core::SmartPtr<PusherClass> clone(P().Clone());
  Vantrel::StateMachine<PusherClass>& machine = *clone->GetPlatformSM();
  EXPECT_NE(&machine, P().GetPlatformSM());
  EXPECT_EQ(machine.GetOwner(), clone.Get());
  EXPECT_EQ(machine.currentState, InTheAir);
  EXPECT_EQ(clone->jumpCount, 0);
  EXPECT_EQ(clone->inAir, 0);
  EXPECT_EQ(clone->walkForce, 400);
  // The clone's machine, restarted, enters the ground on the clone alone.
  clone->inAir = 1;
  clone->jumpCount = 7;
  machine.Reset(1.0f / 60.0f);
  machine.Update(1.0f / 60.0f);
  EXPECT_EQ(clone->inAir, 0);
  EXPECT_EQ(clone->jumpCount, 0);
  EXPECT_EQ(P().inAir, 1);
  EXPECT_EQ(P().jumpCount, 1);
}

// ---- effects ----

TEST_F(PusherTest, TheHingeEffectLivesInLayer1ForFourTenthsOfASecond) {
  Play();
  P().SpawnHingeEffect(123.0f);
  harness->RunPass();
  auto* effect = Vantrel::FindObjectByName<Vantrel::ParticleSystem>("hingeEff");
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->GetLayer(), game->GetCurrentLevel()->GetLayer(1));
  EXPECT_EQ(effect->GetPosition().x, -15.0f);
  EXPECT_EQ(effect->GetPosition().y, -73.0f);
  EXPECT_FLOAT_EQ(effect->GetZOrder(), -0.21f);
  EXPECT_FLOAT_EQ(effect->GetLifeTime(), 0.4f);
  EXPECT_TRUE(effect->GetRecycleParticles());
  // 24 steps of 1/60 s reach 0.4 s; the step after, it is past it.
  Steps(26);
  EXPECT_EQ(Vantrel::FindObjectByName<Vantrel::ParticleSystem>("hingeEff"), nullptr);
}

TEST_F(PusherTest, NoHingeEffectWithoutALevel) {
  const Core::SmartPtr<PusherClass> pusher(ENGINE_NEW PusherClass());
  pusher->SpawnHingeEffect(0.0f);
  Play();
  EXPECT_EQ(Vantrel::FindObjectByName<Vantrel::ParticleSystem>("hingeEff"), nullptr);
}

// A burst: full emission for its steps, then the rates sink by their decay
// every step, below 0 too; the pusher's refill comes before its step.
TEST_F(PusherTest, DustBurstsAndSinks) {
  Boot([](MyLevelFactory& factory, std::uint32_t index, int layer) {
    LoadScreenEverywhere(factory, index, layer);
    PusherScene::AddContent(factory, index, layer);
    if (index != PusherScene::LevelIndex || layer != 1) return;
    auto* dust = Vantrel::ParticleSystem::ParticleSystemFromTexture(
        Vantrel::Game::GetDirectory() + GameAssets::ParticleTextureFolder + "Particle_Texture.png", 10, 64.0f,
        Math::Vector2D(0.0f, 0.0f));
    dust->SetName("pusherEff");
    factory.layer1->AddGameObject(dust);
  });
  GoTo(PusherScene::LevelName);
  auto* dust = Vantrel::FindObjectByName<Vantrel::ParticleSystem>("pusherEff");
  ASSERT_NE(dust, nullptr);
  EXPECT_EQ(dust->GetMountSupport(), Pusher());
  EXPECT_FLOAT_EQ(dust->GetZOrder(), P().GetZOrder() - 0.21f);
  const auto rate = [dust] { return dust->GetSettings().emissionRate[0]; };
  const float idle = rate();
  EXPECT_LT(idle, 0.0f);
  P().thrownByBlast = 1;
  harness->RunPass();
  EXPECT_EQ(rate(), 75.0f);
  P().thrownByBlast = 0;
  harness->RunPass();
  EXPECT_EQ(rate(), 75.0f);
  harness->RunPass();
  EXPECT_EQ(rate(), 70.0f);
  harness->RunPass();
  EXPECT_EQ(rate(), 65.0f);
  // Mirrored with the body.
  P().SetFlipHorizontal(true);
  P().aimingBackwards = 1;
  harness->RunPass();
  EXPECT_EQ(dust->GetSettings().startingScale[0].x, -0.85f);
}

TEST_F(PusherTest, TheSkyDriftsBetweenItsTurningPoints) {
  Boot([](MyLevelFactory& factory, std::uint32_t index, int layer) {
    LoadScreenEverywhere(factory, index, layer);
    PusherScene::AddContent(factory, index, layer);
    if (index == PusherScene::LevelIndex && layer == 2) AddSprite(*factory.layer2, "sky", true);
  });
  GoTo(PusherScene::LevelName);
  auto* sky = Vantrel::FindObjectByName<Vantrel::Sprite>("sky");
  sky->SetPosition(0.0f, 230.95f);
  // Rising until it reaches 231, then down to below -190 and up again.
  const float start = sky->GetPositionY();
  harness->RunPass();
  EXPECT_GT(sky->GetPositionY(), start);
  harness->RunPass();
  EXPECT_LT(sky->GetPositionY(), start + 0.1f);
  EXPECT_EQ(P().skyRising, 0);
  sky->SetPosition(0.0f, -189.95f);
  harness->RunPass();
  EXPECT_EQ(P().skyRising, 1);
  harness->RunPass();
  EXPECT_GT(sky->GetPositionY(), -190.0f - 0.1f);
}

}  // namespace
}  // namespace MyGameTest
