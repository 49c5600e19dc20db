#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "Core_Allocator.h"

#include "Core_Object.h"
#include "Core_String.h"
#include "OS_Clock.h"
#include "PAL_ThreadManager.h"

namespace {

class Payload : public Core::Object {
 public:
  explicit Payload(int v) : value(v) {}
  int value;
  char filler[40] = {};
};

struct Work {
  std::atomic<int> done{0};
  std::atomic<int> errors{0};
};

// Allocates and frees engine objects of several sizes and checks they kept their contents.
void Churn(PAL::Thread* thread) {
  auto& work = *static_cast<Work*>(thread->GetUserData());
  for (int round = 0; round < 200; ++round) {
    std::vector<Core::Object*> objects;
    for (int i = 0; i < 64; ++i) objects.push_back(ENGINE_NEW Payload(round * 64 + i));
    std::vector<int*> plain;
    for (int i = 0; i < 16; ++i) plain.push_back(ENGINE_NEW int[i + 1]);
    for (int i = 0; i < 64; ++i) {
      if (static_cast<Payload*>(objects[i])->value != round * 64 + i) work.errors++;
      delete objects[i];
    }
    for (int* p : plain) delete[] p;
  }
  work.done++;
}

}  // namespace

TEST(AllocatorStress, FourThreadsAndTheMainThread) {
  PAL::ThreadManager manager;
  Work work;
  for (int i = 0; i < 4; ++i) ASSERT_NE(manager.CreateThread(nullptr, &Churn, &work, 0, false), nullptr);
  int strings = 0;
  while (work.done.load() < 4) {
    Core::String text("a string long enough to live on the heap, number ");
    text += Core::ToString(strings++);
    Core::String copy = text + text;
    ASSERT_TRUE(copy.EndsWith(Core::ToString(strings - 1)));
    OS::YieldThread();
  }
  EXPECT_EQ(work.errors.load(), 0);
}

namespace {

// Under the lock, takes every element of the size's existing chunks straight
// from its class: when a thread's lists kept or lost a block, or a block went
// back twice, the class cannot hand out exactly its elements once each.
void ExpectEveryElementBackInItsClass(std::size_t size) {
  const int chunks = Core::MemoryPool::GetChunkCount(size);
  ASSERT_GT(chunks, 0);
  std::vector<void*> blocks;
  blocks.reserve(static_cast<std::size_t>(chunks) * Core::ElementsPerChunk);
  Core::LockAllocator();
  for (int i = 0; i < chunks * Core::ElementsPerChunk; ++i) blocks.push_back(Core::PoolAllocate(size));
  Core::UnlockAllocator();
  EXPECT_EQ(Core::MemoryPool::GetChunkCount(size), chunks);
  EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size());
  Core::LockAllocator();
  for (void* block : blocks) Core::PoolFree(block, size);
  Core::UnlockAllocator();
}

struct Stamped {
  void* block;
  std::uint32_t stamp;
};

std::vector<Stamped> TakeStamped(std::size_t size, int count, std::uint32_t firstStamp) {
  std::vector<Stamped> taken;
  for (int i = 0; i < count; ++i) {
    void* block = Core::LockedPoolAllocate(size);
    const std::uint32_t stamp = firstStamp + static_cast<std::uint32_t>(i);
    std::memset(block, static_cast<int>(stamp & 0xFF), size);
    taken.push_back({block, stamp});
  }
  return taken;
}

int CountDamaged(const std::vector<Stamped>& blocks, std::size_t size) {
  int damaged = 0;
  for (const Stamped& entry : blocks) {
    const auto* bytes = static_cast<const unsigned char*>(entry.block);
    for (std::size_t i = 0; i < size; ++i) {
      if (bytes[i] != (entry.stamp & 0xFF)) {
        ++damaged;
        break;
      }
    }
  }
  return damaged;
}

}  // namespace

// A thread that ends hands back what its own lists held: a class whose blocks
// were all freed on a finished thread gives out every element again.
TEST(AllocatorStress, AnEndingThreadGivesItsBlocksBack) {
  constexpr std::size_t size = 3517;  // a size nothing else asks for
  std::thread([] {
    std::vector<Stamped> blocks = TakeStamped(size, 300, 0);
    for (const Stamped& entry : blocks) Core::LockedPoolFree(entry.block, size);
  }).join();
  EXPECT_EQ(Core::MemoryPool::GetChunkCount(size), 2);
  ExpectEveryElementBackInItsClass(size);
}

// Blocks taken on one thread and freed on another, while four threads take and
// free at once: every block is handed to one holder at a time, keeps what its
// holder wrote, and in the end every element is back in its class.
TEST(AllocatorStress, BlocksFreedOnAnotherThreadAreHandedOutOnceEach) {
  constexpr std::size_t size = 1111;
  constexpr int Threads = 4;
  constexpr int PerThread = 700;
  std::vector<std::vector<Stamped>> taken(Threads);
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t) {
    threads.emplace_back([&taken, t] { taken[t] = TakeStamped(size, PerThread, static_cast<std::uint32_t>(t * 31)); });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<void*> distinct;
  for (const std::vector<Stamped>& blocks : taken) {
    EXPECT_EQ(CountDamaged(blocks, size), 0);
    for (const Stamped& entry : blocks) distinct.insert(entry.block);
  }
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(Threads * PerThread));

  // Each thread frees its neighbour's blocks and takes new ones in between.
  std::atomic<int> damaged{0};
  threads.clear();
  for (int t = 0; t < Threads; ++t) {
    threads.emplace_back([&taken, &damaged, t] {
      std::vector<Stamped>& foreign = taken[(t + 1) % Threads];
      std::vector<Stamped> own;
      for (std::size_t i = 0; i < foreign.size(); ++i) {
        Core::LockedPoolFree(foreign[i].block, size);
        if (i % 3 == 0) {
          std::vector<Stamped> more = TakeStamped(size, 1, static_cast<std::uint32_t>(t * 7 + i));
          own.push_back(more.front());
        }
      }
      damaged += CountDamaged(own, size);
      for (const Stamped& entry : own) Core::LockedPoolFree(entry.block, size);
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(damaged.load(), 0);
  ExpectEveryElementBackInItsClass(size);
}
