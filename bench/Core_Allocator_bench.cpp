// The engine allocator (pooled, under the one global lock) against the C heap,
// for the sizes engine objects have, alone and with four threads competing.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Core_Allocator.h"
#include "Core_Core.h"
#include "Core_Random.h"

namespace {

constexpr int Batch = 64;

void* EngineAllocate(std::size_t size) { return Core::LockedPoolAllocate(size); }
void EngineFree(void* block, std::size_t size) { Core::LockedPoolFree(block, size); }
void* HeapAllocate(std::size_t size) { return std::malloc(size); }
void HeapFree(void* block, std::size_t) { std::free(block); }

template <void* (*Allocate)(std::size_t), void (*Free)(void*, std::size_t)>
void FixedSize(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  void* blocks[Batch];
  for (auto _ : state) {
    for (void*& block : blocks) block = Allocate(size);
    benchmark::DoNotOptimize(blocks);
    for (void* block : blocks) Free(block, size);
  }
  state.SetItemsProcessed(state.iterations() * Batch);
}

// Sizes drawn like a frame's worth of engine objects: mostly small records,
// some strings and a few large buffers, freed in a different order.
template <void* (*Allocate)(std::size_t), void (*Free)(void*, std::size_t)>
void Mixed(benchmark::State& state) {
  static constexpr std::size_t sizes[] = {8, 16, 24, 24, 32, 48, 64, 64, 96, 128, 256, 512, 1024, 4095, 5000};
  std::size_t picked[Batch];
  Core::Random random(static_cast<std::uint32_t>(state.thread_index() + 1));
  for (std::size_t& size : picked) size = sizes[random.Next() % (sizeof(sizes) / sizeof(sizes[0]))];
  void* blocks[Batch];
  for (auto _ : state) {
    for (int i = 0; i < Batch; ++i) blocks[i] = Allocate(picked[i]);
    benchmark::DoNotOptimize(blocks);
    for (int i = 0; i < Batch; i += 2) Free(blocks[i], picked[i]);
    for (int i = 1; i < Batch; i += 2) Free(blocks[i], picked[i]);
  }
  state.SetItemsProcessed(state.iterations() * Batch);
}

}  // namespace

#define SIZES Arg(8)->Arg(24)->Arg(64)->Arg(256)->Arg(4095)
BENCHMARK_TEMPLATE(FixedSize, EngineAllocate, EngineFree)->SIZES->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK_TEMPLATE(FixedSize, HeapAllocate, HeapFree)->SIZES->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK_TEMPLATE(Mixed, EngineAllocate, EngineFree)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK_TEMPLATE(Mixed, HeapAllocate, HeapFree)->Threads(1)->Threads(4)->UseRealTime();

int main(int argc, char** argv) {
  Core::CoreScope core;  // the allocator only locks inside a started core
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
