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

// What a timed loop over a running game's frames did per frame: the name
// lookups of the game's classes and the heap allocations, beside the size of
// the current level. Made just before the loop, reported just after it.
class GameFrameCounters {
 public:
  explicit GameFrameCounters(const Vantrel::Game& game) {
    Vantrel::Layer::GameObjectList objects;
    if (const Vantrel::Level* level = game.GetCurrentLevel()) level->GetGameObjects(objects);
    levelObjects = objects.size();
    lookups = GameObjects::lookupCount;
    heap = HeapAllocations();
  }

  void Report(benchmark::State& state) const {
    const auto frames = static_cast<double>(state.iterations());
    state.counters["lookups_per_frame"] = static_cast<double>(GameObjects::lookupCount - lookups) / frames;
    state.counters["heap_allocs_per_frame"] = static_cast<double>(HeapAllocations() - heap) / frames;
    state.counters["level_objects"] = static_cast<double>(levelObjects);
  }

 private:
  std::size_t levelObjects = 0;
  std::uint64_t lookups = 0;
  long long heap = 0;
};

}  // namespace Bench
