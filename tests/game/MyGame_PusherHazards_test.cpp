#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CollisionLayerTestSupport.h"
#include "LevelMachineryTestSupport.h"
#include "MyGame_ArmClass.h"
#include "MyGame_PillarClass.h"
#include "MyGame_PusherClass.h"
#include "MyGame_SwitchClass.h"
#include "PusherScene.h"

namespace MyGameTest {
namespace {

// A box whose every side is a crushing surface (user id 2).
const Collision2D::CollisionActor& CrusherActor() {
  static const std::unique_ptr<Collision2D::CollisionActor> actor = [] {
    CollisionTest::FrameSpec frame = CollisionTest::SolidBoxFrame(20.0f);
    for (CollisionTest::SegmentSpec& side : frame.segments) side.userId = 2;
    return CollisionTest::MakeActor(frame);
  }();
  return *actor;
}

constexpr float PusherX = 100.0f;
constexpr float NoPillar = 10000.0f;

enum class Side { Above, Beside };
enum class Plate { None, Up, Down };

struct CrushCase {
  const char* level;
  Side side;
  // The crusher's name: "pillar3" makes the pusher touch that pillar.
  const char* crusher;
  bool inAir;
  float pillarX;
  Plate plate;
  bool dies;
};

std::ostream& operator<<(std::ostream& out, const CrushCase& c) {
  return out << c.level << (c.side == Side::Above ? " above" : " beside") << " by " << c.crusher
             << (c.inAir ? " in the air" : "") << " pillar x " << c.pillarX << " plate " << static_cast<int>(c.plate);
}

class HazardTest : public LevelMachineryTest {
 protected:
  PusherClass& P() const { return *Find<PusherClass>("pusher"); }

  // The level with a crusher against the pusher's top (its segment of id 3)
  // or its feet circle (id 0), a "pillar" and a "switch" as the case wants.
  void Enter(const CrushCase& c) {
    Play(c.level, [c](MyLevelFactory& factory, int layer) {
      if (layer != 1) return;
      auto* crusher = AddSprite(*factory.layer1, c.crusher, true);
      crusher->SetPosition(CrusherPosition(c.side));
      crusher->AddCollision(CollisionTest::NewBox(CrusherActor()), factory.layer1->GetCollisionLayerIndex());
      if (c.pillarX != NoPillar) AddBody(*factory.layer1, ENGINE_NEW PillarClass(), "pillar", c.pillarX, 0.0f);
      if (c.plate != Plate::None) AddSprite<SwitchClass>(*factory.layer1, "switch", true);
    }, {}, [this](MyGame&) { factory->levelObject = &FixtureFactory::PlainLevel; });
  }
  // From beside, the pusher is held clear of the floor, whose contact would
  // come first in the sweep and hide the crusher's.
  static float PusherY(Side side) { return PusherScene::StandingY + (side == Side::Beside ? 3.0f : 0.0f); }
  static Math::Point2D CrusherPosition(Side side) {
    const float y = PusherY(side);
    // The top segment runs at y + 8; the feet circle has radius 10 about (x + 1, y - 54).
    return side == Side::Above ? Math::Point2D(PusherX, y + 8.0f + 20.0f + 0.5f)
                               : Math::Point2D(PusherX + 1.0f + 10.0f + 20.0f + 0.5f, y - 54.0f);
  }
  // Holds the pusher pressed against the crusher for `frames` frames, or
  // until it dies; answers whether the crushing contact ever came.
  bool PressAgainst(const CrushCase& c, int frames) {
    bool touched = false;
    for (int frame = 0; frame < frames && P().alive; ++frame) {
      P().SetOldPosition(Math::Point2D(PusherX, PusherY(c.side)));
      P().SetVelocity(c.side == Side::Above ? Math::Vector2D(0.0f, 6.0f) : Math::Vector2D(6.0f, 0.0f));
      if (c.inAir) P().inAir = 1;
      if (auto* pillar = Find<PillarClass>("pillar")) Place(*pillar, c.pillarX, 0.0f);
      if (auto* plate = Find<SwitchClass>("switch")) plate->pressed = c.plate == Plate::Down;
      harness->StepFrame();
      const Vantrel::CollisionResults results = P().GetCollisionResults();
      touched = touched || results.IsMyLineSegmentCollidedWith(3, 2) || results.IsMyCircleCollidedWith(0, 2);
    }
    return touched;
  }
};

class CrushTest : public HazardTest, public ::testing::WithParamInterface<CrushCase> {};

TEST_P(CrushTest, KillsOrSparesAsTheLevelsRuleSays) {
  const CrushCase& c = GetParam();
  Enter(c);
  const bool touched = PressAgainst(c, 16);
  ASSERT_TRUE(touched || !P().alive);
  EXPECT_EQ(P().alive == 0, c.dies);
  if (c.dies) {
    EXPECT_TRUE(P().GetCurrentAnimationIndex() == PusherClass::DeathAnimation ||
                P().GetCurrentAnimationIndex() == PusherClass::CrushedAnimation);
    EXPECT_FALSE(Find<Vantrel::Sprite>("head")->GetVisible());
    EXPECT_FALSE(Find<ArmClass>("arm")->GetVisible());
  } else {
    // A crushing contact that spares the pusher still costs it the animation step.
    EXPECT_TRUE(P().alive);
  }
}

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
                      CrushCase{"Level_1", Side::Above, "crusher", false, 0.0f, Plate::Up, false}));

}  // namespace
}  // namespace MyGameTest
