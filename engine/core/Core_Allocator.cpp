#include "Core_Allocator.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Core_Base.h"
#include "Core_SanitizerBuild.h"
#include "OS_Thread.h"

// Under a sanitizer the C heap knows each block's exact size, which lets the
// heap side of EngineFree check the size it is given.
#if defined(ZEPT_ADDRESS_SANITIZER) || defined(ZEPT_THREAD_SANITIZER)
#define ZEPT_SANITIZER_HEAP 1
#include <cstdio>
// Every sanitizer runtime has it; gcc ships no header that declares it.
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* block);
#endif

// Under the address sanitizer every element the pools hold (not yet carved,
// released, or waiting in a thread's list) is poisoned whole, and a block
// handed out is poisoned past its request size to its element's end: a read
// of a released block, or a write past a block's end into its element's
// padding or into a neighbour the pools hold, is reported as it would be for
// a heap block. Only the list links inside held elements are read and written
// unchecked (NextOf, SetNext).
#if defined(ZEPT_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#define ZEPT_UNCHECKED_ACCESS __attribute__((no_sanitize("address")))
#else
#define ZEPT_UNCHECKED_ACCESS
#endif

namespace Core {
namespace {

PoolSizeClass** pool = nullptr;
// Once the exit handlers have released the pools they are never made again:
// late requests go to the C heap and late releases of pooled sizes are dropped.
bool poolDestroyed = false;
std::atomic<OS::NativeMutex*> allocatorMutex{nullptr};
// Threads whose own lists still hold pooled blocks. The main thread's lists go
// back before the exit handlers run; a thread still running then keeps its
// blocks, so the pools must stay.
std::atomic<int> liveThreadCaches{0};

int ElementSizeFor(std::size_t size) {
  const std::size_t rounded = (size + PoolGranularity - 1) / PoolGranularity * PoolGranularity;
  return static_cast<int>(rounded < PoolGranularity ? PoolGranularity : rounded);
}

ZEPT_UNCHECKED_ACCESS void* NextOf(void* element) {
  void* next;
  std::memcpy(&next, element, sizeof(next));
  return next;
}

ZEPT_UNCHECKED_ACCESS void SetNext(void* element, void* next) { std::memcpy(element, &next, sizeof(next)); }

void HoldElements(void* first, std::size_t bytes) {
#if defined(ZEPT_ADDRESS_SANITIZER)
  ASAN_POISON_MEMORY_REGION(first, bytes);
#else
  (void)first;
  (void)bytes;
#endif
}

// The element was held whole, so its bytes past `size` stay poisoned.
void* HandOut(void* block, std::size_t size) {
#if defined(ZEPT_ADDRESS_SANITIZER)
  if (block) ASAN_UNPOISON_MEMORY_REGION(block, size);
#else
  (void)size;
#endif
  return block;
}

void HoldReleased(void* block, std::size_t size) { HoldElements(block, static_cast<std::size_t>(ElementSizeFor(size))); }

bool Refill(PoolSizeClass* sizeClass) {
  auto* chunk = static_cast<PoolChunk*>(std::malloc(sizeof(PoolChunk)));
  if (!chunk) return false;
  const std::size_t step = static_cast<std::size_t>(sizeClass->elementSize);
  chunk->block = static_cast<unsigned char*>(std::malloc(step * sizeClass->elementsPerChunk));
  if (!chunk->block) {
    std::free(chunk);
    return false;
  }
  HoldElements(chunk->block, step * sizeClass->elementsPerChunk);
  chunk->next = sizeClass->chunks;
  sizeClass->chunks = chunk;
  sizeClass->fresh = chunk->block;
  sizeClass->freshEnd = chunk->block + step * sizeClass->elementsPerChunk;
  return true;
}

bool HasFree(const PoolSizeClass* sizeClass) {
  return sizeClass->freeList || sizeClass->fresh != sizeClass->freshEnd;
}

// A released element first, else the next fresh one; the class has one.
void* TakeElement(PoolSizeClass* sizeClass) {
  if (void* block = sizeClass->freeList) {
    sizeClass->freeList = NextOf(block);
    return block;
  }
  void* block = sizeClass->fresh;
  sizeClass->fresh += sizeClass->elementSize;
  return block;
}

struct ScopedAllocatorLock {
  ScopedAllocatorLock() { LockAllocator(); }
  ~ScopedAllocatorLock() { UnlockAllocator(); }
  ScopedAllocatorLock(const ScopedAllocatorLock&) = delete;
  ScopedAllocatorLock& operator=(const ScopedAllocatorLock&) = delete;
};

// The C heap keeps its own threads apart, so the allocator's lock stays out
// of it: taken around it, the lock would make every thread wait for every
// other one's containers.
void* UncheckedMalloc(std::size_t size) noexcept { return std::malloc(size == 0 ? 1 : size); }

void* CheckedMalloc(std::size_t size) {
  void* block = UncheckedMalloc(size);
  if (!block) throw BadAllocation();
  return block;
}

void HeapFree(void* block) noexcept { std::free(block); }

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
  if (!pool || liveThreadCaches.load() > 0) return;
  for (std::size_t size = 0; size <= MaxPooledSize; ++size) {
    PoolSizeClass* sizeClass = pool[size];
    if (!sizeClass) continue;
    const std::size_t chunkBytes = static_cast<std::size_t>(sizeClass->elementSize) * sizeClass->elementsPerChunk;
    for (PoolChunk* chunk = sizeClass->chunks; chunk;) {
      PoolChunk* next = chunk->next;
#if defined(ZEPT_ADDRESS_SANITIZER)
      ASAN_UNPOISON_MEMORY_REGION(chunk->block, chunkBytes);
#else
      (void)chunkBytes;
#endif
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

namespace {

// What the heap side of EngineAllocate counts per pooled size: the blocks
// alive now and the most ever alive at once, which is what decides how many
// chunks the pools would have made. Zero in the release build.
struct HeapSizeCount {
  std::atomic<int> alive;
  std::atomic<int> most;
};
HeapSizeCount heapCounts[MaxPooledSize + 1];

void CountHeapBlockIn(std::size_t size) {
  if (size > MaxPooledSize) return;
  HeapSizeCount& count = heapCounts[size];
  const int alive = count.alive.fetch_add(1) + 1;
  int most = count.most.load();
  while (alive > most && !count.most.compare_exchange_weak(most, alive)) {
  }
}

void CountHeapBlockOut(std::size_t size) {
  if (size <= MaxPooledSize) heapCounts[size].alive.fetch_sub(1);
}

}  // namespace

int MemoryPool::GetElementSize(std::size_t size) {
  if (size > MaxPooledSize) return 0;
  if (pool && pool[size]) return pool[size]->elementSize;
  return heapCounts[size].most.load() > 0 ? ElementSizeFor(size) : 0;
}

int MemoryPool::GetChunkCount(std::size_t size) {
  if (size > MaxPooledSize) return 0;
  int count = (heapCounts[size].most.load() + ElementsPerChunk - 1) / ElementsPerChunk;
  if (!pool || !pool[size]) return count;
  for (PoolChunk* chunk = pool[size]->chunks; chunk; chunk = chunk->next) ++count;
  return count;
}

namespace {

PoolSizeClass* ClassFor(std::size_t size) {
  PoolSizeClass** table = MemoryPool::GetInstance();
  if (!table) return nullptr;
  PoolSizeClass*& sizeClass = table[size];
  if (!sizeClass) {
    sizeClass = static_cast<PoolSizeClass*>(std::malloc(sizeof(PoolSizeClass)));
    if (!sizeClass) return nullptr;
    *sizeClass = {nullptr, nullptr, ElementSizeFor(size), ElementsPerChunk, nullptr, nullptr};
  }
  return sizeClass;
}

}  // namespace

void* PoolAllocate(std::size_t size) {
  if (size > MaxPooledSize || !MemoryPool::GetInstance()) return std::malloc(size == 0 ? 1 : size);
  PoolSizeClass* sizeClass = ClassFor(size);
  if (!sizeClass) return nullptr;
  if (!HasFree(sizeClass) && !Refill(sizeClass)) return nullptr;
  return HandOut(TakeElement(sizeClass), size);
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
  HoldReleased(block, size);
  SetNext(block, sizeClass->freeList);
  sizeClass->freeList = block;
}

bool LockAllocator() { return OS::LockMutex(allocatorMutex.load()); }
bool UnlockAllocator() { return OS::UnlockMutex(allocatorMutex.load()); }
void SetAllocatorMutex(OS::NativeMutex* mutex) { allocatorMutex.store(mutex); }
OS::NativeMutex* DetachAllocatorMutex() { return allocatorMutex.exchange(nullptr); }
OS::NativeMutex* GetAllocatorMutex() { return allocatorMutex.load(); }

// Every thread keeps a short free list per size class in front of the pools,
// so that most requests and releases are one list operation with no lock: the
// lock is taken only to move a batch of elements between a thread's list and
// its class's free list. Elements belong to their class, not to a thread, so a
// block freed on another thread than the one that took it simply joins the
// freeing thread's list. A thread hands everything it holds back to the pools
// when it ends.
namespace {

struct CachedList {
  void* head;
  std::uint32_t count;
  // Set on the list's first use; a list that reaches it gives half back.
  std::uint32_t limit;
};

struct ThreadCache {
  CachedList lists[MaxPooledSize + 1];
};

// About 32 KB per class and thread, at least 16 and at most 512 elements: small
// records that churn every step stay on their thread, and a thread that once
// freed many large blocks does not sit on them.
constexpr std::uint32_t CacheBytes = 32 * 1024;
constexpr std::uint32_t MinCached = 16;
constexpr std::uint32_t MaxCached = 512;

std::uint32_t CacheLimit(std::size_t size) {
  const std::uint32_t fitting = CacheBytes / static_cast<std::uint32_t>(ElementSizeFor(size));
  return fitting < MinCached ? MinCached : (fitting > MaxCached ? MaxCached : fitting);
}

// Plain pointers, so the fast paths read them without any initialisation check.
thread_local ThreadCache* threadCache = nullptr;
// Set once this thread's lists went back to the pools at its end: anything the
// thread's remaining exit work allocates or frees goes straight to the pools.
thread_local bool threadCacheRetired = false;

void ReturnChain(std::size_t size, void* first, void* last) {
  if (!pool || !pool[size]) return;  // the pools are gone: the chain went with them
  SetNext(last, pool[size]->freeList);
  pool[size]->freeList = first;
}

void ReleaseThreadCache() {
  ThreadCache* cache = threadCache;
  threadCache = nullptr;
  threadCacheRetired = true;
  if (!cache) return;
  liveThreadCaches.fetch_sub(1);
  {
    ScopedAllocatorLock lock;
    for (std::size_t size = 0; size <= MaxPooledSize; ++size) {
      void* first = cache->lists[size].head;
      if (!first) continue;
      void* last = first;
      for (void* next = NextOf(last); next; next = NextOf(last)) last = next;
      ReturnChain(size, first, last);
    }
  }
  std::free(cache);
}

// Its destructor runs when the thread ends (for the main thread, at exit before
// the pools are released).
struct ThreadCacheOwner {
  ~ThreadCacheOwner() { ReleaseThreadCache(); }
};

ThreadCache* MakeThreadCache() {
  if (threadCacheRetired || MemoryPool::IsDestroyed()) return nullptr;
  static thread_local ThreadCacheOwner owner;
  (void)owner;
  threadCache = static_cast<ThreadCache*>(std::calloc(1, sizeof(ThreadCache)));
  if (threadCache) liveThreadCaches.fetch_add(1);
  return threadCache;
}

void* DirectAllocate(std::size_t size) {
  ScopedAllocatorLock lock;
  return PoolAllocate(size);
}

void DirectFree(void* block, std::size_t size) {
  ScopedAllocatorLock lock;
  PoolFree(block, size);
}

// Takes up to half a list's limit from the class under the lock; a fresh chunk
// comes in address order, so its first blocks still lie end to end.
void* RefillAndTake(CachedList& list, std::size_t size) {
  if (list.limit == 0) list.limit = CacheLimit(size);
  const std::uint32_t wanted = list.limit / 2;
  void* first = nullptr;
  std::uint32_t taken = 0;
  {
    ScopedAllocatorLock lock;
    PoolSizeClass* sizeClass = ClassFor(size);
    if (!sizeClass || (!HasFree(sizeClass) && !Refill(sizeClass))) return nullptr;
    first = TakeElement(sizeClass);
    void* last = first;
    for (taken = 1; taken < wanted && HasFree(sizeClass); ++taken) {
      void* next = TakeElement(sizeClass);
      SetNext(last, next);
      last = next;
    }
    SetNext(last, nullptr);
  }
  list.head = NextOf(first);
  list.count = taken - 1;
  return first;
}

void* AllocateSlow(std::size_t size) {
  ThreadCache* cache = threadCache ? threadCache : MakeThreadCache();
  if (!cache) return DirectAllocate(size);
  return RefillAndTake(cache->lists[size], size);
}

// The most recently freed half goes back, the list keeps the rest; the block
// being freed then heads the list, so the next request of its size gets it.
void FreeSlow(void* block, std::size_t size) {
  ThreadCache* cache = threadCache ? threadCache : MakeThreadCache();
  if (!cache) {
    DirectFree(block, size);
    return;
  }
  CachedList& list = cache->lists[size];
  if (list.limit == 0) list.limit = CacheLimit(size);
  if (list.count >= list.limit) {
    const std::uint32_t returned = list.limit / 2;
    void* first = list.head;
    void* last = first;
    for (std::uint32_t i = 1; i < returned; ++i) last = NextOf(last);
    list.head = NextOf(last);
    list.count -= returned;
    ScopedAllocatorLock lock;
    ReturnChain(size, first, last);
  }
  HoldReleased(block, size);
  SetNext(block, list.head);
  list.head = block;
  ++list.count;
}

}  // namespace

void* LockedPoolAllocate(std::size_t size) {
  if (size > MaxPooledSize) return CheckedMalloc(size);
  void* block = nullptr;
  if (ThreadCache* cache = threadCache) {
    CachedList& list = cache->lists[size];
    block = list.head;
    if (block) {
      list.head = NextOf(block);
      --list.count;
      return HandOut(block, size);
    }
  }
  block = AllocateSlow(size);
  if (!block) throw BadAllocation();
  return HandOut(block, size);
}

void LockedPoolFree(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size > MaxPooledSize) {
    std::free(block);
    return;
  }
  if (ThreadCache* cache = threadCache) {
    CachedList& list = cache->lists[size];
    if (list.count < list.limit) {
      HoldReleased(block, size);
      SetNext(block, list.head);
      list.head = block;
      ++list.count;
      return;
    }
  }
  FreeSlow(block, size);
}

void* HeapEngineAllocate(std::size_t size) {
  void* block = CheckedMalloc(size);
  CountHeapBlockIn(size);
  return block;
}

void HeapEngineFree(void* block, std::size_t size) noexcept {
  if (!block) return;
#if defined(ZEPT_SANITIZER_HEAP)
  // The pools file a block under the size it is released with: a block
  // released as another size than it was taken (a delete through a base whose
  // destructor is not virtual) would corrupt two size classes.
  const std::size_t taken = __sanitizer_get_allocated_size(block);
  if (taken != (size == 0 ? 1 : size)) {
    std::fprintf(stderr, "engine block of %zu bytes released as %zu bytes\n", taken, size);
    std::abort();
  }
#endif
  CountHeapBlockOut(size);
  HeapFree(block);
}

void* Base::operator new(std::size_t size) { return EngineAllocate(size); }
void* Base::operator new(std::size_t size, const char*, int) { return EngineAllocate(size); }
void Base::operator delete(void* block, std::size_t size) { EngineFree(block, size); }
void Base::operator delete(void* block, const char*, int) {
  if constexpr (EngineBlocksArePooled) {
    LockAllocator();
    UnlockAllocator();
  } else {
    // The heap needs no size to take a block back; the count does, and only
    // a sanitizer's heap can tell it.
#if defined(ZEPT_SANITIZER_HEAP)
    CountHeapBlockOut(__sanitizer_get_allocated_size(block));
#endif
    HeapFree(block);
  }
}

}  // namespace Core

// The global operators: the C heap, so standard containers, plain records and
// the libraries the engine links all share one heap.
void* operator new(std::size_t size) { return Core::CheckedMalloc(size); }
void* operator new[](std::size_t size) { return Core::CheckedMalloc(size); }
void* operator new(std::size_t size, const char*, int) { return Core::CheckedMalloc(size); }
void* operator new[](std::size_t size, const char*, int) { return Core::CheckedMalloc(size); }
void operator delete(void* block) noexcept { Core::HeapFree(block); }
void operator delete[](void* block) noexcept { Core::HeapFree(block); }
void operator delete(void* block, std::size_t) noexcept { Core::HeapFree(block); }
void operator delete[](void* block, std::size_t) noexcept { Core::HeapFree(block); }
void operator delete(void* block, const char*, int) noexcept { Core::HeapFree(block); }
void operator delete[](void* block, const char*, int) noexcept { Core::HeapFree(block); }
// The non-throwing forms too: a library that allocates with them (Mesa's
// shader compiler does) frees through the ordinary delete above, so both
// ends must be the same heap.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Core::UncheckedMalloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Core::UncheckedMalloc(size); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Core::HeapFree(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Core::HeapFree(block); }
