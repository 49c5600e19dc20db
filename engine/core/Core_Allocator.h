#pragma once

#include <cstddef>
#include <new>

namespace OS {
struct NativeMutex;
}

namespace Core {

// Blocks up to this many bytes come from exact-size pools; larger ones from the C heap.
constexpr std::size_t MaxPooledSize = 4095;
// Every pooled element is a multiple of this: a free element holds a pointer-sized
// link, and 16 keeps every block aligned for any engine type on 64-bit.
constexpr std::size_t PoolGranularity = 16;
constexpr int ElementsPerChunk = 256;

struct PoolChunk {
  unsigned char* block;
  PoolChunk* next;
};

struct PoolSizeClass {
  PoolChunk* chunks;
  void* freeList;
  int elementSize;
  int elementsPerChunk;
  // The newest chunk's elements never handed out yet, from `fresh` to its
  // end, in address order and not linked: a chunk's pages are written (and
  // so become resident) only as its elements come into use, where a class
  // of a size that few blocks have would otherwise hold a whole chunk.
  unsigned char* fresh;
  unsigned char* freshEnd;
};

// The process-wide table of size classes, one for every request size 0..4095.
// Size classes are created on first request and never give memory back before exit.
class MemoryPool {
 public:
  static PoolSizeClass** GetInstance();
  static void Create();
  static void Destroy();
  static bool IsDestroyed();
  // The element distance of an existing size class, 0 when it does not exist.
  static int GetElementSize(std::size_t size);
  // The chunks a size class holds. Where engine blocks come from the heap
  // (see EngineAllocate), the chunks their most blocks alive at once would
  // have needed are added: either way a block lost per run shows, after
  // enough runs, as more chunks.
  static int GetChunkCount(std::size_t size);
};

// The pools themselves: callers hold the allocator lock. Engine code goes
// through LockedPoolAllocate and LockedPoolFree below instead.
void* PoolAllocate(std::size_t size);
void PoolFree(void* block, std::size_t size);

// The one global lock. Absent before Core::Initialize and after Core::Shutdown,
// when every operator runs unlocked. It is always the innermost lock.
bool LockAllocator();
bool UnlockAllocator();
void SetAllocatorMutex(OS::NativeMutex* mutex);
OS::NativeMutex* DetachAllocatorMutex();
OS::NativeMutex* GetAllocatorMutex();

class BadAllocation : public std::bad_alloc {
 public:
  const char* what() const noexcept override { return "bad allocation"; }
};

// Container adaptor over the pools. Engine strings are made on the sound and
// network threads too, so it goes through the thread's own lists like every
// pooled operator.
template <typename T>
class Allocator {
 public:
  using value_type = T;

  Allocator() noexcept = default;
  template <typename U>
  Allocator(const Allocator<U>&) noexcept {}

  T* allocate(std::size_t n);
  void deallocate(T* block, std::size_t n) noexcept;

  template <typename U>
  bool operator==(const Allocator<U>&) const noexcept { return true; }
  template <typename U>
  bool operator!=(const Allocator<U>&) const noexcept { return false; }
};

// A pooled block of `size` bytes (the C heap above MaxPooledSize), safe on any
// thread: each thread serves its requests from its own short list per size
// class and takes the allocator lock only to move a batch between that list
// and the class. A block may be freed on another thread than the one that took
// it; a thread's lists go back to the pools when it ends. Throws BadAllocation.
void* LockedPoolAllocate(std::size_t size);
void LockedPoolFree(void* block, std::size_t size) noexcept;

// The engine's own blocks: every Core::Base object and every container on the
// adaptor above. The release build takes them from the pools. The checking
// builds (address, undefined-behaviour and thread sanitizers, fuzzing) define
// ZEPT_HEAP_OBJECTS and give each one a C heap block of its exact size
// instead: a pooled block outlives its object inside a chunk the sanitizers
// see as one live allocation, so they could tell neither a read after the
// release nor a leak. The pools themselves stay, for callers that name them.
#if defined(ZEPT_HEAP_OBJECTS)
constexpr bool EngineBlocksArePooled = false;
#else
constexpr bool EngineBlocksArePooled = true;
#endif

// The heap side of the checking builds. The sizes are counted as the pools
// would count them, so that MemoryPool's figures keep their meaning there.
void* HeapEngineAllocate(std::size_t size);
void HeapEngineFree(void* block, std::size_t size) noexcept;

inline void* EngineAllocate(std::size_t size) {
  if constexpr (EngineBlocksArePooled) return LockedPoolAllocate(size);
  return HeapEngineAllocate(size);
}

inline void EngineFree(void* block, std::size_t size) noexcept {
  if constexpr (EngineBlocksArePooled) {
    LockedPoolFree(block, size);
  } else {
    HeapEngineFree(block, size);
  }
}

template <typename T>
T* Allocator<T>::allocate(std::size_t n) {
  return static_cast<T*>(EngineAllocate(n * sizeof(T)));
}

template <typename T>
void Allocator<T>::deallocate(T* block, std::size_t n) noexcept {
  EngineFree(block, n * sizeof(T));
}

}  // namespace Core

// The engine's allocation idiom: every engine `new` names its source file and line.
void* operator new(std::size_t size, const char* file, int line);
void* operator new[](std::size_t size, const char* file, int line);
void operator delete(void* block, const char* file, int line) noexcept;
void operator delete[](void* block, const char* file, int line) noexcept;

#define ENGINE_NEW new (__FILE__, __LINE__)
