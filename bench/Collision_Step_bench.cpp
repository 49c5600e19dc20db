// One collision step (CollisionEngine::Update) of moving boxes over a static
// floor plan of 30 segments: a floor and two walls, and ledges between the
// lowest rows of boxes. Reported as time per step and per box.
//
// Geometry mode (collision type 1) is the game's case: swept shapes against
// each other and against the statics. Bounding-rectangle mode (type 0) makes
// no static tests and only a cheap pair test, so what remains is mostly the
// layer's own work: refresh, grid, pairing and commit.
//
// The boxes stand in rows of 50, 40 units apart, filling the area from the
// floor up. Every step each box jumps 12 units down and sideways, or back,
// neighbours sideways towards each other: the boxes of the lowest row reach
// the floor, those above a ledge reach it, and neighbours meet. 17 units of
// travel make 17 of the at most 20 sub-steps, near the narrow phase's
// dearest case. Handing the new positions in is part of the timed step, as
// in a game frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "CollisionLayerTestSupport.h"
#include "Bench_HeapCounter.h"
#include "Collision_Engine.h"

namespace {

using namespace Collision2D;
using Math::Point2D;

constexpr float Left = -1000.0f;
constexpr float Right = 1000.0f;
constexpr float Bottom = -740.0f;
constexpr float Top = 760.0f;
constexpr int CellSize = 100;

constexpr int BoxesPerRow = 50;
constexpr float HalfBox = 10.0f;
constexpr float Spacing = 40.0f;
constexpr float Jump = 12.0f;
constexpr float FrameTime = 1.0f / 60.0f;
// The first steps grow the cells' lists, the candidate lists and the result
// pools; the timed steps then allocate nothing.
constexpr int WarmUpSteps = 4;

struct Segment {
  Point2D a;
  Point2D b;
};

// 10 floor pieces, 5 pieces of each wall and 10 ledges: a ledge lies 10 units
// below the boxes of one of the rows 1 to 4, as the floor does below row 0,
// and the boxes above it reach it on their way down.
std::vector<Segment> FloorPlan() {
  std::vector<Segment> plan;
  for (int k = 0; k < 10; ++k) {
    const float x = Left + 200.0f * static_cast<float>(k);
    plan.push_back({{x, Bottom}, {x + 200.0f, Bottom}});
  }
  for (const float x : {Left, Right}) {
    for (int k = 0; k < 5; ++k) {
      const float y = Bottom + 300.0f * static_cast<float>(k);
      plan.push_back({{x, y}, {x, y + 300.0f}});
    }
  }
  for (int k = 0; k < 10; ++k) {
    const float x = Left + 60.0f + 190.0f * static_cast<float>(k);
    const float y = Bottom + Spacing * static_cast<float>(k % 4 + 1);
    plan.push_back({{x, y}, {x + 120.0f, y}});
  }
  return plan;
}

class Scene {
 public:
  Scene(int boxes, std::uint8_t collisionType) {
    engine.AddLayer();
    engine.SetLayerGrid(0, {Left, Bottom}, static_cast<int>(Right - Left), static_cast<int>(Top - Bottom), CellSize);
    std::uint32_t userId = 1;
    for (const Segment& s : FloorPlan()) engine.AddObject(CollisionTest::NewStaticSegment(s.a, s.b, userId++), 0, {});
    for (int k = 0; k < boxes; ++k) {
      const int column = k % BoxesPerRow;
      const int row = k / BoxesPerRow;
      const Point2D base(Left + 20.0f + Spacing * static_cast<float>(column),
                         Bottom + HalfBox + 10.0f + Spacing * static_cast<float>(row));
      const float sideways = column % 2 == 0 ? Jump : -Jump;
      const CollisionId id = engine.AddObject(CollisionTest::NewBox(*actor, collisionType), 0, base);
      engine.SetObjectOldPosition(id, base);
      placed.push_back({id, base, Point2D(base.x + sideways, base.y - Jump)});
    }
    for (int k = 0; k < WarmUpSteps; ++k) Step();
  }

  void Step() {
    away = !away;
    for (const Box& box : placed) engine.SetObjectPosition(box.id, away ? box.away : box.base);
    engine.Update(FrameTime);
  }

  int BoxesInCollision() const {
    int count = 0;
    for (const Box& box : placed) count += engine.ObjectInCollision(box.id) ? 1 : 0;
    return count;
  }

 private:
  struct Box {
    CollisionId id;
    Point2D base;
    Point2D away;
  };

  // Declared first: the engine's objects point into it.
  std::unique_ptr<CollisionActor> actor = CollisionTest::MakeActor(CollisionTest::BoxFrame(HalfBox));
  CollisionEngine engine;
  std::vector<Box> placed;
  bool away = false;
};

void CollisionStep(benchmark::State& state) {
  const int boxes = static_cast<int>(state.range(0));
  Scene scene(boxes, static_cast<std::uint8_t>(state.range(1)));
  const long long heapBefore = Bench::HeapAllocations();
  for (auto _ : state) scene.Step();
  const long long heapAfter = Bench::HeapAllocations();
  // Outside the timing: how much the steps found, over one step each way.
  int inCollision = 0;
  for (int k = 0; k < 2; ++k) {
    scene.Step();
    inCollision += scene.BoxesInCollision();
  }
  state.counters["boxes"] = boxes;
  state.counters["per_box"] = benchmark::Counter(static_cast<double>(state.iterations()) * boxes,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["in_collision"] = inCollision / 2.0;
  state.counters["heap_allocs_per_step"] =
      static_cast<double>(heapAfter - heapBefore) / static_cast<double>(state.iterations());
}

BENCHMARK(CollisionStep)
    ->ArgNames({"boxes", "type"})
    ->ArgsProduct({{50, 200, 1000}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
