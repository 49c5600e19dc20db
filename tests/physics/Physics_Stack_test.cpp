/*
 * Checks that stacked boxes stay in place under the game's physics settings. The fixture applies
 * those settings to its engine and remembers where each box starts. A test builds its stack first,
 * then steps the world and compares the boxes with their starts or with each other. After each
 * test the engine validates its own state, so a run that looks right but leaves it inconsistent
 * still fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GamePhysicsSettings.h"
#include "PhysicsBoxWorld.h"
#include "PhysicsTestSupport.h"
#include "Physics_Engine.h"

using Math::Point2D;
using Physics2D::PhysicsEngine;

namespace {

// The game's world: scale 15, 150 iterations, 60 steps a second, boxes of
// mass 1 under a gravity strength of 25.8.
class StackTest : public PhysicsTest::Fixture {
 protected:
  static constexpr float Size = 40.0f;
  static constexpr float Gravity = 25.8f;
  static constexpr float StepSeconds = 1.0f / 60.0f;

  StackTest() {
    GamePhysics::Apply(engine);
  }

  void BuildStack(int count) {
    for (int k = 0; k < count; ++k) {
      // Centres are half a box above y 0 and then one box apart: 20, 60, up to 380 for the tenth,
      // so neighbours touch from the start.
      start.emplace_back(0.0f, Size * 0.5f + Size * static_cast<float>(k));
      world.AddBox(start.back(), Size, Size, 1.0f, Gravity);
    }
  }

  float Drift(std::size_t box) const { return world.Body(box).GetPosition().DistanceTo(start[box]); }

  void TearDown() override {
    std::string reason;
    EXPECT_TRUE(engine.Validate(&reason)) << reason;
  }

  PhysicsEngine engine;
  PhysicsTest::BoxWorld world{engine};
  std::vector<Point2D> start;
};

}  // namespace

TEST_F(StackTest, TenBoxesStandForTenSeconds) {
  constexpr int Boxes = 10;
  BuildStack(Boxes);
  float worstDrift = 0.0f;
  float worstTurn = 0.0f;
  for (int step = 0; step < 600; ++step) {
    world.Step(StepSeconds);
    for (std::size_t box = 0; box < Boxes; ++box) {
      worstDrift = std::max(worstDrift, Drift(box));
      worstTurn = std::max(worstTurn, std::fabs(world.Body(box).GetOrientation()));
    }
  }
  RecordProperty("TopBoxDrift", std::to_string(Drift(Boxes - 1)));
  RecordProperty("WorstDrift", std::to_string(worstDrift));
  RecordProperty("WorstTurnDegrees", std::to_string(worstTurn));

  // Standing: every box still rests on the one below it, upright, and the
  // tower has neither sunk nor jumped.
  for (std::size_t box = 0; box < Boxes; ++box) {
    const Physics2D::RigidBody& body = world.Body(box);
    EXPECT_LT(std::fabs(body.GetOrientation()), 10.0f) << "box " << box;
    // Box 0 is measured against an imagined centre at y -20, so the same spacing of 40 applies to
    // it. Its x offset is zero by construction; the drift check covers its sliding.
    const Point2D below = box == 0 ? Point2D(body.GetPosition().x, -Size * 0.5f) : world.Body(box - 1).GetPosition();
    EXPECT_LT(std::fabs(body.GetPosition().x - below.x), Size * 0.25f) << "box " << box;
    EXPECT_NEAR(body.GetPosition().y - below.y, Size, 1.0f) << "box " << box;
    EXPECT_LT(body.GetVelocity().Length(), 1.0f) << "box " << box;
  }
  // Small offsets between neighbours can add up along the tower, so total drift is bounded too,
  // over all 600 steps.
  EXPECT_LT(worstDrift, Size * 0.5f);
}

TEST_F(StackTest, RestingContactsSettleInsteadOfBouncing) {
  BuildStack(1);
  for (int step = 0; step < 60; ++step) world.Step(StepSeconds);
  const float settled = world.Body(0).GetPosition().y;
  for (int step = 0; step < 60; ++step) {
    world.Step(StepSeconds);
    EXPECT_NEAR(world.Body(0).GetPosition().y, settled, 1e-3f) << "step " << step;
  }
  EXPECT_NEAR(settled, start[0].y, PhysicsTest::BoxWorld::ContactMargin);
}
