// "Level_4" with its bridge as the level's builder makes it (two chains of
// six links hung between the nailed bar and the platform), past its start:
// a whole step of the game (a pass of the harness, which runs one step), and
// the physics engine's step alone. Reports steps per second of simulation as
// items.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <utility>

#include "ChainScene.h"
#include "Core_Core.h"
#include "GameHarness.h"
#include "Level1Scene.h"
#include "MyGame_LevelNames.h"
#include "MyGame_MyGame.h"
#include "OS_Backend.h"
#include "OS_Headless.h"
#include "OS_MessageBox.h"
#include "Physics_Engine.h"

namespace {

constexpr std::uint32_t Level4Index = LevelNames::IndexOf("Level_4");
constexpr float StepSeconds = 1.0f / 60.0f;

class ChainFactory : public MyLevelFactory {
 public:
  explicit ChainFactory(std::string sheets) : sheets(std::move(sheets)) {}

 protected:
  void BuildContent(std::uint32_t index, int layer) override {
    MyLevelFactory::BuildContent(index, layer);
    Level1Scene::Options options;
    options.levelIndex = Level4Index;
    Level1Scene::AddContent(*this, index, layer, options);
    if (index == Level4Index && layer == 1) ChainScene::AddLevel4Bridge(*this, sheets);
  }

 private:
  std::string sheets;
};

template <typename Step>
void Measure(benchmark::State& state, Step step) {
  Harness::GameHarness harness;
  const std::filesystem::path documents = std::filesystem::temp_directory_path() / "zept level 4 chains bench";
  std::filesystem::create_directories(documents);
  OS::Headless::SetDocumentsDirectory(documents.string());
  if (!ChainScene::WriteBridgeSheets(documents.string())) {
    state.SkipWithError("the bridge's sheets could not be written");
    return;
  }
  MyGame& game = harness.Start<MyGame>(ENGINE_NEW ChainFactory(documents.string()));
  harness.RunPasses(4);
  game.GoToLevel(Core::String("Level_4"));
  harness.RunPasses(2);
  harness.RunPasses(120);
  for (auto _ : state) step(harness, game);
  state.SetItemsProcessed(state.iterations());
  harness.Shutdown();
  std::filesystem::remove_all(documents);
}

void Level4ChainsStep(benchmark::State& state) {
  Measure(state, [](Harness::GameHarness& harness, MyGame&) { harness.RunPass(); });
}

void Level4ChainsPhysics(benchmark::State& state) {
  Measure(state, [](Harness::GameHarness&, MyGame& game) { game.GetPhysicsEngine()->Update(StepSeconds); });
}

}  // namespace

int main(int argc, char** argv) {
  OS::SelectBackend(OS::BackendKind::Headless);
  OS::SetMessageBoxReporter(&OS::ReportToStandardError);
  Core::CoreScope core;
  benchmark::RegisterBenchmark("Level4ChainsStep", &Level4ChainsStep)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Level4ChainsPhysics", &Level4ChainsPhysics)->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
