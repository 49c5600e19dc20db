// The determinism guard of the collision engine: a fixed scene stepped 40
// times must save the same bytes, bit for bit, as when the expected hashes
// below were taken. Replays, saved games and the proofs of completion of
// levels depend on it. The expected hashes are written once and never
// changed: a change that moves them changes what the game computes.
//
// The scene: 200 objects moving and turning among static segments and
// circles, half in geometry mode, half in bounding-rectangle mode, of three
// shape sets (a box of segments, a round body, a body of both with its
// centre off its origin), some flipped, some resting now and then while
// updating on idle. The engine's own record is hashed after every step.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CollisionLayerTestSupport.h"
#include "CollisionTestFiles.h"
#include "Collision_Engine.h"
#include "RunHash.h"

namespace {

using namespace Collision2D;
using Math::Point2D;
using TestSupport::Checkpoint;

constexpr int Objects = 200;
constexpr int Steps = 40;
constexpr float Left = -400.0f;
constexpr float Bottom = -300.0f;
constexpr float Width = 800.0f;
constexpr float Height = 600.0f;
constexpr float StepSeconds = 1.0f / 60.0f;

// The scene's numbers start from a seed of its own.
constexpr std::uint32_t SceneSeed = 20261212u;

CollisionTest::FrameSpec RoundFrame() {
  CollisionTest::FrameSpec round;
  round.bounds = QelRect(9, -9, 9, -9);
  round.circles = {{{0, 0}, 9, 11}};
  round.hotSpots = {{0, -9}};
  return round;
}

// Its origin at one end: turned about a centre set apart from it.
CollisionTest::FrameSpec MixedFrame() {
  CollisionTest::FrameSpec mixed;
  mixed.bounds = QelRect(8, 0, 24, -8);
  mixed.segments = {{{0, -8}, {24, -8}, 21}, {{24, -8}, {24, 8}, 22}};
  mixed.circles = {{{6, 2}, 5, 23}, {{18, 2}, 4, 24}};
  return mixed;
}

class CollisionScene {
 public:
  CollisionScene() {
    // Ids and layer numbers come from process-wide counters: start them afresh.
    engine.Clear();
    engine.AddLayer();
    engine.SetLayerGrid(0, {Left, Bottom}, static_cast<int>(Width), static_cast<int>(Height), 100);
    AddStatics();
    TestSupport::SceneSequence random(SceneSeed);
    for (int k = 0; k < Objects; ++k) AddMover(k, random);
  }

  // Hands every object its next pose and steps the engine.
  void Step(int step) {
    for (Mover& m : movers) {
      const bool resting = m.restsEvery != 0 && step % m.restsEvery == 0;
      if (!resting) {
        m.position.x += m.vx;
        m.position.y += m.vy;
        m.degrees += m.spin;
        // Back from the walls, so the crowd stays together.
        if (m.position.x < Left + 30.0f || m.position.x > Left + Width - 30.0f) m.vx = -m.vx;
        if (m.position.y < Bottom + 30.0f || m.position.y > Bottom + Height - 30.0f) m.vy = -m.vy;
      }
      engine.SetObjectPosition(m.id, m.position);
      engine.SetObjectOrientation(m.id, m.degrees);
    }
    engine.Update(StepSeconds);
  }

  const CollisionEngine& Engine() const { return engine; }

 private:
  struct Mover {
    CollisionId id;
    Point2D position;
    float degrees;
    float vx;
    float vy;
    float spin;
    int restsEvery;
  };

