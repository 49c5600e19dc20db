// The game's contact hook at the "Level_6" index, whose rules are the
// longest: a mix of named pairs (found early, late, in either order),
// pairs no rule names and contacts with static geometry, as contact
// generation asks them once per contact point. Reports the time per call
// and the heap allocations per call (none expected).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Bench_HeapCounter.h"
#include "Core_Core.h"
#include "GameHarness.h"
#include "MyGame_MyGame.h"
#include "MyGame_LevelNames.h"
#include "MyGame_MyLevelFactory.h"
#include "OS_Backend.h"
#include "OS_MessageBox.h"
#include "Vantrel_GameObject.h"

namespace {

constexpr std::int32_t Level6Index = LevelNames::IndexOf("Level_6");

struct Call {
  const char* first;
  const char* second;  // null: static geometry
};

constexpr Call Calls[] = {
    {"box1", "pusher"},     {"pusher", "vovoOrb"},  {"vovoOrb", "pusher"}, {"box1", "boxgen"},
    {"pusher", nullptr},    {"box1", nullptr},      {"pillar", nullptr},   {"vovoOrb", nullptr},
    {"photo", "electric2"}, {"electric2", "photo"}, {"corner", "box1"},    {"hinge", "weightPlat1"},
    {"vovoOrb", "box1"},    {"pusher", "corner"},   {"box1", "box1"},      {"pusher", "electric3"},
};

void OnContactLevel6(benchmark::State& state) {
  Harness::GameHarness harness;
  MyGame& game = harness.Start<MyGame>(ENGINE_NEW MyLevelFactory(), Harness::GameHarness::DefaultSettings(),
                                       Level6Index);
  std::vector<Core::SmartPtr<Vantrel::GameObject>> objects;
  std::vector<std::pair<Vantrel::GameObject*, Vantrel::GameObject*>> pairs;
  auto named = [&objects](const char* name) -> Vantrel::GameObject* {
    if (!name) return nullptr;
    objects.emplace_back(ENGINE_NEW Vantrel::GameObject());
    objects.back()->SetName(name);
    return objects.back().Get();
  };
  for (const Call& call : Calls) pairs.emplace_back(named(call.first), named(call.second));

  std::int64_t made = 0;
  const long long heapBefore = Bench::HeapAllocations();
  for (auto _ : state) {
    for (const auto& [first, second] : pairs) {
      float restitution = 0.3f;
      float friction = 0.5f;
      Vantrel::oneWayCollision = 0;
      made += game.OnContact(first, second, &restitution, &friction) ? 1 : 0;
      benchmark::DoNotOptimize(restitution);
      benchmark::DoNotOptimize(friction);
    }
  }
  const long long heapAfter = Bench::HeapAllocations();
  benchmark::DoNotOptimize(made);
  const double calls = static_cast<double>(state.iterations()) * static_cast<double>(pairs.size());
  state.SetItemsProcessed(static_cast<std::int64_t>(calls));
  state.counters["ns_per_call"] =
      benchmark::Counter(calls, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["heap_allocs_per_call"] = static_cast<double>(heapAfter - heapBefore) / calls;
  objects.clear();
  harness.Shutdown();
}

}  // namespace

int main(int argc, char** argv) {
  OS::SelectBackend(OS::BackendKind::Headless);
  OS::SetMessageBoxReporter(&OS::ReportToStandardError);
  Core::CoreScope core;
  benchmark::RegisterBenchmark("OnContactLevel6", OnContactLevel6);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
