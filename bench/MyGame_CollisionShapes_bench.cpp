// One build of the collision shape library, as every level build and restart
// makes it: all 177 actors with their animations, frames and shapes built
// from the tables, then deleted again as the next level change does. Reported
// per build and per actor, with the heap allocations (malloc calls) and the
// builder's own allocations of one build.
#include <benchmark/benchmark.h>

#include <vector>

#include "Bench_HeapCounter.h"
#include "Collision_CollisionActor.h"
#include "MyGame_CollisionShapeLibrary.h"

namespace {

void BuildAndClearCollisionActors(benchmark::State& state) {
  Collision2D::CollisionActor* entries[CollisionShapes::ActorCount] = {};
  std::vector<Collision2D::CollisionActor*> list;
  list.reserve(CollisionShapes::ActorCount);
  const CollisionShapes::HandOver handOver = [&list](Collision2D::CollisionActor* actor) { list.push_back(actor); };

  const long long heapBefore = Bench::HeapAllocations();
  const long long builderBefore = CollisionShapes::GetBuilderAllocationCount();
  for (auto _ : state) {
    CollisionShapes::BuildCollisionActors(entries, handOver);
    for (Collision2D::CollisionActor* actor : list) delete actor;
    list.clear();
  }
  const double builds = static_cast<double>(state.iterations());
  state.counters["per_actor"] = benchmark::Counter(builds * CollisionShapes::ActorCount,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["heap_allocs_per_build"] = static_cast<double>(Bench::HeapAllocations() - heapBefore) / builds;
  state.counters["builder_allocs_per_build"] =
      static_cast<double>(CollisionShapes::GetBuilderAllocationCount() - builderBefore) / builds;
}

BENCHMARK(BuildAndClearCollisionActors)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