  void AddStatics() {
    const struct {
      Point2D a, b;
    } segments[] = {
        {{-380, -280}, {380, -280}}, {{-380, 280}, {380, 280}},  {{-380, -280}, {-380, 280}},
        {{380, -280}, {380, 280}},   {{-250, -150}, {-50, -90}}, {{60, 120}, {260, 40}},
        {{-120, 60}, {-120, 200}},   {{100, -200}, {300, -200}}, {{-300, 100}, {-200, 100}},
    };
    std::uint32_t userId = 100;
    for (const auto& s : segments) engine.AddObject(CollisionTest::NewStaticSegment(s.a, s.b, userId++), 0, {});
    const struct {
      Point2D centre;
      float radius;
    } circles[] = {{{0, 0}, 40}, {{-200, 180}, 25}, {{220, -120}, 60}, {{300, 200}, 15}, {{-310, -200}, 30}};
    for (const auto& c : circles) engine.AddObject(CollisionTest::NewStaticCircle(c.centre, c.radius, userId++), 0, {});
    // Posts and slanted bars among the crowd.
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 4; ++j) {
        const Point2D at(-300.0f + 120.0f * static_cast<float>(i), -200.0f + 130.0f * static_cast<float>(j));
        if ((i + j) % 2 == 0) {
          engine.AddObject(CollisionTest::NewStaticCircle(at, 12.0f, userId++), 0, {});
        } else {
          const Point2D end(at.x + 30.0f, at.y + (j % 2 == 0 ? 25.0f : -25.0f));
          engine.AddObject(CollisionTest::NewStaticSegment(at, end, userId++), 0, {});
        }
      }
    }
  }

  void AddMover(int k, TestSupport::SceneSequence& random) {
    const CollisionActor& actor = *actors[static_cast<std::size_t>(k % 3)];
    const std::uint8_t type = (k / 3) % 2 == 0 ? 1 : 0;
    DynamicObject* object = CollisionTest::NewBox(actor, type);
    const bool hFlip = k % 4 == 1;
    const bool vFlip = k % 8 == 5;
    object->SetCurrentCollisionFrame(0, 0, hFlip, vFlip);
    object->SetUpdateOnIdle(k % 5 == 0);
    const Point2D position(Left + 30.0f + 37.0f * static_cast<float>(k % 20),
                           Bottom + 40.0f + 52.0f * static_cast<float>(k / 20));
    const CollisionId id = engine.AddObject(object, 0, position);
    if (k % 3 == 2) engine.SetObjectCenter(id, {12, 0});
    const float degrees = random.Signed(18, 10.0f);
    engine.SetObjectOldPosition(id, position);
    engine.SetObjectOrientation(id, degrees);
    engine.SetObjectOldOrientation(id, degrees);
    Mover mover{id, position, degrees, 0, 0, 0, 0};
    mover.vx = random.Signed(12, 0.75f);
    mover.vy = random.Signed(12, 0.75f);
    mover.spin = random.Signed(10, 1.5f);
    mover.restsEvery = k % 5 == 0 ? 3 : (k % 7 == 0 ? 1 : 0);
    movers.push_back(mover);
  }

  CollisionTest::MaximumInterpolationGuard interpolation;
  // Before the engine: its objects point into the actors.
  std::unique_ptr<CollisionActor> actors[3] = {CollisionTest::MakeActor(CollisionTest::BoxFrame(10)),
                                                CollisionTest::MakeActor(RoundFrame()),
                                                CollisionTest::MakeActor(MixedFrame())};
  CollisionEngine engine;
  std::vector<Mover> movers;
};

// The hash of the engine's record after every step, chained, taken at these steps.
const std::vector<Checkpoint> expectedCollisionRun = {
    {1, 0x68f2c383a9be0087ull},
    {2, 0x972645f5db20b00bull},
    {3, 0xefbf28d6110d2b6bull},
    {4, 0xee4a8074875e5485ull},
    {5, 0x7d3850f78cb2d670ull},
    {10, 0xccd4d27e86d8c83bull},
    {20, 0x550b04af9fcec342ull},
    {30, 0xd6f25215d6576109ull},
    {40, 0xd43e5f8f15fd9a20ull},
};

TEST(CollisionDeterminism, FortyStepsSaveTheBytesOfTheExpectedHashes) {
  CollisionScene scene;
  TestSupport::Fnv1a hash;
  std::vector<Checkpoint> run;
  std::size_t next = 0;
  for (int step = 1; step <= Steps; ++step) {
    scene.Step(step);
    std::string reason;
    ASSERT_TRUE(scene.Engine().GetLayer(0)->Validate(&reason)) << "after step " << step << ": " << reason;
    hash.Add(CollisionTest::SaveBytes(scene.Engine()));
    if (next < expectedCollisionRun.size() && expectedCollisionRun[next].step == step) {
      run.push_back({step, hash.Value()});
      ++next;
    }
  }
  EXPECT_EQ(TestSupport::FirstDifference(expectedCollisionRun, run), "");
}

}  // namespace
