// The shells' share of a step: a level of 300 objects with the pusher, its
// arm, the aim line and the shell template, five shells stuck in the arm's
// queue and five in flight. Reports the whole step (a pass of the harness,
// which runs one step) with and without the ten shells, the ten shells'
// updates alone, and the name lookups of the game's classes per step (and
// per ten shell updates).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "Bench_HeapCounter.h"
#include "Core_Core.h"
#include "GameHarness.h"
#include "MyGame_ArmClass.h"
#include "MyGame_BulletClass.h"
#include "MyGame_FindObject.h"
#include "MyGame_ParticleEffects.h"
#include "MyGame_MyGame.h"
#include "OS_Backend.h"
#include "OS_Headless.h"
#include "OS_MessageBox.h"
#include "PusherScene.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"

namespace {

constexpr int LevelObjects = 300;
// The pusher, head, arm, fade, camera, template, tracker, line, cursor and
// the arm's ten sound objects.
constexpr int SceneObjects = 19;
constexpr int StuckShells = 5;
constexpr int FlyingShells = 5;
// A flying shell is put back to the start of its lane this often, before
// it reaches the far wall.
constexpr int FlightSteps = 10;
constexpr float LaneStartX = -300.0f;

class ShellFactory : public MyLevelFactory {
 protected:
  void BuildContent(std::uint32_t index, int layer) override {
    MyLevelFactory::BuildContent(index, layer);
    PusherScene::Options options;
    options.extraSprites = LevelObjects - SceneObjects - StuckShells - FlyingShells;
    options.shellTemplate = true;
    options.aimLine = true;
    PusherScene::AddContent(*this, index, layer, options);
  }
};

// The game in the scene's level with its shells, as the arm would have
// queued them: stuck ones along the top, flying ones in lanes below.
class ShellScene {
 public:
  explicit ShellScene(bool withShells) {
    const std::filesystem::path documents = std::filesystem::temp_directory_path() / "zept shells bench";
    std::filesystem::create_directories(documents);
    OS::Headless::SetDocumentsDirectory(documents.string());
    MyGame& game = harness.Start<MyGame>(ENGINE_NEW ShellFactory());
    harness.RunPasses(4);
    game.GoToLevel(Core::String(PusherScene::LevelName));
    harness.RunPasses(2);
    if (withShells) Launch();
    harness.RunPasses(2);
  }
  ~ShellScene() { harness.Shutdown(); }

  void Step() { harness.RunPass(); }
  // Puts the flying shells back at the start of their lanes, without a sweep.
  void RestartFlights() {
    for (std::size_t i = 0; i < flying.size(); ++i) {
      flying[i]->SetOldPosition(Math::Point2D(LaneStartX, LaneY(static_cast<int>(i))));
    }
  }
  // Every FlightSteps rounds, outside the timing.
  void KeepFlying(benchmark::State& state, int round) {
    if (round % FlightSteps != 0) return;
    state.PauseTiming();
    RestartFlights();
    state.ResumeTiming();
  }
  const std::vector<BulletClass*>& Shells() const { return shells; }

 private:
  static float LaneY(int lane) { return -150.0f + 40.0f * static_cast<float>(lane); }

  void Launch() {
    const auto* shellTemplate = Vantrel::FindObjectByName<BulletClass>("vovoOrb");
    auto* arm = Vantrel::FindObjectByName<ArmClass>("arm");
    Vantrel::Layer* layer = GameEffects::PlayLayer();
    for (int i = 0; i < StuckShells + FlyingShells; ++i) {
      const Core::SmartPtr<BulletClass> shell(shellTemplate->Clone());
      shell->fired = 1;
      if (i < StuckShells) {
        shell->state = BulletClass::Stuck;
        shell->SetPosition(-300.0f + 100.0f * static_cast<float>(i), 250.0f);
        if (shell->GetTrail()) shell->GetTrail()->Destroy();
        arm->liveShells.push_back(shell.Get());
      } else {
        shell->direction = Math::Vector2D(50.0f, 0.0f);
        shell->step = ArmClass::ShellFlightPerStep / 50.0f;
        flying.push_back(shell.Get());
      }
      layer->AddGameObject(shell.Get());
      shells.push_back(shell.Get());
    }
    RestartFlights();
  }

  Harness::GameHarness harness;
  std::vector<BulletClass*> shells;
  std::vector<BulletClass*> flying;
};

void ShellsStep(benchmark::State& state) {
  ShellScene scene(state.range(0) != 0);
  const std::uint64_t lookupsBefore = GameObjects::lookupCount;
  const long long heapBefore = Bench::HeapAllocations();
  int round = 0;
  for (auto _ : state) {
    scene.KeepFlying(state, ++round);
    scene.Step();
  }
  const auto steps = static_cast<double>(state.iterations());
  state.counters["lookups_per_step"] = static_cast<double>(GameObjects::lookupCount - lookupsBefore) / steps;
  state.counters["heap_allocs_per_step"] = static_cast<double>(Bench::HeapAllocations() - heapBefore) / steps;
}

// The ten shells' updates alone, on the collision results of the last step.
void ShellUpdates(benchmark::State& state) {
  ShellScene scene(true);
  const std::vector<BulletClass*>& shells = scene.Shells();
  const float dt = 1.0f / 60.0f;
  const std::uint64_t lookupsBefore = GameObjects::lookupCount;
  int round = 0;
  for (auto _ : state) {
    scene.KeepFlying(state, ++round);
    for (BulletClass* shell : shells) shell->Update(dt);
  }
  state.counters["lookups_per_10_shells"] =
      static_cast<double>(GameObjects::lookupCount - lookupsBefore) / static_cast<double>(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
  OS::SelectBackend(OS::BackendKind::Headless);
  OS::SetMessageBoxReporter(&OS::ReportToStandardError);
  Core::CoreScope core;
  benchmark::RegisterBenchmark("ShellsStep", ShellsStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("ShellUpdates", ShellUpdates)->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
