// The determinism guard of the physics engine: a fixed world run for 400
// steps must save the same bytes, bit for bit, as when the expected hashes
// below were taken. Replays, saved games and the proofs of completion of
// levels depend on it. The expected hashes are written once and never
// changed: a change that moves them changes what the game computes.
//
// The world, at the game's settings (scale 15, 150 iterations, 60 steps a
// second): three columns of five boxes, the top one of the last leaning; a
// pyramid of fifteen boxes; and apart from them a bar hanging from the world
// on a hinge, with a box nailed to its lower end beside it, swinging.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Core_File.h"
#include "GamePhysicsSettings.h"
#include "PhysicsBoxWorld.h"
#include "PhysicsTestSupport.h"
#include "Physics_Engine.h"
#include "Physics_JointHinge.h"
#include "Physics_JointNail.h"
#include "RunHash.h"

namespace {

using Math::Point2D;
using TestSupport::Checkpoint;

constexpr int StepCount = 400;
constexpr int StepsPerHash = 10;
constexpr float StepSeconds = 1.0f / 60.0f;
constexpr float Gravity = 25.8f;

class PhysicsScene {
 public:
  PhysicsScene() {
    GamePhysics::Apply(engine);
    AddColumns();
    AddPyramid();
    AddPendulum();
  }

  void Step() { world.Step(StepSeconds); }

  Physics2D::PhysicsEngine& Engine() { return engine; }

 private:
  void AddColumns() {
    constexpr float Size = 40.0f;
    for (int column = 0; column < 3; ++column) {
      for (int level = 0; level < 5; ++level) {
        const Point2D centre(-400.0f + 60.0f * static_cast<float>(column), Size * (0.5f + static_cast<float>(level)));
        world.AddBox(centre, Size, Size, 1.0f, Gravity);
      }
    }
    world.Body(world.Count() - 1).SetOrientation(4.0f);
  }

  // Neighbours of a row stand 2 units apart, out of each other's reach.
  void AddPyramid() {
    constexpr float Size = 30.0f;
    for (int level = 0; level < 5; ++level) {
      for (int k = 0; k < 5 - level; ++k) {
        const Point2D centre(32.0f * static_cast<float>(k) + 16.0f * static_cast<float>(level),
                             Size * (0.5f + static_cast<float>(level)));
        world.AddBox(centre, Size, Size, 1.0f, Gravity);
      }
    }
  }

  void AddPendulum() {
    const std::size_t bar = world.AddBox({400, 370}, 20, 60, 2.0f, Gravity);
    const std::size_t bob = world.AddBox({430, 340}, 20, 20, 1.0f, Gravity);
    engine.AddJoint(0, world.Id(bar), ENGINE_NEW Physics2D::JointHinge(Point2D(400, 400), 30.0f, 0.5f));
    engine.AddJoint(world.Id(bar), world.Id(bob), ENGINE_NEW Physics2D::JointNail(Point2D(400, 340), 0.5f));
  }

  Physics2D::PhysicsEngine engine;
  PhysicsTest::BoxWorld world{engine};
};

class PhysicsDeterminism : public PhysicsTest::Fixture {};

// The hash of the engine's record every ten steps, chained, taken at these steps.
const std::vector<Checkpoint> expectedPhysicsRun = {
    {10, 0xfe9e0c1e2509b253ull},
    {20, 0x027153fa50cc16baull},
    {30, 0x6ce722b50ad33a00ull},
    {50, 0xe02980165f0d5e7cull},
    {100, 0xf36c18adea49d882ull},
    {200, 0x829411b2d8731014ull},
    {300, 0xe057acb7a2503c66ull},
    {400, 0x24be2f076f7ffa47ull},
};

TEST_F(PhysicsDeterminism, FourHundredStepsSaveTheBytesOfTheExpectedHashes) {
  PhysicsScene scene;
  TestSupport::Fnv1a hash;
  std::vector<Checkpoint> run;
  std::size_t next = 0;
  for (int step = 1; step <= StepCount; ++step) {
    scene.Step();
    std::string reason;
    ASSERT_TRUE(scene.Engine().Validate(&reason)) << "after step " << step << ": " << reason;
    if (step % StepsPerHash != 0) continue;
    Core::MemoryFile file;
    scene.Engine().Save(file);
    hash.Add(PhysicsTest::BytesOf(file));
    if (next < expectedPhysicsRun.size() && expectedPhysicsRun[next].step == step) {
      run.push_back({step, hash.Value()});
      ++next;
    }
  }
  EXPECT_EQ(TestSupport::FirstDifference(expectedPhysicsRun, run), "");
}

}  // namespace
