#include "Core_Allocator.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Core_Base.h"
#include "OS_Thread.h"

namespace Core {
namespace {

PoolSizeClass** pool = nullptr;
// Once the exit handlers have released the pools they are never made again:
// late requests go to the C heap and late releases of pooled sizes are dropped.
bool poolDestroyed = false;
std::atomic<OS::NativeMutex*> allocatorMutex{nullptr};

int ElementSizeFor(std::size_t size) {
  const std::size_t rounded = (size + PoolGranularity - 1) / PoolGranularity * PoolGranularity;
  return static_cast<int>(rounded < PoolGranularity ? PoolGranularity : rounded);
}

bool Refill(PoolSizeClass* sizeClass) {
  auto* chunk = static_cast<PoolChunk*>(std::malloc(sizeof(PoolChunk)));
  if (!chunk) return false;
  const std::size_t step = static_cast<std::size_t>(sizeClass->elementSize);
  chunk->block = static_cast<unsigned char*>(std::malloc(step * sizeClass->elementsPerChunk));
  if (!chunk->block) {
    std::free(chunk);
    return false;
  }
  chunk->next = sizeClass->chunks;
  sizeClass->chunks = chunk;
  // Ascending address order, so the first requests of a fresh chunk lie end to end.
  for (int i = 0; i < sizeClass->elementsPerChunk; ++i) {
    unsigned char* element = chunk->block + step * i;
    void* next = (i + 1 < sizeClass->elementsPerChunk) ? element + step : nullptr;
    std::memcpy(element, &next, sizeof(next));
  }
  sizeClass->freeList = chunk->block;
  return true;
}

struct ScopedAllocatorLock {
  ScopedAllocatorLock() { LockAllocator(); }
  ~ScopedAllocatorLock() { UnlockAllocator(); }
  ScopedAllocatorLock(const ScopedAllocatorLock&) = delete;
  ScopedAllocatorLock& operator=(const ScopedAllocatorLock&) = delete;
};

void* UncheckedMalloc(std::size_t size) noexcept {
  ScopedAllocatorLock lock;
  return std::malloc(size == 0 ? 1 : size);
}

void* CheckedMalloc(std::size_t size) {
  void* block = UncheckedMalloc(size);
  if (!block) throw BadAllocation();
  return block;
}

void LockedFree(void* block) noexcept {
  if (!block) return;
  ScopedAllocatorLock lock;
  std::free(block);
}

}  // namespace

PoolSizeClass** MemoryPool::GetInstance() {
  if (!pool && !poolDestroyed) Create();
  return pool;
}

void MemoryPool::Create() {
  if (pool || poolDestroyed) return;
  pool = static_cast<PoolSizeClass**>(std::calloc(MaxPooledSize + 1, sizeof(PoolSizeClass*)));
  if (pool) std::atexit(&MemoryPool::Destroy);
}

void MemoryPool::Destroy() {
  if (!pool) return;
  for (std::size_t size = 0; size <= MaxPooledSize; ++size) {
    PoolSizeClass* sizeClass = pool[size];
    if (!sizeClass) continue;
    for (PoolChunk* chunk = sizeClass->chunks; chunk;) {
      PoolChunk* next = chunk->next;
      std::free(chunk->block);
      std::free(chunk);
      chunk = next;
    }
    std::free(sizeClass);
  }
  std::free(pool);
  pool = nullptr;
  poolDestroyed = true;
}

bool MemoryPool::IsDestroyed() { return poolDestroyed; }

int MemoryPool::GetElementSize(std::size_t size) {
  if (!pool || size > MaxPooledSize || !pool[size]) return 0;
  return pool[size]->elementSize;
}

int MemoryPool::GetChunkCount(std::size_t size) {
  if (!pool || size > MaxPooledSize || !pool[size]) return 0;
  int count = 0;
  for (PoolChunk* chunk = pool[size]->chunks; chunk; chunk = chunk->next) ++count;
  return count;
}

void* PoolAllocate(std::size_t size) {
  PoolSizeClass** table = MemoryPool::GetInstance();
  if (size > MaxPooledSize || !table) return std::malloc(size == 0 ? 1 : size);
  PoolSizeClass*& sizeClass = table[size];
  if (!sizeClass) {
    sizeClass = static_cast<PoolSizeClass*>(std::malloc(sizeof(PoolSizeClass)));
    if (!sizeClass) return nullptr;
    *sizeClass = {nullptr, nullptr, ElementSizeFor(size), ElementsPerChunk};
  }
  if (!sizeClass->freeList && !Refill(sizeClass)) return nullptr;
  void* block = sizeClass->freeList;
  void* next;
  std::memcpy(&next, block, sizeof(next));
  sizeClass->freeList = next;
  return block;
}

void PoolFree(void* block, std::size_t size) {
  if (!block) return;
  if (size > MaxPooledSize) {
    std::free(block);
    return;
  }
  if (!pool) return;  // the pools are gone: the block went with them
  PoolSizeClass* sizeClass = pool[size];
  if (!sizeClass) return;
  std::memcpy(block, &sizeClass->freeList, sizeof(void*));
  sizeClass->freeList = block;
}

bool LockAllocator() { return OS::LockMutex(allocatorMutex.load()); }
bool UnlockAllocator() { return OS::UnlockMutex(allocatorMutex.load()); }
void SetAllocatorMutex(OS::NativeMutex* mutex) { allocatorMutex.store(mutex); }
OS::NativeMutex* DetachAllocatorMutex() { return allocatorMutex.exchange(nullptr); }
OS::NativeMutex* GetAllocatorMutex() { return allocatorMutex.load(); }

void* LockedPoolAllocate(std::size_t size) {
  void* block;
  {
    ScopedAllocatorLock lock;
    block = PoolAllocate(size);
  }
  if (!block) throw BadAllocation();
  return block;
}

void LockedPoolFree(void* block, std::size_t size) noexcept {
  if (!block) return;
  ScopedAllocatorLock lock;
  PoolFree(block, size);
}

void* Base::operator new(std::size_t size) { return LockedPoolAllocate(size); }
void* Base::operator new(std::size_t size, const char*, int) { return LockedPoolAllocate(size); }
void Base::operator delete(void* block, std::size_t size) { LockedPoolFree(block, size); }
void Base::operator delete(void*, const char*, int) {
  LockAllocator();
  UnlockAllocator();
}

}  // namespace Core

// The global operators: the C heap under the allocator lock, so standard
// containers and plain records share the engine's one allocation discipline.
void* operator new(std::size_t size) { return Core::CheckedMalloc(size); }
void* operator new[](std::size_t size) { return Core::CheckedMalloc(size); }
void* operator new(std::size_t size, const char*, int) { return Core::CheckedMalloc(size); }
void* operator new[](std::size_t size, const char*, int) { return Core::CheckedMalloc(size); }
void operator delete(void* block) noexcept { Core::LockedFree(block); }
void operator delete[](void* block) noexcept { Core::LockedFree(block); }
void operator delete(void* block, std::size_t) noexcept { Core::LockedFree(block); }
void operator delete[](void* block, std::size_t) noexcept { Core::LockedFree(block); }
void operator delete(void* block, const char*, int) noexcept { Core::LockedFree(block); }
void operator delete[](void* block, const char*, int) noexcept { Core::LockedFree(block); }
// The non-throwing forms too: a library that allocates with them (Mesa's
// shader compiler does) frees through the ordinary delete above, so both
// ends must be the same heap.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Core::UncheckedMalloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Core::UncheckedMalloc(size); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Core::LockedFree(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Core::LockedFree(block); }
