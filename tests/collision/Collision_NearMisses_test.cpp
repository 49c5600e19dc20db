// A second determinism guard, for the shortcuts of the swept tests: crowded
// scenes where many shapes pass close by one another and by static shapes
// without touching, turning as they go, stepped 40 times. Each case must
// give the hash of the full sweeps, no shortcut taken: the engine's saved
// record after every step and, after it, every object's sub-step lists,
// sub-step rectangle and sub-step position (which the shortcuts must leave as
// the full sweeps would). An expected hash changes only with a mend of what
// the sweeps report, and then only once the scene gives the new value with
// the shortcuts switched off as well. Contacts that arrive together within
// the geometry tolerance share a record, none wiping out the others for
// being a hair earlier by rounding; "geometry, a few sub-steps" meets such
// contacts.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "CollisionLayerTestSupport.h"
#include "Collision_Engine.h"
#include "Core_File.h"
#include "RunHash.h"

namespace {

using namespace Collision2D;
using Math::Point2D;

// The expected hashes were taken with FNV-1a started from this offset.
constexpr std::uint64_t NearMissBasis = 1469598103934665603ull;

using Hash = TestSupport::Fnv1a;
using TestSupport::SceneSequence;

// A point in [-range, range] on both axes, y drawn first.
Point2D RandomPoint(SceneSequence& random, float range) {
  const float y = random.Between(-range, range);
  const float x = random.Between(-range, range);
  return Point2D(x, y);
}

using CollisionTest::FrameSpec;

// A box of segments, a ball, a bar of two segments with a circle at each
// end, and a triangle of segments around a small circle.
std::vector<FrameSpec> Shapes() {
  FrameSpec ball;
  ball.bounds = QelRect(7, -7, 7, -7);
  ball.circles = {{{0, 0}, 7.0f, 11}};
  FrameSpec bar;
  bar.bounds = QelRect(12, -12, 12, -12);
  bar.segments = {{{-12, -3}, {12, -3}, 21}, {{12, 3}, {-12, 3}, 22}};
  bar.circles = {{{-9, 0}, 3.0f, 23}, {{9, 0}, 3.0f, 24}};
  FrameSpec triangle;
  triangle.bounds = QelRect(10, -10, 10, -10);
  triangle.segments = {{{-10, -6}, {10, -6}, 31}, {{10, -6}, {0, 10}, 32}, {{0, 10}, {-10, -6}, 33}};
  triangle.circles = {{{0, 0}, 2.0f, 34}};
  return {CollisionTest::BoxFrame(8.0f), ball, bar, triangle};
}

struct Mover {
  CollisionId id;
  Point2D position;
  float orientation;
  Point2D velocity;
  float turn;
};

class NearMissScene {
 public:
  // `fineStatics` short segments and as many small circles more, drawn
  // from a sequence of their own, so that an object's cells list dozens.
  NearMissScene(std::uint8_t collisionType, float speed, int fineStatics = 0) {
    for (const FrameSpec& shape : Shapes()) actors.push_back(CollisionTest::MakeActor(shape));
    // Ids and layer numbers come from process-wide counters: start them afresh.
    engine.Clear();
    engine.AddLayer();
    engine.SetLayerGrid(0, {-400, -400}, 800, 800, 60);
    SceneSequence random(1);
    std::uint32_t userId = 100;
    // The order of the draws is the one the expected hashes were taken with.
    for (int k = 0; k < 30; ++k) {
      const Point2D a = RandomPoint(random, 380);
      const float dy = random.Between(-120, 120);
      const float dx = random.Between(-120, 120);
      engine.AddObject(CollisionTest::NewStaticSegment(a, Point2D(a.x + dx, a.y + dy), userId++), 0, {});
    }
    for (int k = 0; k < 15; ++k) {
      const float radius = random.Between(5, 40);
      const float x = random.Between(-350, 350);
      const float y = random.Between(-350, 350);
      engine.AddObject(CollisionTest::NewStaticCircle(Point2D(x, y), radius, userId++), 0, {});
    }
    engine.AddObject(CollisionTest::NewStaticSegment({-400, -390}, {400, -390}, userId++), 0, {});
    SceneSequence fine(2);
    for (int k = 0; k < fineStatics; ++k) {
      const Point2D a = RandomPoint(fine, 390);
      const Point2D b = RandomPoint(fine, 12);
      engine.AddObject(CollisionTest::NewStaticSegment(a, Point2D(a.x + b.x, a.y + b.y), userId++), 0, {});
      const Point2D centre = RandomPoint(fine, 390);
      const float radius = fine.Between(1, 6);
      engine.AddObject(CollisionTest::NewStaticCircle(centre, radius, userId++), 0, {});
    }
    for (int k = 0; k < 200; ++k) AddMover(k, collisionType, speed, random);
  }

  // Moves everything but every ninth object, wrapping the motion at the
  // scene's edges, steps and hashes.
  void Step(int step, Hash& hash) {
    for (std::size_t k = 0; k < movers.size(); ++k) {
      Mover& m = movers[k];
      if ((k + static_cast<std::size_t>(step)) % 9 == 0) continue;
      m.position = Point2D(m.position.x + m.velocity.x, m.position.y + m.velocity.y);
      if (m.position.x < -380 || m.position.x > 380) m.velocity.x = -m.velocity.x;
      if (m.position.y < -380 || m.position.y > 380) m.velocity.y = -m.velocity.y;
      m.orientation += m.turn;
      engine.SetObjectPosition(m.id, m.position);
      engine.SetObjectOrientation(m.id, m.orientation);
    }
    engine.Update(1.0f / 60.0f);
    HashState(hash);
  }

