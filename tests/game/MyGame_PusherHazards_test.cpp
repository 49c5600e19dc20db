/*
 * Checks in a running level what kills the pusher, which animation and head position it gets, and
 * where the floor lifts it or a box. A test enters a level on the plain level object, adding any
 * bodies it needs while layer 1 is built, and runs a few passes. The crush, fall, motion and
 * correction tests then set the state they want and call CheckHazardsAndAnimate themselves, while
 * the fence tests leave the death to ordinary passes. That order matters, since a pass in between
 * could move the pusher or overwrite the state just set.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "CollisionLayerTestSupport.h"
#include "LevelMachineryTestSupport.h"
#include "MyGame_ArmClass.h"
#include "MyGame_PillarClass.h"
#include "MyGame_PusherClass.h"
#include "MyGame_SoundFXClass.h"
#include "MyGame_SwitchClass.h"
#include "PusherScene.h"

namespace MyGameTest {
namespace {

// A box whose every side is a crushing surface (user id 2).
const Collision2D::CollisionActor& CrusherActor() {
  // Built on the first call and kept until the program ends, so every box made from it can share
  // the one actor.
  static const std::unique_ptr<Collision2D::CollisionActor> actor = [] {
    CollisionTest::FrameSpec frame = CollisionTest::SolidBoxFrame(20.0f);
    // All sides are retagged, so a contact counts as crushing whichever side the pusher meets.
    for (CollisionTest::SegmentSpec& side : frame.segments) side.userId = 2;
    return CollisionTest::MakeActor(frame);
  }();
  return *actor;
}

constexpr float PusherX = 100.0f;
// Stands for "add no pillar". It is compared exactly, so a case must use this constant and not
// merely a large x.
constexpr float NoPillar = 10000.0f;

enum class Side { Above, Beside };
// None means that no switch exists at all, which differs from Up: in "Level_2" an unpressed switch
// lets the crusher kill, while a missing one spares the pusher.
enum class Plate { None, Up, Down };

struct CrushCase {
  const char* level;
  Side side;
  // The crusher's name: "pillar3" makes the pusher touch that pillar.
  const char* crusher;
  // True forces the pusher into the air; false leaves the state the level itself arrived at.
  bool inAir;
  float pillarX;
  Plate plate;
  bool dies;
};

// Lets the test framework print a failing case readably. The plate comes out as its number: 0
// None, 1 Up, 2 Down.
std::ostream& operator<<(std::ostream& out, const CrushCase& c) {
  return out << c.level << (c.side == Side::Above ? " above" : " beside") << " by " << c.crusher
             << (c.inAir ? " in the air" : "") << " pillar x " << c.pillarX << " plate " << static_cast<int>(c.plate);
}

class HazardTest : public LevelMachineryTest {
 protected:
  // Looked up by name on each call, so it also finds the new pusher once a level has been rebuilt.
  // It dereferences without a check, so a level must be running.
  PusherClass& P() const { return *Find<PusherClass>("pusher"); }

  // The level with a crusher against the pusher's top (its segment of id 3)
  // or its feet circle (id 0), a "pillar" and a "switch" as the case wants.
  void Enter(const CrushCase& c) {
    // The case is captured by value, so the callback does not depend on how long the caller's
    // reference lives.
    Play(c.level, [c](MyLevelFactory& factory, int layer) {
      if (layer != 1) return;
      auto* crusher = AddSprite(*factory.layer1, c.crusher, true);
      crusher->SetPosition(CrusherPosition(c));
      crusher->AddCollision(CollisionTest::NewBox(CrusherActor()), factory.layer1->GetCollisionLayerIndex());
      if (c.pillarX != NoPillar) AddBody(*factory.layer1, ENGINE_NEW PillarClass(), "pillar", c.pillarX, 0.0f);
      // Only the switch's presence is settled here; SetCase presses or releases it before each
      // pass.
      if (c.plate != Plate::None) AddSprite<SwitchClass>(*factory.layer1, "switch", true);
    }, {}, [this](MyGame&) { factory->levelObject = &FixtureFactory::PlainLevel; });
  }
  // From beside, the pusher is held clear of the floor, whose contact would
  // come first in the sweep and hide the crusher's. In "Level_8" the floor
  // correction lifts a pusher below y -225 to -205, away from a crusher put
  // by the fixture's floor; there the pusher hangs in the air above that line.
  static float PusherY(const CrushCase& c) {
    if (std::string(c.level) == "Level_8") return -200.0f;
    return PusherScene::StandingY + (c.side == Side::Beside ? 3.0f : 0.0f);
  }
  // Leaves a small gap between the two shapes. Above in "Level_8", y is -200, so the crusher's
  // centre is at -171.5 and its underside at -191.5, half a unit over the top segment at -192.
  // Beside, its centre is at x 134 and its near side at 114, 3 units from the feet circle's edge
  // at 111.
  static Math::Point2D CrusherPosition(const CrushCase& c) {
    const float y = PusherY(c);
    // The top segment runs at y + 8; the feet circle has radius 10 about (x + 1, y - 54).
    return c.side == Side::Above ? Math::Point2D(PusherX, y + 8.0f + 20.0f + 0.5f)
                                 : Math::Point2D(PusherX + 1.0f + 10.0f + 20.0f + 3.0f, y - 54.0f);
  }
  // The first number is the pusher's own shape id, the second the user id that CrusherActor gives
  // its sides.
  static bool Crushing(const Vantrel::CollisionResults& results) {
    return results.IsMyLineSegmentCollidedWith(3, 2) || results.IsMyCircleCollidedWith(0, 2);
  }
  // Presses the pusher against the crusher, for at most `steps` steps,
  // until a step leaves a crushing contact in its results; answers whether
  // one came.
  bool PressAgainst(const CrushCase& c, int steps) {
    // From the side the pusher is placed once and keeps the ground it gains from step to step.
    // From below it is put back before each step instead.
    if (c.side == Side::Beside) Place(P(), PusherX, PusherY(c));
    for (int step = 0; step < steps; ++step) {
      if (c.side == Side::Above) {
        // Starting each step from the same spot keeps the half-unit gap, whatever the previous
        // step did to the pusher; the upward velocity then closes it.
        P().SetOldPosition(Math::Point2D(PusherX, PusherY(c)));
        P().SetVelocity(Math::Vector2D(0.0f, 6.0f));
      } else {
        // Walked in from 3 units away: a pusher put against the crusher
        // starts the step inside it, where a sweep finds nothing.
        P().SetVelocity(Math::Vector2D(8.0f, 0.0f));
      }
      // Applied again before each pass, so that a pass starts from the case's state and not from
      // what the last one left.
      SetCase(c);
      harness->RunPass();
      // Returning at once leaves these results in the pusher, where the caller's
      // CheckHazardsAndAnimate reads them. Another pass would replace them.
      if (Crushing(P().GetCollisionResults())) return true;
    }
    return false;
  }
  void SetCase(const CrushCase& c) {
    // Raises the flag but never clears it.
    if (c.inAir) P().inAir = 1;
    // Both lookups yield null when the case added no such body, and the step is then skipped. A
    // crusher named "pillar3" is not found here, because the names differ.
    if (auto* pillar = Find<PillarClass>("pillar")) Place(*pillar, c.pillarX, 0.0f);
    if (auto* plate = Find<SwitchClass>("switch")) plate->pressed = c.plate == Plate::Down;
  }
};

class CrushTest : public HazardTest, public ::testing::WithParamInterface<CrushCase> {};

// The contact arises at the end of one pass and is judged by the following update, so the pusher
// must still be alive after PressAgainst and may die only in the explicit call.
TEST_P(CrushTest, KillsOrSparesAsTheLevelsRuleSays) {
  const CrushCase& c = GetParam();
  Enter(c);
  ASSERT_TRUE(PressAgainst(c, 16));
  ASSERT_TRUE(P().alive);
  // The pusher's next update, on the results of that step. "VOVO" is never
  // chosen by the animation step.
  SetCase(c);
  // Serves as a marker: if this index is still set after the call, no animation was chosen.
  P().SetCurrentAnimationIndex(PusherClass::VovoAnimation, true);
  P().CheckHazardsAndAnimate();
  EXPECT_EQ(P().alive == 0, c.dies);
  if (c.dies) {
    EXPECT_TRUE(P().GetCurrentAnimationIndex() == PusherClass::DeathAnimation ||
                P().GetCurrentAnimationIndex() == PusherClass::CrushedAnimation);
    EXPECT_FALSE(Find<Vantrel::Sprite>("head")->GetVisible());
    EXPECT_FALSE(Find<ArmClass>("arm")->GetVisible());
    return;
  }
  // A crushing contact that spares the pusher costs it the animation step,
  // except from the side while it touches "pillar3".
  const bool besidePillar3 = c.side == Side::Beside && std::string(c.crusher) == "pillar3";
  // Checks both directions. Beside "pillar3" the marker must be gone; in all the other sparing
  // cases it must still be there.
  EXPECT_EQ(P().GetCurrentAnimationIndex() != PusherClass::VovoAnimation, besidePillar3);
}

// Cases come in pairs around each condition. In "Level_8" a pillar at -589.9 or 589.9 kills while
// -590 and 590 spare, so the range excludes its ends. With "pillar3" overhead the plate decides
// instead: the pillar stands at 0 in both rows, yet Down spares. "Level_5" and "Level_6" kill from
// above only when the pusher is not in the air, and "Level_1" has no crushing rule to trigger.
INSTANTIATE_TEST_SUITE_P(
    Rules, CrushTest,
    ::testing::Values(CrushCase{"Level_2", Side::Above, "crusher", false, NoPillar, Plate::Up, true},
                      CrushCase{"Level_2", Side::Above, "crusher", false, NoPillar, Plate::Down, false},
                      CrushCase{"Level_2", Side::Above, "crusher", false, NoPillar, Plate::None, false},
                      CrushCase{"Level_6", Side::Above, "crusher", false, NoPillar, Plate::None, true},
                      CrushCase{"Level_6", Side::Above, "crusher", true, NoPillar, Plate::None, false},
                      CrushCase{"Level_5", Side::Above, "crusher", false, NoPillar, Plate::None, true},
                      CrushCase{"Level_5", Side::Above, "crusher", true, NoPillar, Plate::None, false},
                      CrushCase{"Level_8", Side::Above, "crusher", false, -589.9f, Plate::None, true},
                      CrushCase{"Level_8", Side::Above, "crusher", false, -590.0f, Plate::None, false},
                      CrushCase{"Level_8", Side::Above, "crusher", false, 590.0f, Plate::None, false},
                      CrushCase{"Level_8", Side::Above, "crusher", false, NoPillar, Plate::None, false},
                      CrushCase{"Level_8", Side::Above, "pillar3", false, 0.0f, Plate::Up, true},
                      CrushCase{"Level_8", Side::Above, "pillar3", false, 0.0f, Plate::Down, false},
                      CrushCase{"Level_1", Side::Above, "crusher", false, 0.0f, Plate::Up, false},
                      CrushCase{"Level_8", Side::Beside, "crusher", false, -589.9f, Plate::None, true},
                      CrushCase{"Level_8", Side::Beside, "crusher", false, 589.9f, Plate::None, true},
                      CrushCase{"Level_8", Side::Beside, "crusher", false, -590.0f, Plate::None, false},
                      CrushCase{"Level_8", Side::Beside, "crusher", false, NoPillar, Plate::None, false},
                      CrushCase{"Level_8", Side::Beside, "pillar3", false, 0.0f, Plate::Up, false},
                      CrushCase{"Level_5", Side::Beside, "crusher", false, NoPillar, Plate::None, false},
                      CrushCase{"Level_6", Side::Beside, "crusher", false, NoPillar, Plate::None, false}));

// ---- electric fences and falls ----

TEST_F(HazardTest, AnElectricFenceElectrocutesAndHidesHeadAndArm) {
  for (const char* fence : {"electric1", "electric2", "electric3"}) {
    SCOPED_TRACE(fence);
    // Each fence gets a freshly entered level, so the death from the previous round does not carry
    // over.
    Play("Level_6", [fence](MyLevelFactory& factory, int layer) {
      if (layer != 1) return;
      PusherScene::AddBlock(factory, *factory.layer1, ENGINE_NEW Vantrel::Sprite(), fence, 0.0f,
                            PusherScene::StandingY, 10.0f, 30.0f);
    }, {}, [this](MyGame&) { factory->levelObject = &FixtureFactory::PlainLevel; });
    // Stops at the death itself, because later passes would go on to rebuild the level with a
    // living pusher.
    for (int step = 0; step < 10 && P().alive; ++step) harness->RunPass();
    EXPECT_EQ(P().alive, 0);
    EXPECT_EQ(P().GetCurrentAnimationIndex(), PusherClass::ElectrocutedAnimation);
    EXPECT_FALSE(Find<Vantrel::Sprite>("head")->GetVisible());
    EXPECT_FALSE(Find<ArmClass>("arm")->GetVisible());
  }
}

TEST_F(HazardTest, BelowTheLevelThePusherFallsToItsDeathKeepingHeadArmAndVelocity) {
  Play("Level_1", nullptr, {}, [this](MyGame&) { factory->levelObject = &FixtureFactory::PlainLevel; });
  Steps(2);
  // Exactly -350 is still survivable; the fall at -350.5 shows that the limit itself is excluded.
  P().SetPosition(0.0f, -350.0f);
  P().CheckHazardsAndAnimate();
  EXPECT_EQ(P().alive, 1);
  P().SetPosition(0.0f, -350.5f);
  // Distinct non-zero values, so a death that cleared or replaced the velocity would show in the
  // checks below.
  P().SetVelocity(Math::Vector2D(30.0f, -70.0f));
  const bool flip = P().GetFlipHorizontal();
  P().CheckHazardsAndAnimate();
  EXPECT_EQ(P().alive, 0);
  EXPECT_EQ(P().GetCurrentAnimationIndex(), PusherClass::DeathAnimation);
  EXPECT_EQ(P().GetFlipHorizontal(), flip);
  EXPECT_NEAR(VelocityOf(P()).x, 30.0f, 1e-3f);
  EXPECT_NEAR(VelocityOf(P()).y, -70.0f, 1e-3f);
  // Unlike a crushing or an electrocution, a fall leaves both parts visible.
  EXPECT_TRUE(Find<Vantrel::Sprite>("head")->GetVisible());
  EXPECT_TRUE(Find<ArmClass>("arm")->GetVisible());
}

TEST_F(HazardTest, ADeathFadesTheMusicOutAndTheLevelIsRebuiltWithALivingPusher) {
  Play("Level_3", [](MyLevelFactory& factory, int layer) {
    if (layer != 1) return;
    PusherScene::AddBlock(factory, *factory.layer1, ENGINE_NEW Vantrel::Sprite(), "electric1", 300.0f,
                          PusherScene::StandingY, 10.0f, 30.0f);
  }, {}, [this](MyGame&) { factory->levelObject = &FixtureFactory::PlainLevel; });
  // The temporary only creates the sounds; "lvlFX" outlives it and is found by name below.
  SoundFXClass().CreateLevelSounds(1);
  Steps(3);
  ASSERT_NE(Find<SoundFXClass>("lvlFX"), nullptr);
  // The fence at x 300 must not have touched the pusher yet, or the death could not be timed.
  ASSERT_EQ(P().alive, 1);
  // Walked into the fence.
  P().SetOldPosition(Math::Point2D(300.0f, PusherScene::StandingY));
  int step = 0;
  while (P().alive && step < 10) {
    harness->RunPass();
    ++step;
  }
  ASSERT_EQ(P().alive, 0);
  EXPECT_EQ(P().GetCurrentAnimationIndex(), PusherClass::ElectrocutedAnimation);
  // The step counter runs on from here, so the death, the silence and the rebuild are all measured
  // on one clock.
  const int death = step;
  int faded = -1;
  int rebuilt = -1;
  for (; step < death + 200 && rebuilt < 0; ++step) {
    harness->RunPass();
    // Looked up again after each pass, since the rebuild may remove or replace the sound; a
    // missing one is skipped.
    const auto* music = Find<SoundFXClass>("lvlFX");
    // Records the first silent step only. The 1 is added because the counter advances after the
    // body, so the value counts passes already run.
    if (faded < 0 && music && music->fadeVolume <= 0.0f) faded = step + 1;
    // The loop starts with a dead pusher, so a living one means that the level was built anew.
    if (P().alive) rebuilt = step + 1;
  }
  ASSERT_GT(faded, 0);
  ASSERT_GT(rebuilt, 0);
  // 0.02 a step from 1.
  EXPECT_NEAR(faded - death, 50, 3);
  // The rebuild may fall on the same step as the end of the fade, but not before it.
  EXPECT_GE(rebuilt, faded);
  EXPECT_FALSE(P().IsDying());
  std::cout << "[ steps  ] death to music faded " << faded - death << ", to rebuilt level " << rebuilt - death
            << "\n";
}

// ---- animation and head ----

struct MotionCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  bool moving;
  bool backwards;
  bool facingLeft;
  // Sets inAir and also puts the ground 1 unit below the pusher; otherwise the ground is at its
  // own height.
  bool rising;
  bool flipped;
  std::int32_t animation;
  bool flipAfter;
  // Head offset from the pusher; NAN: the head stays where it was.
  float headDX;
  float headDY;
};

// NAN equals nothing, not even itself, so the test has to recognise it with isnan.
constexpr float Kept = NAN;

// Standing and running rows keep the flip they start with, and the head's x offset changes sign
// with it, as in 6 and -6. Backpedalling rows set the flip from the facing, and each starts from
// the opposite value so that the change is visible.
const MotionCase MotionCases[] = {
    {"still_rising", false, false, false, true, false, 3, false, 6, -2},
    {"still_rising_flipped", false, false, false, true, true, 3, true, -6, -2},
    {"still_flipped", false, false, false, false, true, 0, true, 4, -6},
    {"still", false, false, false, false, false, 0, false, -4, -6},
    {"backpedal_left_rising", true, true, true, true, true, 4, false, 2, -2},
    {"backpedal_left", true, true, true, false, true, 2, false, -8, Kept},
    {"backpedal_right_rising", true, true, false, true, false, 4, true, 2, -2},
    {"backpedal_right", true, true, false, false, false, 2, true, 8, Kept},
    {"run_rising", true, false, false, true, false, 3, false, 5, -2},
    {"run_rising_flipped", true, false, false, true, true, 3, true, -5, -2},
    {"run", true, false, true, false, true, 1, true, Kept, Kept},
};

class MotionTest : public HazardTest, public ::testing::WithParamInterface<MotionCase> {
 protected:
  void EnterPlain(const char* level, Content content = nullptr) {
    Play(level, std::move(content), {}, [this](MyGame&) { factory->levelObject = &FixtureFactory::PlainLevel; });
  }
};

TEST_P(MotionTest, TheFirstMatchingRowSetsAnimationFlipAndHead) {
  const MotionCase& c = GetParam();
  EnterPlain("Level_1");
  Steps(2);
  PusherClass& pusher = P();
  auto* head = Find<Vantrel::Sprite>("head");
  const float x = pusher.GetPositionX();
  const float y = pusher.GetPositionY();
  // An offset no row asks for, so a coordinate the call leaves alone still reads 50.
  head->SetPosition(x + 50.0f, y + 50.0f);
  // No row expects this index, so a call that chose nothing would fail.
  pusher.SetCurrentAnimationIndex(PusherClass::VovoAnimation, true);
  pusher.SetFlipHorizontal(c.flipped);
  pusher.moving = c.moving;
  pusher.aimingBackwards = c.backwards;
  pusher.facingLeft = c.facingLeft;
  pusher.inAir = c.rising;
  // A rise of 1 has to exceed the pusher's own riseThreshold for the rising rows to hold.
  pusher.groundY = y - (c.rising ? 1.0f : 0.0f);
  pusher.CheckHazardsAndAnimate();
  EXPECT_EQ(pusher.GetCurrentAnimationIndex(), c.animation);
  EXPECT_EQ(pusher.GetFlipHorizontal(), c.flipAfter);
  EXPECT_FLOAT_EQ(head->GetPositionX() - x, std::isnan(c.headDX) ? 50.0f : c.headDX);
  EXPECT_FLOAT_EQ(head->GetPositionY() - y, std::isnan(c.headDY) ? 50.0f : c.headDY);
}

INSTANTIATE_TEST_SUITE_P(Table, MotionTest, ::testing::ValuesIn(MotionCases),
                         [](const ::testing::TestParamInfo<MotionCase>& info) { return std::string(info.param.name); });

TEST_F(MotionTest, AtExactlyTheThresholdThePusherIsNotRising) {
  EnterPlain("Level_1");
  Steps(2);
  PusherClass& pusher = P();
  pusher.inAir = 1;
  pusher.groundY = pusher.GetPositionY() - 2.0f;
  // Taken from the same subtraction as the rise rather than written as 2, since rounding could
  // make the two differ slightly.
  pusher.riseThreshold = pusher.GetPositionY() - pusher.groundY;
  pusher.CheckHazardsAndAnimate();
  EXPECT_EQ(pusher.GetCurrentAnimationIndex(), PusherClass::IdleAnimation);
  // The next smaller float is the least possible change, and it already turns the pose into a
  // jump: the rise must be strictly greater than the threshold.
  pusher.riseThreshold = std::nextafter(pusher.riseThreshold, 0.0f);
  pusher.CheckHazardsAndAnimate();
  EXPECT_EQ(pusher.GetCurrentAnimationIndex(), PusherClass::JumpForwardAnimation);
}

TEST_F(MotionTest, WithoutTheHeadTheAnimationIsStillChosen) {
  EnterPlain("Level_1");
  Steps(2);
  // A pass runs after the head is destroyed, so the call below has to choose the running animation
  // without it.
  Find<Vantrel::Sprite>("head")->Destroy();
  Steps(1);
  P().moving = 1;
  P().aimingBackwards = 0;
  P().inAir = 0;
  P().CheckHazardsAndAnimate();
  EXPECT_EQ(P().GetCurrentAnimationIndex(), PusherClass::RunAnimation);
}

// ---- position corrections ----

struct CorrectionCase {
  const char* level;
  float pusherX, pusherY;
  // When false, no box is added and the three box values are ignored.
  bool box;
  float boxX, boxY;
  float pusherYAfter;
  float boxYAfter;
};

TEST_F(MotionTest, TheFloorCorrectionsLiftAtTheirThresholdsOnly) {
  // Neighbouring rows straddle each threshold. In "Level_2" a pusher at x -39 and y -186 is lifted
  // to -178, while x -40 or y -185 leaves it alone. In "Level_10" the lift is a band: -100 goes to
  // -72, but -135 is already too low. The last row uses positions that "Level_10" and "Level_2"
  // would correct and expects "Level_1" to leave them.
  const CorrectionCase cases[] = {
      {"Level_10", -130, -100, false, 0, 0, -72, 0},
      {"Level_10", -120, -100, false, 0, 0, -100, 0},
      {"Level_10", -130, -135, false, 0, 0, -135, 0},
      {"Level_10", -160, -72, true, -150, -176, -72, -113},
      {"Level_10", -160, -72, true, -143, -176, -72, -176},
      {"Level_2", -39, -186, false, 0, 0, -178, 0},
      {"Level_2", -40, -186, false, 0, 0, -186, 0},
      {"Level_2", -39, -185, false, 0, 0, -185, 0},
      {"Level_2", 0, 0, true, -39, -227, 0, -220},
      {"Level_2", 0, 0, true, -39, -226, 0, -226},
      {"Level_8", 0, -226, false, 0, 0, -205, 0},
      {"Level_8", 0, -225, false, 0, 0, -225, 0},
      {"Level_8", 0, 0, true, 100, -271, 0, -246},
      {"Level_8", 0, 0, true, 100, -270, 0, -270},
      {"Level_1", -130, -100, true, -39, -227, -100, -227},
  };
  for (const CorrectionCase& c : cases) {
    SCOPED_TRACE(std::string(c.level) + " pusher " + std::to_string(c.pusherX) + "," + std::to_string(c.pusherY) +
                 " box " + std::to_string(c.boxX) + "," + std::to_string(c.boxY));
    EnterPlain(c.level, [c](MyLevelFactory& factory, int layer) {
      // The box starts high above the scene and is moved to its tested place only after the pass.
      if (layer == 1 && c.box) AddBody(*factory.layer1, ENGINE_NEW Vantrel::Sprite(), "box1", 0.0f, 300.0f);
    });
    Steps(1);
    // Set after the pass and followed directly by the call, so physics cannot shift the exact
    // values being compared.
    P().SetPosition(c.pusherX, c.pusherY);
    auto* box = Find<Vantrel::Sprite>("box1");
    if (box) box->SetPosition(c.boxX, c.boxY);
    // Read after the pass, as a correction must change the height and leave the vertical velocity
    // as it was.
    const Math::Vector2D velocity = VelocityOf(P());
    P().CheckHazardsAndAnimate();
    EXPECT_EQ(P().GetPositionY(), c.pusherYAfter);
    EXPECT_EQ(P().GetPositionX(), c.pusherX);
    EXPECT_EQ(VelocityOf(P()).y, velocity.y);
    if (box) {
      EXPECT_EQ(box->GetPositionY(), c.boxYAfter);
    }
  }
}

}  // namespace
}  // namespace MyGameTest
