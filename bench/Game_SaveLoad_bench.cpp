// Saves and loads of the game's levels on the headless back end, through the
// test harness: the saved game's record made in memory (SaveRecord), a save
// asked for as a script asks (SaveGame: the record, its checks and the file
// written, with the step after it), and a load asked for the same way
// (LoadGame: the running game's record, the teardown, the file read back
// and the step after it, then the quiet pass after a load). The save folder
// lies in memory where the system has one, so that the disk's flush is not
// what is timed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Core_Core.h"
#include "Core_File.h"
#include "Engine_Main.h"
#include "GameHarness.h"
#include "OS_Backend.h"
#include "OS_Headless.h"
#include "OS_MessageBox.h"

namespace {

// A game some steps into the level of the benchmark's argument.
class LevelGame {
 public:
  explicit LevelGame(const benchmark::State& state) {
    game = harness.StartApplication(&CreateGameApplication);
    harness.Boot();
    game->GoToLevel(static_cast<double>(state.range(0)));
    harness.RunPasses(30);
  }
  Harness::GameHarness harness;
  Vantrel::Game* game = nullptr;
};

void SaveRecord(benchmark::State& state) {
  LevelGame level(state);
  std::int64_t bytes = 0;
  for (auto _ : state) {
    Core::MemoryFile record;
    level.game->Save(record);
    bytes = record.GetBuffer().GetSize();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["record_bytes"] = static_cast<double>(bytes);
}

void SaveGame(benchmark::State& state) {
  LevelGame level(state);
  for (auto _ : state) {
    level.game->RequestSave("bench");
    level.harness.RunPass();
  }
}

void LoadGame(benchmark::State& state) {
  LevelGame level(state);
  level.game->RequestSave("bench");
  level.harness.RunPass();
  for (auto _ : state) {
    level.game->RequestLoad("bench");
    level.harness.RunPasses(2);
  }
}

// The play levels measured: a small one, a large one and the one of most
// objects.
void Levels(benchmark::internal::Benchmark* benchmark) {
  for (const int level : {2, 9, 10}) benchmark->Arg(level);
}

}  // namespace

int main(int argc, char** argv) {
  OS::SelectBackend(OS::BackendKind::Headless);
  OS::SetMessageBoxReporter(&OS::ReportToStandardError);
  Core::CoreScope core;
  const std::filesystem::path memory("/dev/shm");
  std::filesystem::path saves;
  if (std::filesystem::is_directory(memory)) {
    saves = memory / ("zept_saveload_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(saves);
    OS::Headless::SetExecutableSaveFolder(saves.string());
  }
  benchmark::RegisterBenchmark("SaveRecord", SaveRecord)->Apply(Levels)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("SaveGame", SaveGame)->Apply(Levels)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("LoadGame", LoadGame)->Apply(Levels)->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!saves.empty()) std::filesystem::remove_all(saves);
  return 0;
}
