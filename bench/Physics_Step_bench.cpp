// One physics step (Update, then PostCollisionUpdate with this step's
// contacts) of columns of ten stacked boxes at the game's settings: scale 15,
// 150 solver iterations, 60 steps a second. The scene is
// PhysicsTest::BoxStacks (tests/scenes/PhysicsBoxStacks.h).
//
// The solver's work is fixed by its rows and iterations, so besides the step
// time the benchmark reports the time per row and iteration: step time over
// the sum, across the velocity and the position pass, of rows times iterations.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Bench_HeapCounter.h"
#include "PhysicsBoxStacks.h"
#include "Physics_Engine.h"

namespace {

constexpr float StepSeconds = PhysicsTest::BoxStacksPlan::StepSeconds;
// A stack leans slowly over many seconds; the scene is built again before
// that changes what a step costs.
constexpr int StepsPerScene = 300;

using Scene = PhysicsTest::BoxStacks;

void PhysicsStep(benchmark::State& state) {
  const int bodies = static_cast<int>(state.range(0));
  auto scene = std::make_unique<Scene>(bodies);
  int steps = 0;
  std::size_t contacts = 0;
  long long heap = 0;
  double rowIterations = 0.0;
  std::uint32_t velocityRows = 0;
  std::uint32_t positionRows = 0;
  for (auto _ : state) {
    if (steps == StepsPerScene) {
      state.PauseTiming();
      scene = std::make_unique<Scene>(bodies);
      steps = 0;
      state.ResumeTiming();
    }
    const long long heapBefore = Bench::HeapAllocations();
    // What BoxWorld::Step does, with the row count of each pass read between.
    const Physics2D::ConstraintSolver& solver = scene->engine.GetSolver();
    scene->engine.Update(StepSeconds);
    velocityRows = solver.GetRowCount();
    scene->engine.PostCollisionUpdate(StepSeconds);
    positionRows = solver.GetRowCount();
    heap += Bench::HeapAllocations() - heapBefore;
    rowIterations += static_cast<double>(velocityRows + positionRows) * solver.GetIterations();
    contacts += scene->engine.GetContacts().size();
    ++steps;
  }
  state.counters["bodies"] = bodies;
  state.counters["contacts"] = benchmark::Counter(static_cast<double>(contacts), benchmark::Counter::kAvgIterations);
  // Of the last step measured.
  state.counters["rows_velocity"] = velocityRows;
  state.counters["rows_position"] = positionRows;
  state.counters["iterations"] = scene->engine.GetSolver().GetIterations();
  // Seconds per row and iteration, averaged over every step measured.
  state.counters["per_row_iteration"] =
      benchmark::Counter(rowIterations, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // The step's contacts are made by the test helper and handed in as new
  // objects, as the framework will; what the engine itself adds shows here too.
  state.counters["heap_allocs_per_step"] =
      benchmark::Counter(static_cast<double>(heap), benchmark::Counter::kAvgIterations);
}

// Every run takes the same steps of one scene: the stacks settle and lean
// as they go, so a count of steps chosen by the time they take would make
// both the step time and the contacts depend on how fast the build (and
// the machine at that moment) is.
BENCHMARK(PhysicsStep)->Arg(10)->Arg(50)->Arg(200)->Iterations(StepsPerScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
