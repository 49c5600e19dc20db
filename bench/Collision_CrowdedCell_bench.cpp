// The broad phase of one collision step (CollisionEngine::Update) over boxes
// at rest, which meet no narrow-phase test: what remains is the layer's own
// work of refreshing, entering and pairing them, and the pairing is what
// grows with the boxes a cell holds.
//
// Stacked: every box stands at the same place, in one cell of the default
// grid, so that each pair of them overlaps; at rest, none of them can own a
// pair, and the crowded cell is swept only when something in it moved.
// Sparse: the same boxes on a lattice over a grid of the widest side a
// script sets, a few to a cell. Reported as time per step and per box.
//
// CrowdedCellMoving: stacked boxes that all move a little every step, so
// that every pair meets: each box meets Core::CrowdedPairs others in the
// swept cell before it counts as crowded, and the pairs handed to the
// narrow phase are those of a crowd, up to their share
// (Core::MaxCrowdedPairs): the dearest step a crowded cell makes. Five
// hundred boxes are the stacked crowd a level script makes in a few steps.
//
// HostMoving: a platform of 1,500 by 20 carrying 1,000 crates of side 20 in
// rows of 70, touching it and each other, every crate moving a unit to one
// side and back in turn: the platform overlaps every crate of the bottom
// row and each crate its few neighbours, so that every pair of them is
// handed to the narrow phase, the host's own included.
//
// ObjectLimit: the dearest step the object limit allows of the work no
// step cuts. As many boxes as the object limit counts (a collision object
// holds about 37 KB besides the 4 KB every object counts for), in stacks of
// Core::CrowdedPairs, one stack to a cell along one row of cells, each box
// moving 17 units one way and back in a direction of its own (17 of the 20
// sub-steps a step takes at most, and every pair of a stack meeting at each):
// every box overlaps Core::CrowdedPairs - 1 others. Across the row run
// Core::CrowdedStatics - 1 static segments, each listed by every cell, that
// every box crosses on its way. Rows: the stacks' pairs alone (the boxes
// collide with no static), the sweeps alone (the boxes collide with no
// other box), and both.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "CollisionLayerTestSupport.h"
#include "Collision_Engine.h"
#include "Core_Bounds.h"

namespace {

using Collision2D::CollisionId;
using Math::Point2D;

constexpr float HalfBox = 10.0f;
constexpr int CellSize = 100;
constexpr float StepSeconds = 1.0f / 60.0f;

class BoxScene {
 public:
  BoxScene(int boxes, bool stacked) {
    engine.Clear();
    engine.AddLayer();
    const int side = Core::LongestScriptGridSide;
    if (!stacked) engine.SetLayerGrid(0, {0.0f, 0.0f}, side, side, CellSize);
    const int perRow = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(boxes))));
    const float spacing = static_cast<float>(side) / static_cast<float>(perRow);
    for (int k = 0; k < boxes; ++k) {
      const Point2D at = stacked ? Point2D(50.0f, 50.0f)
                                 : Point2D(spacing * (static_cast<float>(k % perRow) + 0.5f),
                                           spacing * (static_cast<float>(k / perRow) + 0.5f));
      const CollisionId id = engine.AddObject(CollisionTest::NewBox(*actor), 0, at);
      engine.SetObjectOldPosition(id, at);
      ids.push_back(id);
    }
    // The first step enters them; from the second on they are at rest.
    engine.Update(StepSeconds);
    engine.Update(StepSeconds);
  }

  void Step() { engine.Update(StepSeconds); }

  // Every box a unit to one side and back, in turn.
  void StepMoving() {
    away = !away;
    const Point2D at(away ? 51.0f : 50.0f, 50.0f);
    for (const CollisionId id : ids) engine.SetObjectPosition(id, at);
    engine.Update(StepSeconds);
  }

 private:
  // Declared first: the engine's objects point into it.
  std::unique_ptr<Collision2D::CollisionActor> actor = CollisionTest::MakeActor(CollisionTest::BoxFrame(HalfBox));
  Collision2D::CollisionEngine engine;
  std::vector<CollisionId> ids;
  bool away = false;
};

