// Whole-game runs on the headless back end through the test harness: steps
// of simulation per second of the running game (each pass of the harness runs
// one step) and the time to build a level, for each level the game has. A
// save and a load of a level are timed by Game_SaveLoad_bench.
#include <benchmark/benchmark.h>

#include "Core_Core.h"
#include "Engine_Main.h"
#include "GameHarness.h"
#include "OS_Backend.h"
#include "OS_MessageBox.h"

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
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
