#pragma once

// Counts every heap allocation of the process: the engine's global operators
// and its pool refills end in malloc too. A benchmark linked with the counter
// reads it before and after its timed loop to show what a warm step or pass
// allocates.
namespace Bench {

long long HeapAllocations();

}  // namespace Bench