 private:
  void AddMover(int k, std::uint8_t collisionType, float speed, SceneSequence& random) {
    auto* object = new DynamicObject();
    object->AddCollisionData(actors[static_cast<std::size_t>(k % 4)].get(), 0, 0);
    object->SetCollisionType(k % 7 == 3 ? 0 : collisionType);
    object->SetCanCollid(0, 1);
    object->SetCollisionThickness(k % 3 == 0 ? 0.0f : 2.5f);
    object->SetUpdateOnIdle(k % 5 == 0);
    if (k % 6 == 1) object->SetCurrentCollisionFrame(0, 0, true, false);
    if (k % 6 == 2) object->SetCurrentCollisionFrame(0, 0, false, true);
    const Point2D position = RandomPoint(random, 360);
    const CollisionId id = engine.AddObject(object, 0, position);
    if (k % 8 == 4) {
      const float x = random.Between(-5, 5);
      const float y = random.Between(-5, 5);
      engine.SetObjectCenter(id, {x, y});
    }
    const float orientation = random.Between(0, 360);
    engine.SetObjectOrientation(id, orientation);
    engine.SetObjectOldOrientation(id, orientation);
    engine.SetObjectOldPosition(id, engine.GetDynamicObject(id)->GetPosition());
    const float vx = random.Between(-speed, speed);
    const float vy = random.Between(-speed, speed);
    const float turn = random.Between(-15, 15);
    movers.push_back({id, position, orientation, Point2D(vx, vy), turn});
  }

  void HashState(Hash& hash) const {
    Core::MemoryFile file;
    engine.Save(file);
    Hash saved(NearMissBasis);
    saved.Add(file.GetBuffer().bytes.data(), file.GetBuffer().bytes.size());
    hash.Add(saved.Value());
    for (const Mover& m : movers) {
      const DynamicObject& o = *engine.GetDynamicObject(m.id);
      for (const Math::LineSegment2D& s : o.GetSubStepLineSegments()) {
        for (const float v : {s.pointA.x, s.pointA.y, s.pointB.x, s.pointB.y}) hash.Add(v);
      }
      for (const Math::Circle2D& c : o.GetSubStepCircles()) {
        for (const float v : {c.center.x, c.center.y, c.radius}) hash.Add(v);
      }
      const QelRect r = o.GetSubStepBoundingRectangle();
      for (const float v : {r.top, r.left, r.right, r.bottom, o.GetSubStepPosition().x, o.GetSubStepPosition().y}) {
        hash.Add(v);
      }
    }
  }

  // Declared first: the engine's objects point into them.
  std::vector<std::unique_ptr<CollisionActor>> actors;
  CollisionEngine engine;
  std::vector<Mover> movers;
};

struct NearMissCase {
  const char* name;
  std::uint8_t collisionType;
  float speed;
  // The scene's short statics besides its own (NearMissScene).
  int fineStatics;
  std::uint64_t expected;
};

// The scene alone, and with 1,200 short segments and as many small circles
// besides, so that a moved object finds the statics near it through the
// layer's index rather than walking its cells' lists: its sweeps, what they
// leave and the marks the step leaves must hash as the full sweeps of every
// listed static do.
TEST(CollisionNearMisses, FortyCrowdedStepsHashAsTheFullSweepsDo) {
  CollisionTest::MaximumInterpolationGuard guard;
  constexpr int Fine = 1200;
  const NearMissCase cases[] = {
      {"geometry, creeping", 1, 0.4f, 0, 0xd92a48538d4e679full},
      {"geometry, a few sub-steps", 1, 6.0f, 0, 0x3b88881aaddd5308ull},
      {"geometry, the most sub-steps", 1, 25.0f, 0, 0xa7a0e3f633dc5131ull},
      {"rectangles, creeping", 0, 0.4f, 0, 0xc8e9be9d77bad84aull},
      {"rectangles, a few sub-steps", 0, 6.0f, 0, 0x921ae7152ab763aeull},
      {"rectangles, the most sub-steps", 0, 25.0f, 0, 0xb805de8ce907e818ull},
      {"fine statics, geometry, creeping", 1, 0.4f, Fine, 0xd1c4ec1711abb3bdull},
      {"fine statics, geometry, a few sub-steps", 1, 6.0f, Fine, 0x2ac53cdd866989fbull},
      {"fine statics, geometry, the most sub-steps", 1, 25.0f, Fine, 0xe2d9681ab5ed7e8full},
  };
  for (const NearMissCase& c : cases) {
    SCOPED_TRACE(c.name);
    NearMissScene scene(c.collisionType, c.speed, c.fineStatics);
    Hash hash(NearMissBasis);
    for (int step = 0; step < 40; ++step) scene.Step(step, hash);
    EXPECT_EQ(hash.Value(), c.expected) << std::hex << "got 0x" << hash.Value();
  }
}

}  // namespace
