#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <set>

#include "Core_Allocator.h"
#include "Core_Base.h"
#include "Core_Core.h"
#include "Core_SanitizerBuild.h"

#if defined(ZEPT_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

namespace {

std::uintptr_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

struct Allocation {
  explicit Allocation(std::size_t n) : size(n) {
    Core::LockAllocator();
    block = Core::PoolAllocate(n);
    Core::UnlockAllocator();
  }
  ~Allocation() {
    Core::LockAllocator();
    Core::PoolFree(block, size);
    Core::UnlockAllocator();
  }
  std::size_t size;
  void* block;
};

}  // namespace

// Each request size has its own class; elements are rounded to 16 bytes so that
// a free element can hold its link and every block is aligned.
TEST(Allocator, TinySizesHaveTheirOwnSixteenByteClasses) {
  for (std::size_t size = 0; size < 4; ++size) {
    Allocation a(size), b(size);
    EXPECT_EQ(Core::MemoryPool::GetElementSize(size), 16) << size;
    EXPECT_EQ(Address(a.block) % 16, 0u);
    EXPECT_EQ(Address(b.block) % 16, 0u);
  }
  Allocation odd(24);
  EXPECT_EQ(Core::MemoryPool::GetElementSize(24), 32);
}

TEST(Allocator, PooledUpTo4095BytesThenTheHeap) {
  Allocation largest(4095);
  EXPECT_EQ(Core::MemoryPool::GetElementSize(4095), 4096);
  Allocation heap(4096);
  EXPECT_EQ(Core::MemoryPool::GetElementSize(4096), 0);
  EXPECT_NE(heap.block, nullptr);
}

TEST(Allocator, ChunksHold256ElementsEndToEnd) {
  // A size nothing else in the process asks for, so the class starts empty.
  constexpr std::size_t size = 3001;
  const int step = 3008;
  std::vector<void*> blocks;
  blocks.reserve(257);  // the vector must not allocate while we hold the lock
  Core::LockAllocator();
  for (int i = 0; i < 257; ++i) blocks.push_back(Core::PoolAllocate(size));
  Core::UnlockAllocator();
  EXPECT_EQ(Core::MemoryPool::GetChunkCount(size), 2);
  for (int i = 1; i < 256; ++i) EXPECT_EQ(Address(blocks[i]) - Address(blocks[i - 1]), static_cast<std::uintptr_t>(step));
  Core::LockAllocator();
  for (void* block : blocks) Core::PoolFree(block, size);
  Core::UnlockAllocator();
}

TEST(Allocator, FreedBlockIsReusedFirst) {
  void* first;
  {
    Allocation a(40);
    first = a.block;
  }
  Allocation b(40);
  EXPECT_EQ(b.block, first);
}

TEST(Allocator, DeletingNullDoesNothing) {
  Core::Base::operator delete(nullptr, 16);
  ::operator delete(nullptr);
  ::operator delete[](nullptr);
  ::operator delete(nullptr, "file", 1);
  Core::Allocator<int>().deallocate(nullptr, 4);
  SUCCEED();
}

// The adaptor takes engine blocks: from the pools, which hand a freed block
// out again first, except in the checking builds, whose heap blocks each
// stay apart.
TEST(Allocator, ContainerAdaptorTakesEngineBlocks) {
  Core::Allocator<std::uint32_t> adaptor;
  std::uint32_t* block = adaptor.allocate(7);  // 28 bytes
  EXPECT_EQ(Core::MemoryPool::GetElementSize(28), 32);
  adaptor.deallocate(block, 7);
  std::uint32_t* again = adaptor.allocate(7);
  if (Core::EngineBlocksArePooled) {
    EXPECT_EQ(again, block);
  }
  adaptor.deallocate(again, 7);
}

// Under the address sanitizer what the pools hold is poisoned: a block's bytes
// past its request size, the element after it (carved later, or never), and
// the whole block once released, on both the locked path and a thread's own
// lists. A new class's next element is one the pools still hold.
TEST(Allocator, WhatThePoolsHoldIsPoisonedUnderTheAddressSanitizer) {
#if !defined(ZEPT_ADDRESS_SANITIZER)
  GTEST_SKIP() << "built without the address sanitizer";
#else
  struct Case {
    std::size_t size;
    bool threadLists;
  };
  const Case cases[] = {{4093, false}, {2999, false}, {1013, false}, {77, false}, {3, false},
                        {4091, true},  {2997, true},  {1011, true},  {75, true}, {5, true}};
  const auto allocate = [](const Case& c) {
    if (c.threadLists) return Core::LockedPoolAllocate(c.size);
    Core::LockAllocator();
    void* block = Core::PoolAllocate(c.size);
    Core::UnlockAllocator();
    return block;
  };
  const auto release = [](const Case& c, void* block) {
    if (c.threadLists) return Core::LockedPoolFree(block, c.size);
    Core::LockAllocator();
    Core::PoolFree(block, c.size);
    Core::UnlockAllocator();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << (c.threadLists ? " thread lists" : " locked"));
    const bool newClass = Core::MemoryPool::GetElementSize(c.size) == 0;
    auto* block = static_cast<unsigned char*>(allocate(c));
    ASSERT_NE(block, nullptr);
    const std::size_t element = static_cast<std::size_t>(Core::MemoryPool::GetElementSize(c.size));
    EXPECT_EQ(__asan_region_is_poisoned(block, c.size), nullptr);
    EXPECT_TRUE(__asan_address_is_poisoned(block + c.size));
    EXPECT_TRUE(__asan_address_is_poisoned(block + element - 1));
    if (newClass) EXPECT_TRUE(__asan_address_is_poisoned(block + element));
    release(c, block);
    EXPECT_TRUE(__asan_address_is_poisoned(block));
    EXPECT_EQ(__asan_region_is_poisoned(block, element), block);
    // Handed out again, it is whole again up to its request size.
    auto* again = static_cast<unsigned char*>(allocate(c));
    EXPECT_EQ(__asan_region_is_poisoned(again, c.size), nullptr);
    release(c, again);
  }
#endif
}

TEST(CoreScope, NestedScopesMakeTheMutexOnce) {
  // The test main already runs inside a started core.
  OS::NativeMutex* outer = Core::GetAllocatorMutex();
  ASSERT_NE(outer, nullptr);
  {
    Core::CoreScope nested;
    EXPECT_EQ(Core::GetAllocatorMutex(), outer);
    EXPECT_EQ(Core::CoreScope::GetNestingCount(), 2);
  }
  EXPECT_EQ(Core::GetAllocatorMutex(), outer);
  EXPECT_EQ(Core::CoreScope::GetNestingCount(), 1);
}

// Libraries allocate with the non-throwing forms and free with plain delete;
// the sanitizer build reports a mismatch unless both ends are the engine's.
TEST(GlobalOperators, NonThrowingNewPairsWithPlainDelete) {
  int* single = new (std::nothrow) int(5);
  ASSERT_NE(single, nullptr);
  delete single;
  int* array = new (std::nothrow) int[4];
  ASSERT_NE(array, nullptr);
  delete[] array;
}
