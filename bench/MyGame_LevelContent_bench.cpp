// Warm builds of the levels whose content is rows: the collision actors, then
// every object of the three layers with its animations, collision object,
// body and particle warm-up, each build released before the next. Reports
// the time per build, the recipe's allocations (objects, animations,
// collision objects, forces, emitters) and the heap allocations per build.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "Bench_HeapCounter.h"
#include "Collision_Engine.h"
#include "Core_Core.h"
#include "GameHarness.h"
#include "MyGame_ContentRecipe.h"
#include "MyGame_MyGame.h"
#include "MyGame_MyLevelFactory.h"
#include "OS_Backend.h"
#include "OS_Headless.h"
#include "OS_MessageBox.h"
#include "Physics_Engine.h"
#include "Vantrel_Level.h"

namespace {

void LevelContentBuild(benchmark::State& state) {
  const auto index = static_cast<std::uint32_t>(state.range(0));
  Harness::GameHarness harness;
  const std::filesystem::path documents = std::filesystem::temp_directory_path() / "zept content bench";
  std::filesystem::create_directories(documents);
  OS::Headless::SetDocumentsDirectory(documents.string());
  auto* factory = ENGINE_NEW MyLevelFactory();
  MyGame& game = harness.Start<MyGame>(factory);
  harness.RunPasses(4);
  // What a level change clears before it builds.
  const auto clear = [&game] {
    game.GetCollisionEngine()->Clear();
    game.GetPhysicsEngine()->Reset();
    game.ClearCollisionAssets();
  };
  // Warm: the pools and the file caches have seen one build.
  clear();
  { const Core::SmartPtr<Vantrel::Level> warm(factory->CreateLevel(index)); }
  ContentRecipe::FailAllocation(0);
  const long long heap = Bench::HeapAllocations();
  for (auto _ : state) {
    state.PauseTiming();
    clear();
    state.ResumeTiming();
    Core::SmartPtr<Vantrel::Level> level(factory->CreateLevel(index));
    benchmark::DoNotOptimize(level.Get());
    level = nullptr;
  }
  const auto builds = static_cast<double>(state.iterations());
  state.counters["recipe_allocs_per_build"] = static_cast<double>(ContentRecipe::Allocations()) / builds;
  state.counters["heap_allocs_per_build"] = static_cast<double>(Bench::HeapAllocations() - heap) / builds;
  state.SetLabel(MyLevelFactory::LevelName(index));
  harness.Shutdown();
  std::filesystem::remove_all(documents);
}

}  // namespace

int main(int argc, char** argv) {
  OS::SelectBackend(OS::BackendKind::Headless);
  OS::SetMessageBoxReporter(&OS::ReportToStandardError);
  Core::CoreScope core;
  // Every level by its index (Level_4, Level_5, Level_9, Level_6 and
  // Level_10 with their 2,400-particle chasm warm-ups; Level_9 warms two
  // steam systems for 10 s besides).
  benchmark::RegisterBenchmark("LevelContentBuild", LevelContentBuild)
      ->DenseRange(0, MyLevelFactory::LevelCount - 1)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
