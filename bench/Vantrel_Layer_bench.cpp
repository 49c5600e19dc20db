// One layer's share of a game step: its Update (no additions or removals
// pending, every object's Update in ascending id) followed by UpdateTransforms
// (every object's scene-node transform rebuilt). Reported per step and per
// object, with the heap allocations of a warm step, which should be none.
//
// And a step of removals: the objects one step made destroyed in the next,
// beside as many just made, and that next Update, which carries the
// removals out (the scene group, the update order, the name lookup) and
// frees them; the objects all of one name, or each of its own. Reported per
// step and per object removed.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "Bench_HeapCounter.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_Layer.h"

namespace {

void LayerStep(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Vantrel::GameObject::ResetIdCounter();
  const Core::SmartPtr<Vantrel::Layer> layer(ENGINE_NEW Vantrel::Layer(0.0f));
  for (int i = 0; i < count; ++i) {
    auto* object = ENGINE_NEW Vantrel::GameObject();
    object->SetPosition(static_cast<float>(i % 100), static_cast<float>(i / 100));
    object->SetRotationAngle(static_cast<float>(i % 360));
    layer->AddGameObject(object);
  }
  constexpr float dt = 1.0f / 60.0f;
  layer->Update(dt);  // attaches them all
  const long long heapBefore = Bench::HeapAllocations();
  for (auto _ : state) {
    layer->Update(dt);
    layer->UpdateTransforms();
  }
  const long long heapAfter = Bench::HeapAllocations();
  state.counters["objects"] = count;
  state.counters["per_object"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["heap_allocs_per_step"] =
      static_cast<double>(heapAfter - heapBefore) / static_cast<double>(state.iterations());
}

BENCHMARK(LayerStep)->ArgName("objects")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// `count` objects queued into the layer, all named "copy" or, with
// `names`, each a name of its own from the counter; the layer alone holds
// them.
std::vector<Vantrel::GameObject*> AddNamed(Vantrel::Layer& layer, int count, int* names = nullptr) {
  std::vector<Vantrel::GameObject*> made;
  made.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto* object = ENGINE_NEW Vantrel::GameObject();
    object->SetName(names ? Core::String("bullet") + Core::ToString(++*names) : Core::String("copy"));
    layer.AddGameObject(object);
    made.push_back(object);
  }
  return made;
}

void Removals(benchmark::State& state, int* names) {
  const int count = static_cast<int>(state.range(0));
  Vantrel::GameObject::ResetIdCounter();
  const Core::SmartPtr<Vantrel::Layer> layer(ENGINE_NEW Vantrel::Layer(0.0f));
  constexpr float dt = 1.0f / 60.0f;
  std::vector<Vantrel::GameObject*> older = AddNamed(*layer, count, names);
  layer->Update(dt);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Vantrel::GameObject*> newer = AddNamed(*layer, count, names);
    layer->Update(dt);  // attaches them
    state.ResumeTiming();
    for (Vantrel::GameObject* object : older) object->Destroy();
    layer->Update(dt);
    older = std::move(newer);
  }
  state.counters["removed"] = count;
  state.counters["per_removal"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void LayerRemovals(benchmark::State& state) { Removals(state, nullptr); }

BENCHMARK(LayerRemovals)->ArgName("removed")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same with every object named anew, as a game names its bullets by a
// counter: each removal takes its name out of the lookup too.
void LayerRemovalsOfNewNames(benchmark::State& state) {
  int names = 0;
  Removals(state, &names);
}

BENCHMARK(LayerRemovalsOfNewNames)
    ->ArgName("removed")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
