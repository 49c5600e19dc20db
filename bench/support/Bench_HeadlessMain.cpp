// The main of the benchmarks that run engine objects without a window or a
// device: the headless back end, and the engine's core set up for the whole run.

#include <benchmark/benchmark.h>

#include "Core_Core.h"
#include "OS_Backend.h"

int main(int argc, char** argv) {
  OS::SelectBackend(OS::BackendKind::Headless);
  Core::CoreScope core;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
