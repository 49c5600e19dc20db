// A step of "Level_1" among 300 objects, with the pusher standing at rest
// and the level's script running: its title typed, the game running or the
// pause menu open; and the script's Update alone. The same level built as a
// plain level, without a script, is the baseline. Reports the time, the game
// classes' name lookups and heap allocations per step.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <utility>

#include "Bench_GameCounters.h"
#include "Core_Core.h"
#include "GameHarness.h"
#include "Input_KeyTable.h"
#include "Level1Scene.h"
#include "MyGame_MyGame.h"
#include "OS_Backend.h"
#include "OS_Headless.h"
#include "OS_MessageBox.h"
#include "Vantrel_Level.h"

namespace {

constexpr int LevelObjects = 300;
// What the scene, the level's sounds and the pusher's dust make besides the
// crowd, with the level's script.
constexpr int SceneObjects = 23;

class ScriptFactory : public MyLevelFactory {
 public:
  explicit ScriptFactory(bool script) : script(script) {}

 protected:
  void BuildContent(std::uint32_t index, int layer) override {
    MyLevelFactory::BuildContent(index, layer);
    Level1Scene::Options options;
    options.extraSprites = LevelObjects - SceneObjects;
    Level1Scene::AddContent(*this, index, layer, options);
  }
  Vantrel::Level* CreateLevelObject(std::uint32_t index) override {
    if (!script && index == Level1Scene::LevelIndex) return ENGINE_NEW Vantrel::Level();
    return MyLevelFactory::CreateLevelObject(index);
  }

 private:
  bool script;
};

// "Level_1" past its fade and its whole title, the pointer over the pause
// menu's "restart", the menu open or not.
MyGame& Warm(Harness::GameHarness& harness, bool script, bool paused) {
  MyGame& game = harness.Start<MyGame>(ENGINE_NEW ScriptFactory(script));
  harness.RunPasses(4);
  game.GoToLevel(Core::String(Level1Scene::LevelName));
  harness.RunPasses(2);
  harness.RunPasses(600);
  harness.MoveMouse(596, 455);
  if (paused) {
    harness.PressKey(Input::KeyCode::Escape);
    harness.RunPass();
    harness.ReleaseKey(Input::KeyCode::Escape);
  }
  harness.RunPasses(60);
  return game;
}

// range(0): 1 runs Level1Class, 0 a plain level. range(1): 1 with the pause
// menu open. `step` is one round of the timed loop: one step of the game or
// of the level's Update alone.
template <typename Step>
void Measure(benchmark::State& state, Step step) {
  const bool script = state.range(0) != 0;
  const bool paused = state.range(1) != 0;
  Harness::GameHarness harness;
  const std::filesystem::path documents = std::filesystem::temp_directory_path() / "zept level script bench";
  std::filesystem::create_directories(documents);
  OS::Headless::SetDocumentsDirectory(documents.string());
  MyGame& game = Warm(harness, script, paused);
  const Bench::GameStepCounters counters(game);
  for (auto _ : state) step(harness, game);
  counters.Report(state);
  harness.Shutdown();
  std::filesystem::remove_all(documents);
}

// A whole step of the game: a pass of the harness, which runs one step.
void LevelScriptStep(benchmark::State& state) {
  Measure(state, [](Harness::GameHarness& harness, MyGame&) { harness.RunPass(); });
}

// The level's own Update alone, as the step calls it.
void LevelScriptUpdate(benchmark::State& state) {
  Measure(state, [](Harness::GameHarness&, MyGame& game) { game.GetCurrentLevel()->Update(1.0f / 60.0f); });
}

}  // namespace

int main(int argc, char** argv) {
  OS::SelectBackend(OS::BackendKind::Headless);
  OS::SetMessageBoxReporter(&OS::ReportToStandardError);
  Core::CoreScope core;
  for (const auto& [name, run] : {std::pair{"LevelScriptStep", &LevelScriptStep},
                                   std::pair{"LevelScriptUpdate", &LevelScriptUpdate}}) {
    benchmark::RegisterBenchmark(name, run)
        ->ArgNames({"script", "paused"})
        ->Args({0, 0})
        ->Args({1, 0})
        ->Args({0, 1})
        ->Args({1, 1})
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
