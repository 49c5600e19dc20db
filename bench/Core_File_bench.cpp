// Object references through a stream: a saved world of many objects, each
// written once and referred to again later. Every reference looks the object
// table up, so reading or writing n references should take time linear in n.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Core_File.h"
#include "Core_Object.h"

namespace {

std::vector<Core::SmartPtr<Core::Object>> MakeObjects(std::int64_t count) {
  std::vector<Core::SmartPtr<Core::Object>> objects;
  objects.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) objects.emplace_back(ENGINE_NEW Core::Object());
  return objects;
}

// Every object's first occurrence, then a later occurrence of each, last first.
void WriteAll(Core::File& file, const std::vector<Core::SmartPtr<Core::Object>>& objects) {
  for (const auto& object : objects) file.WriteObject(object.Get());
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) file.WriteObject(it->Get());
}

void WriteReferences(benchmark::State& state) {
  const auto objects = MakeObjects(state.range(0));
  for (auto _ : state) {
    Core::MemoryFile file;
    WriteAll(file, objects);
    benchmark::DoNotOptimize(file.GetBuffer().GetData());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

void ReadReferences(benchmark::State& state) {
  Core::MemoryFile written;
  WriteAll(written, MakeObjects(state.range(0)));
  const auto count = static_cast<std::size_t>(state.range(0)) * 2;
  std::vector<Core::SmartPtr<Core::Object>> read;
  read.reserve(count);
  for (auto _ : state) {
    Core::MemoryFile file(written.GetBuffer().GetData(), written.GetBuffer().GetSize());
    for (std::size_t i = 0; i < count; ++i) read.emplace_back(file.ReadObject());
    if (file.HasFailed() || read.front().Get() != read.back().Get()) state.SkipWithError("the stream did not read back");
    state.PauseTiming();
    read.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}

}  // namespace

BENCHMARK(WriteReferences)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadReferences)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
