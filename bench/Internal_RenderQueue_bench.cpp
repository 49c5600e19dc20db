// The render queue's hot path: 2,000 sprite items queued, depth-sorted and
// drawn each pass through the recording renderer with its log off, so the
// figure is the queue's own cost. Counters: nanoseconds per item, and heap
// allocations per pass once warm (0 when the lists reuse their storage).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "Bench_HeapCounter.h"
#include "Core_Core.h"
#include "FakeTexture.h"
#include "Internal_RenderQueue.h"
#include "RecordingRenderer.h"

namespace {

constexpr int ItemsPerPass = 2000;
constexpr int TextureCount = 16;
constexpr int WarmPasses = 3;

// One pass as the scene graph drives it: every sprite builds its item on the
// stack and queues it, then the queue draws and empties.
void RunPass(Engine::RenderQueue& queue, const std::vector<Core::SmartPtr<Renderer::ITexture>>& textures) {
  for (int i = 0; i < ItemsPerPass; ++i) {
    Engine::RenderItem item;
    item.spriteQuad = 1;
    item.group = 0;
    item.texture = textures[static_cast<std::size_t>(i % TextureCount)];
    item.worldMatrix = Math::Matrix4x4::Translation(static_cast<float>(i % 800), static_cast<float>(i % 600),
                                                    static_cast<float>((i * 7919) % 97));
    item.worldMatrix.m[0] = 32.0f;
    item.worldMatrix.m[5] = 32.0f;
    queue.AddItem(item);
  }
  queue.Flush();
  queue.Clear();
}

void SpriteItems(benchmark::State& state) {
  const auto renderer = Testing::RecordingRenderer::Create(800, 600);
  renderer->SetLogging(false);
  std::vector<Core::SmartPtr<Renderer::ITexture>> textures;
  for (int i = 0; i < TextureCount; ++i) textures.emplace_back(ENGINE_NEW Testing::FakeTexture(64, 64));
  Engine::RenderQueue queue;
  queue.SetRenderer(renderer.Get());
  queue.SetViewportCount(1);
  queue.SetCurrentViewport(0);
  for (int i = 0; i < WarmPasses; ++i) RunPass(queue, textures);

  const long long heapBefore = Bench::HeapAllocations();
  for (auto _ : state) RunPass(queue, textures);
  const long long heapAfter = Bench::HeapAllocations();
  const double passes = static_cast<double>(state.iterations());
  state.counters["time_per_item"] =
      benchmark::Counter(passes * ItemsPerPass, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["heap_allocs_per_pass"] = static_cast<double>(heapAfter - heapBefore) / passes;
  state.SetItemsProcessed(state.iterations() * ItemsPerPass);
}

BENCHMARK(SpriteItems)->Unit(benchmark::kMicrosecond);

}  // namespace
