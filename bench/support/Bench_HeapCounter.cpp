/*
 * Replaces malloc, calloc and realloc with versions that add to one shared total, then let glibc
 * allocate.
 */
#include "Bench_HeapCounter.h"

#include <atomic>
#include <cstddef>

namespace {
// Constant-initialised, so calls made before any constructor runs count too.
std::atomic<long long> heapAllocations{0};
}  // namespace

// glibc's own entry points do the work.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);

void* malloc(std::size_t size) {
  heapAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  heapAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) {
  // Counts one even when the block shrinks or stays in place.
  heapAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(block, size);
}
}

namespace Bench {

// Frees never lower this total.
long long HeapAllocations() { return heapAllocations.load(std::memory_order_relaxed); }

}  // namespace Bench
