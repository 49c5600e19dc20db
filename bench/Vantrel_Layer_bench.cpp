// One layer's share of a game step: its Update (no additions or removals
// pending, every object's Update in ascending id) followed by UpdateTransforms
// (every object's scene-node transform rebuilt). Reported per step and per
// object, with the heap allocations of a warm step, which should be none.
#include <benchmark/benchmark.h>

#include <cstdint>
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

}  // namespace

BENCHMARK_MAIN();
