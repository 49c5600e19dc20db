// Whole-game runs on the headless back end through the test harness: steps
// of simulation per second of the running game (each pass of the harness runs
// one step), the time to build a level, and a save and a load of it, as a
// player's requests make them, for each level the game has.
#include <benchmark/benchmark.h>

#include "Core_Core.h"
#include "Engine_Main.h"
#include "GameHarness.h"
#include "OS_Backend.h"
#include "OS_MessageBox.h"
#include "SavedGameFile.h"

namespace {

void GameSteps(benchmark::State& state) {
  Harness::GameHarness harness;
  Vantrel::Game* game = harness.StartApplication(&CreateGameApplication);
  const auto level = static_cast<double>(state.range(0));
  harness.Boot();
  game->GoToLevel(level);
  harness.RunPasses(2);
  for (auto _ : state) harness.RunPass();
  state.counters["steps_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                          benchmark::Counter::kIsRate);
}

void LevelBuild(benchmark::State& state) {
  Harness::GameHarness harness;
  Vantrel::Game* game = harness.StartApplication(&CreateGameApplication);
  const auto level = static_cast<double>(state.range(0));
  harness.Boot();
  // The pass after a change measures no time and runs no step (see the
  // harness), so each rebuild is two passes: the change, and the quiet one.
  for (auto _ : state) {
    game->GoToLevel(level);
    harness.RunPasses(2);
  }
}

// The game on the level of range(0), its first steps run.
Vantrel::Game* Warm(Harness::GameHarness& harness, const benchmark::State& state) {
  Vantrel::Game* game = harness.StartApplication(&CreateGameApplication);
  harness.Boot();
  game->GoToLevel(static_cast<double>(state.range(0)));
  harness.RunPasses(2);
  harness.RunPasses(10);
  return game;
}

// Each round is the save, in the requests stage of the step that follows
// the request, and that step.
void Save(benchmark::State& state) {
  Harness::GameHarness harness;
  const SavedGameFile file("zept_save_bench");
  Vantrel::Game* game = Warm(harness, state);
  for (auto _ : state) {
    game->RequestSave(Core::String(file.name));
    harness.RunPass();
  }
}

// Each round is the load and its step, and the quiet pass after it.
void Load(benchmark::State& state) {
  Harness::GameHarness harness;
  const SavedGameFile file("zept_load_bench");
  Vantrel::Game* game = Warm(harness, state);
  game->RequestSave(Core::String(file.name));
  harness.RunPass();
  for (auto _ : state) {
    game->RequestLoad(Core::String(file.name));
    harness.RunPasses(2);
  }
}

// One run per level of the game's factory.
void EveryLevel(benchmark::internal::Benchmark* benchmark) {
  Harness::GameHarness harness;
  const Vantrel::Game* game = harness.StartApplication(&CreateGameApplication);
  const std::uint32_t count = game ? game->GetLevelsCount() : 0;
  for (std::uint32_t level = 0; level < count; ++level) benchmark->Arg(static_cast<int>(level));
}

}  // namespace

int main(int argc, char** argv) {
  OS::SelectBackend(OS::BackendKind::Headless);
  OS::SetMessageBoxReporter(&OS::ReportToStandardError);
  Core::CoreScope core;
  benchmark::RegisterBenchmark("GameSteps", GameSteps)->Apply(EveryLevel)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("LevelBuild", LevelBuild)->Apply(EveryLevel)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Save", Save)->Apply(EveryLevel)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Load", Load)->Apply(EveryLevel)->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
