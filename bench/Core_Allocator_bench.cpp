// The engine allocator against the C heap, for the sizes engine objects have,
// alone and with four threads competing.
//
// glibc's malloc takes a cheaper path while the process has never started a
// thread, and leaves it for good once one has; a game always has its sound
// thread. So the one-thread rows run twice: first while no thread has ever run
// (the "NoThreadYet/" rows), then after one thread has come and gone
// ("AfterAThread/"), followed by the four-thread rows. The "single_threaded"
// counter shows which mode glibc was in.
#include <benchmark/benchmark.h>
#include <sys/single_threaded.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "Core_Allocator.h"
#include "Core_Core.h"
#include "Core_Random.h"

namespace {

constexpr int Batch = 64;

void* EngineAllocate(std::size_t size) { return Core::LockedPoolAllocate(size); }
void EngineFree(void* block, std::size_t size) { Core::LockedPoolFree(block, size); }
void* HeapAllocate(std::size_t size) { return std::malloc(size); }
void HeapFree(void* block, std::size_t) { std::free(block); }

void ReportMode(benchmark::State& state) {
  state.counters["single_threaded"] = __libc_single_threaded ? 1.0 : 0.0;
}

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
  ReportMode(state);
}

// Sizes drawn like a step's worth of engine objects: mostly small records,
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
  ReportMode(state);
}

using Function = void (*)(benchmark::State&);

struct Row {
  const char* name;
  Function function;
  bool sized;
};

const Row Rows[] = {
    {"FixedSize<Engine>", &FixedSize<EngineAllocate, EngineFree>, true},
    {"FixedSize<Heap>", &FixedSize<HeapAllocate, HeapFree>, true},
    {"Mixed<Engine>", &Mixed<EngineAllocate, EngineFree>, false},
    {"Mixed<Heap>", &Mixed<HeapAllocate, HeapFree>, false},
};

void Register(const std::string& phase, int threads) {
  for (const Row& row : Rows) {
    benchmark::internal::Benchmark* benchmark =
        benchmark::RegisterBenchmark((phase + row.name).c_str(), row.function)->Threads(threads)->UseRealTime();
    if (row.sized) benchmark->Arg(8)->Arg(24)->Arg(64)->Arg(256)->Arg(4095);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Core::CoreScope core;  // the allocator only locks inside a started core
  benchmark::Initialize(&argc, argv);
  // A reporter per run: the library's own default one does not survive a run
  // whose filter matched nothing.
  benchmark::ConsoleReporter beforeThreads(benchmark::ConsoleReporter::OO_Tabular);
  Register("NoThreadYet/", 1);
  benchmark::RunSpecifiedBenchmarks(&beforeThreads);
  benchmark::ClearRegisteredBenchmarks();
  std::thread([] {}).join();
  benchmark::ConsoleReporter afterThreads(benchmark::ConsoleReporter::OO_Tabular);
  Register("AfterAThread/", 1);
  Register("AfterAThread/", 4);
  benchmark::RunSpecifiedBenchmarks(&afterThreads);
  benchmark::Shutdown();
  return 0;
}
