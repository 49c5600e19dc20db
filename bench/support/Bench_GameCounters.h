#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

#include "Bench_HeapCounter.h"
#include "MyGame_FindObject.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"

namespace Bench {

// What a timed loop over a running game's steps did per step: the name
// lookups of the game's classes and the heap allocations, beside the size of
// the current level. Made just before the loop, reported just after it.
class GameStepCounters {
 public:
  explicit GameStepCounters(const Vantrel::Game& game) {
    Vantrel::Layer::GameObjectList objects;
    if (const Vantrel::Level* level = game.GetCurrentLevel()) level->GetGameObjects(objects);
    levelObjects = objects.size();
    lookups = GameObjects::lookupCount;
    heap = HeapAllocations();
  }

  void Report(benchmark::State& state) const {
    const auto steps = static_cast<double>(state.iterations());
    state.counters["lookups_per_step"] = static_cast<double>(GameObjects::lookupCount - lookups) / steps;
    state.counters["heap_allocs_per_step"] = static_cast<double>(HeapAllocations() - heap) / steps;
    state.counters["level_objects"] = static_cast<double>(levelObjects);
  }

 private:
  std::size_t levelObjects = 0;
  std::uint64_t lookups = 0;
  long long heap = 0;
};

}  // namespace Bench
