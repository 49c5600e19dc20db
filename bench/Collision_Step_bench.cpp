// One collision step (CollisionEngine::Update) of moving boxes over a static
// floor plan of 30 segments: a floor and two walls, and ledges between the
// lowest rows of boxes. Reported as time per step and per box.
//
// Geometry mode (collision type 1) is the game's case: swept shapes against
// each other and against the statics. Bounding-rectangle mode (type 0) makes
// no static tests and only a cheap pair test, so what remains is mostly the
// layer's own work: refresh, grid, pairing and commit.
//
// The scene is CollisionTest::BoxField (tests/scenes/CollisionBoxField.h);
// handing the new positions in is part of the timed step, as in a game step.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Bench_HeapCounter.h"
#include "CollisionBoxField.h"

namespace {

using Scene = CollisionTest::BoxField;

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
