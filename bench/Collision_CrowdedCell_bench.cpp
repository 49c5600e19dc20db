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
// swept cell before it counts as crowded, the step is overloaded, and the
// pairs handed to the narrow phase are those of a crowd, up to their bound
// (Core::MaxCrowdedPairs): the dearest step a crowded cell makes.
//
// HostMoving: a platform of 1,500 by 20 carrying 1,000 crates of side 20 in
// rows of 70, touching it and each other, every crate moving a unit to one
// side and back in turn: the platform overlaps every crate of the bottom
// row and each crate its few neighbours, so that every pair of them is
// handed to the narrow phase, the host's own included.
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

BENCHMARK(CrowdedCellMoving)->ArgName("boxes")->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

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

}  // namespace

BENCHMARK_MAIN();
