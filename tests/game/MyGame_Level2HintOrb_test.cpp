#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MyGame_Level2Class.h"
#include "PlayLevelsFixture.h"

// "Level_2"'s hint orb, which marks where the box comes to rest.
namespace MyGameTest {
namespace {

using namespace PlayLevels;

// The box is placed by hand, without forces, so only the hint step moves the orb.
class HintOrbTest : public PlayLevelsTest {
 protected:
  void EnterLevel2() {
    Enter(level2Row);
    Box().RemoveAllForces();
    PlaceBox(-30.0f, 250.0f);
  }
  void PlaceBox(float x, float y) {
    Box().SetPosition(Math::Point2D(x, y));
    Box().SetVelocity(Math::Vector2D(0.0f, 0.0f));
    harness->RunPass();
  }
  static Vantrel::Sprite& Orb() { return Sprite("tutOrb1"); }
  Level2Class& Level2() const { return *dynamic_cast<Level2Class*>(game->GetCurrentLevel()); }
};

TEST_F(HintOrbTest, TheOrbWaitsForTheDropThenRidesAtTheBoxUntilItRests) {
  EnterLevel2();
  PlaceBox(-30.0f, -199.0f);
  EXPECT_FALSE(Orb().GetVisible());
  EXPECT_EQ(Level2().hintStage, Level2Class::WaitingForBox);
  PlaceBox(-30.0f, -250.0f);
  EXPECT_TRUE(Orb().GetVisible());
  EXPECT_EQ(Orb().GetPositionX(), -6.0f);
  EXPECT_EQ(Orb().GetPositionY(), -252.0f);
  EXPECT_EQ(Level2().hintStage, Level2Class::WaitingForBox);
  PlaceBox(-30.0f, -250.0f);
  EXPECT_EQ(Level2().hintStage, Level2Class::MarkingBox);
  EXPECT_TRUE(Orb().GetVisible());
}

// From rest at x -30 (the orb at -6): 16 to the left or 64 to the right puts
// the hint out for good; coming back does not bring it back.
TEST_F(HintOrbTest, MovingTheBoxAwayFromItsRestHidesTheOrbForGood) {
  struct Case {
    float moveX;
    bool hidden;
  };
  for (const Case c : {Case{-15.0f, false}, Case{-16.0f, true}, Case{63.0f, false}, Case{64.0f, true}}) {
    SCOPED_TRACE(c.moveX);
    EnterLevel2();
    PlaceBox(-30.0f, -250.0f);
    PlaceBox(-30.0f, -250.0f);
    ASSERT_EQ(Level2().hintStage, Level2Class::MarkingBox);
    PlaceBox(-30.0f + c.moveX, -250.0f);
    EXPECT_EQ(Orb().GetVisible(), !c.hidden);
    EXPECT_EQ(Level2().hintStage, c.hidden ? Level2Class::HintDone : Level2Class::MarkingBox);
    PlaceBox(-30.0f, -250.0f);
    EXPECT_EQ(Orb().GetVisible(), !c.hidden);
    harness.reset();
    harness = std::make_unique<Harness::GameHarness>();
  }
}

TEST_F(HintOrbTest, AnOrbLeftOfTheLimitGoesOutAndStaysOut) {
  EnterLevel2();
  PlaceBox(-90.0f, -250.0f);
  EXPECT_FALSE(Orb().GetVisible());
  EXPECT_EQ(Level2().hintStage, Level2Class::HintDone);
  PlaceBox(100.0f, -250.0f);
  EXPECT_FALSE(Orb().GetVisible());
  // Still moved along while hidden.
  EXPECT_EQ(Orb().GetPositionX(), 128.0f);
}

TEST_F(HintOrbTest, WithoutTheOrbOrTheBoxTheLevelRunsOn) {
  for (const char* missing : {"tutOrb1", "box1"}) {
    SCOPED_TRACE(missing);
    Extras extras;
    extras.orb = std::string(missing) != "tutOrb1";
    extras.scene.omit = {missing};
    Enter(level2Row, extras);
    Steps(5);
    EXPECT_EQ(Level2().hintStage, Level2Class::WaitingForBox);
    harness.reset();
    harness = std::make_unique<Harness::GameHarness>();
  }
}

}  // namespace
}  // namespace MyGameTest
