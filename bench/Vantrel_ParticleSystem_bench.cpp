// The particle step. One update of a 1,000-particle recycling system (the
// simulation and its node's draw into the render queue of the tests'
// recording renderer, log off), in local and in world coordinates, and the
// warm-up of an 800-particle system over 10 s. Counters: nanoseconds per
// particle and heap allocations per update once warm (0: the pool and the
// draw records are fixed when the system is made).
#include <benchmark/benchmark.h>

#include "Bench_HeapCounter.h"
#include "Core_Core.h"
#include "Core_Random.h"
#include "Internal_RenderQueue.h"
#include "OS_Backend.h"
#include "PAL_FileSystem.h"
#include "RecordingRenderer.h"
#include "Vantrel_ParticleSystem.h"

namespace {

constexpr int Particles = 1000;
constexpr float StepSeconds = 1.0f / 60.0f;

Core::SmartPtr<Vantrel::ParticleSystem> MakeSteam(int pool, bool local) {
  const Core::String texture = Core::String(PAL::GetExecutableDirectory()) +
                               Vantrel::ParticleSystemBase::TextureFolder + "Particle_Texture.png";
  Core::SmartPtr<Vantrel::ParticleSystem> system(
      Vantrel::ParticleSystem::ParticleSystemFromTexture(texture, pool, 256.0f, Math::Vector2D(0.0f, -20.0f)));
  system->SetUseLocalCoordinates(local);
  system->SetParticleLifeTime(0.8f, 1.2f);
  system->SetParticleSpeed(40.0f, 80.0f);
  system->SetParticleStartingColor(Math::Color(0.8f, 0.8f, 0.8f, 0.7f), Math::Color(0.9f, 0.9f, 0.9f, 0.7f));
  system->SetParticleEndingColor(Math::Color(0.6f, 0.6f, 0.6f, 0.0f), Math::Color(0.6f, 0.6f, 0.6f, 0.0f));
  return system;
}

void RecyclingUpdate(benchmark::State& state) {
  const bool local = state.range(0) != 0;
  const auto renderer = Testing::RecordingRenderer::Create(800, 600);
  renderer->SetLogging(false);
  Engine::RenderQueue queue;
  queue.SetRenderer(renderer.Get());
  queue.SetViewportCount(1);
  queue.SetCurrentViewport(0);
  Core::SeedRand(1);
  auto system = MakeSteam(Particles, local);
  Engine::ParticleSystem* node = system->GetEngineParticleSystem();
  float x = 0.0f;
  auto update = [&] {
    // A moving system, so world coordinates carry a displacement.
    x = x > 400.0f ? -400.0f : x + 2.0f;
    system->SetPosition(Math::Point2D(x, 0.0f));
    system->Update(StepSeconds);
    node->Draw();
    queue.Flush();
    queue.Clear();
  };
  for (int i = 0; i < 120; ++i) update();

  const long long heapBefore = Bench::HeapAllocations();
  for (auto _ : state) update();
  const long long heapAfter = Bench::HeapAllocations();
  const double updates = static_cast<double>(state.iterations());
  state.counters["time_per_particle"] =
      benchmark::Counter(updates * Particles, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["heap_allocs_per_update"] = static_cast<double>(heapAfter - heapBefore) / updates;
  state.SetItemsProcessed(state.iterations() * Particles);
}

BENCHMARK(RecyclingUpdate)->ArgName("local")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void WarmUpTenSeconds(benchmark::State& state) {
  Core::SeedRand(1);
  for (auto _ : state) {
    state.PauseTiming();
    auto system = MakeSteam(800, true);
    state.ResumeTiming();
    system->WarmUp(10.0f);
    benchmark::DoNotOptimize(system->GetDrawRecords());
    state.PauseTiming();
    system = nullptr;
    state.ResumeTiming();
  }
}

BENCHMARK(WarmUpTenSeconds)->Unit(benchmark::kMillisecond);

}  // namespace
