// A step of the running game around the pusher (a pass of the harness, which
// runs one step): a level of 300 objects with the pusher walking and 30 of the
// game's sound objects, each of which finds its objects by name twice a step.
// Reports the step's time, the name lookups of the game's classes and heap
// allocations per step.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "Bench_GameCounters.h"
#include "Core_Core.h"
#include "GameHarness.h"
#include "Input_KeyTable.h"
#include "MyGame_MyGame.h"
#include "MyGame_SoundFXClass.h"
#include "OS_Backend.h"
#include "OS_Headless.h"
#include "OS_MessageBox.h"
#include "PusherScene.h"
#include "Vantrel_Level.h"

namespace {

constexpr int LevelObjects = 300;
// The pusher, its head and arm, the black fade, the camera and the sounds.
constexpr int SceneObjects = 5;
constexpr int SoundObjects = 30;

class CrowdFactory : public MyLevelFactory {
 protected:
  void BuildContent(std::uint32_t index, int layer) override {
    MyLevelFactory::BuildContent(index, layer);
    PusherScene::Options options;
    options.extraSprites = LevelObjects - SceneObjects - SoundObjects;
    PusherScene::AddContent(*this, index, layer, options);
  }
};

// Thirty sound objects from the game's own groups.
void MakeSounds() {
  SoundFXClass caller;
  caller.CreatePusherSounds();
  caller.CreateShellSounds();
  caller.CreateBoxSounds();
  caller.CreateLevelSounds(1);
  caller.CreateHingeSounds();
  caller.CreateMenuSounds();
  caller.CreateElectricSounds();
  caller.CreatePillarSounds();
  caller.CreateWeightPlatformSound();
  caller.CreateChainSound();
}

void PusherStep(benchmark::State& state) {
  Harness::GameHarness harness;
  const std::filesystem::path documents = std::filesystem::temp_directory_path() / "zept pusher bench";
  std::filesystem::create_directories(documents);
  OS::Headless::SetDocumentsDirectory(documents.string());
  MyGame& game = harness.Start<MyGame>(ENGINE_NEW CrowdFactory());
  harness.RunPasses(4);
  game.GoToLevel(Core::String(PusherScene::LevelName));
  harness.RunPasses(2);
  MakeSounds();
  harness.RunPasses(2);
  // Walking into the right-hand wall: the drive, damping, dust and every
  // lookup run each step.
  harness.PressKey(Input::KeyCode::Letter('D'));
  harness.RunPasses(60);
  const Bench::GameStepCounters counters(game);
  for (auto _ : state) harness.RunPass();
  counters.Report(state);
  harness.Shutdown();
  std::filesystem::remove_all(documents);
}

}  // namespace

int main(int argc, char** argv) {
  OS::SelectBackend(OS::BackendKind::Headless);
  OS::SetMessageBoxReporter(&OS::ReportToStandardError);
  Core::CoreScope core;
  benchmark::RegisterBenchmark("PusherStep", PusherStep)->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