void BroadPhase(benchmark::State& state) {
  const int boxes = static_cast<int>(state.range(0));
  const bool stacked = state.range(1) != 0;
  BoxScene scene(boxes, stacked);
  for (auto _ : state) scene.Step();
  state.counters["boxes"] = boxes;
  state.counters["per_box"] = benchmark::Counter(static_cast<double>(state.iterations()) * boxes,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BroadPhase)
    ->ArgNames({"boxes", "stacked"})
    ->ArgsProduct({{1000, 3000, 10000, 30000}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

void CrowdedCellMoving(benchmark::State& state) {
  const int boxes = static_cast<int>(state.range(0));
  BoxScene scene(boxes, true);
  for (auto _ : state) scene.StepMoving();
  state.counters["boxes"] = boxes;
}

BENCHMARK(CrowdedCellMoving)->ArgName("boxes")->Arg(500)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

class HostScene {
 public:
  static constexpr int Crates = 1000;
  static constexpr int PerRow = 70;

  HostScene() {
    engine.Clear();
    engine.AddLayer();
    engine.SetLayerGrid(0, {-800.0f, -100.0f}, 1600, 600, CellSize);
    const CollisionId platform = engine.AddObject(CollisionTest::NewBox(*platformActor), 0, {0.0f, 0.0f});
    engine.SetObjectOldPosition(platform, {0.0f, 0.0f});
    const float spacing = 1440.0f / static_cast<float>(PerRow);
    for (int k = 0; k < Crates; ++k) {
      const int row = k / PerRow;
      const Point2D at(-735.0f + spacing * (static_cast<float>(k % PerRow) + (row % 2 ? 0.5f : 0.0f)),
                       10.0f + HalfBox + 2.0f * HalfBox * static_cast<float>(row));
      const CollisionId id = engine.AddObject(CollisionTest::NewBox(*crateActor), 0, at);
      engine.SetObjectOldPosition(id, at);
      crates.push_back({id, at});
    }
    engine.Update(StepSeconds);
    engine.Update(StepSeconds);
  }

  void StepMoving() {
    away = !away;
    for (const Crate& crate : crates) {
      engine.SetObjectPosition(crate.id, {crate.at.x + (away ? 1.0f : 0.0f), crate.at.y});
    }
    engine.Update(StepSeconds);
  }

 private:
  struct Crate {
    CollisionId id;
    Point2D at;
  };
  // Declared first: the engine's objects point into them.
  std::unique_ptr<Collision2D::CollisionActor> platformActor =
      CollisionTest::MakeActor(CollisionTest::SolidBoxFrame(750.0f, 10.0f));
  std::unique_ptr<Collision2D::CollisionActor> crateActor =
      CollisionTest::MakeActor(CollisionTest::SolidBoxFrame(HalfBox));
  Collision2D::CollisionEngine engine;
  std::vector<Crate> crates;
  bool away = false;
};

void HostMoving(benchmark::State& state) {
  HostScene scene;
  for (auto _ : state) scene.StepMoving();
  state.counters["crates"] = HostScene::Crates;
}

BENCHMARK(HostMoving)->Unit(benchmark::kMillisecond);

class ObjectLimitScene {
 public:
  enum Work { Pairs = 1, Statics = 2 };

  ObjectLimitScene(int work, float travel) {
    std::unique_ptr<Collision2D::DynamicObject> probe(CollisionTest::NewBox(*actor));
    boxes = static_cast<int>(Core::ObjectMemoryLimit / (Core::BytesPerObject + probe->HeldBytes()));
    const int stacks = (boxes + Core::CrowdedPairs - 1) / Core::CrowdedPairs;
    engine.Clear();
    engine.AddLayer();
    engine.SetLayerGrid(0, {0.0f, 0.0f}, stacks * CellSize, CellSize, CellSize);
    if (work & Statics) {
      const float width = static_cast<float>(stacks * CellSize);
      for (int k = 0; k < Core::CrowdedStatics - 1; ++k) {
        const float y = 35.0f + 30.0f * static_cast<float>(k) / static_cast<float>(Core::CrowdedStatics);
        engine.AddObject(CollisionTest::NewStaticSegment({0.0f, y}, {width, y}), 0, {});
      }
    }
    for (int k = 0; k < boxes; ++k) {
      const Point2D at(static_cast<float>(CellSize) * (static_cast<float>(k / Core::CrowdedPairs) + 0.5f), 50.0f);
      Collision2D::DynamicObject* box = CollisionTest::NewBox(*actor);
      // Depth 1: each box collides with the statics' depth 0, and with the
      // other boxes only when their pairs are measured.
      box->SetZCollision(1);
      box->SetCanCollid(1, (work & Pairs) ? 1 : 0);
      const CollisionId id = engine.AddObject(box, 0, at);
      engine.SetObjectOldPosition(id, at);
      const float angle = 6.2831853f * static_cast<float>(k % Core::CrowdedPairs) / Core::CrowdedPairs;
      placed.push_back({id, at, Point2D(travel * std::cos(angle), travel * std::sin(angle))});
    }
    // The first steps grow the result pools; the timed ones allocate nothing.
    for (int k = 0; k < 4; ++k) Step();
  }

  void Step() {
    away = !away;
    for (const Placed& box : placed) {
      engine.SetObjectPosition(box.id, away ? Point2D(box.at.x + box.path.x, box.at.y + box.path.y) : box.at);
    }
    engine.Update(StepSeconds);
  }

  int Boxes() const { return boxes; }

 private:
  struct Placed {
    CollisionId id;
    Point2D at;
    Point2D path;
  };
  // Declared first: the engine's objects point into it.
  std::unique_ptr<Collision2D::CollisionActor> actor = CollisionTest::MakeActor(CollisionTest::BoxFrame(HalfBox));
  Collision2D::CollisionEngine engine;
  std::vector<Placed> placed;
  int boxes = 0;
  bool away = false;
};

void ObjectLimit(benchmark::State& state) {
  ObjectLimitScene scene(static_cast<int>(state.range(0)), static_cast<float>(state.range(1)));
  for (auto _ : state) scene.Step();
  state.counters["boxes"] = scene.Boxes();
}

BENCHMARK(ObjectLimit)
    ->ArgNames({"work", "travel"})
    ->ArgsProduct({{ObjectLimitScene::Pairs, ObjectLimitScene::Statics, ObjectLimitScene::Pairs | ObjectLimitScene::Statics},
                   {1, 17}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
