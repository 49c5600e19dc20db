// A frame of the running game around the pusher: a level of 300 objects
// with the pusher walking and 30 of the game's sound objects, each of which
// finds its objects by name twice a frame. Reports the frame's time, the
// name lookups of the game's classes and heap allocations per frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "Bench_HeapCounter.h"
#include "Core_Core.h"
#include "GameHarness.h"
#include "Input_KeyTable.h"
#include "MyGame_FindObject.h"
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

void PusherFrame(benchmark::State& state) {
  Harness::GameHarness harness;
  const std::filesystem::path documents = std::filesystem::temp_directory_path() / "zept pusher bench";
  std::filesystem::create_directories(documents);
  OS::Headless::SetDocumentsDirectory(documents.string());
  MyGame& game = harness.Start<MyGame>(ENGINE_NEW CrowdFactory());
  harness.StepFrames(4);
  game.GoToLevel(Core::String(PusherScene::LevelName));
  harness.StepFrames(2);
  MakeSounds();
  harness.StepFrames(2);
  // Walking into the right-hand wall: the drive, damping, dust and every
  // lookup run each frame.
  harness.PressKey(Input::KeyCode::Letter('D'));
  harness.StepFrames(60);
  Vantrel::Layer::GameObjectList objects;
  game.GetCurrentLevel()->GetGameObjects(objects);

  const std::uint64_t lookupsBefore = GameObjects::lookupCount;
  const long long heapBefore = Bench::HeapAllocations();
  for (auto _ : state) harness.StepFrame();
  const auto frames = static_cast<double>(state.iterations());
  state.counters["lookups_per_frame"] = static_cast<double>(GameObjects::lookupCount - lookupsBefore) / frames;
  state.counters["heap_allocs_per_frame"] = static_cast<double>(Bench::HeapAllocations() - heapBefore) / frames;
  state.counters["level_objects"] = static_cast<double>(objects.size());
  harness.Shutdown();
  std::filesystem::remove_all(documents);
}

}  // namespace

int main(int argc, char** argv) {
  OS::SelectBackend(OS::BackendKind::Headless);
  OS::SetMessageBoxReporter(&OS::ReportToStandardError);
  Core::CoreScope core;
  benchmark::RegisterBenchmark("PusherFrame", PusherFrame)->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
