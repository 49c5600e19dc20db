#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Core_Allocator.h"
#include "Core_Object.h"
#include "Core_SanitizerBuild.h"

#if defined(ZEPT_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// An engine object of a size nothing else in the process has.
class Probe : public Core::Object {
 public:
  int value = 7;
  char filler[172] = {};
};

// Engine blocks are counted by size in every build: a size taken for more
// blocks than a chunk holds shows two chunks, and taking as many again after
// they all went back needs no more.
TEST(EngineBlocks, CountAsThePoolsChunks) {
  constexpr std::size_t size = 2777;  // a size nothing else asks for
  std::vector<void*> blocks;
  auto takeAndGiveBack = [&] {
    for (int i = 0; i <= Core::ElementsPerChunk; ++i) blocks.push_back(Core::EngineAllocate(size));
    EXPECT_EQ(Core::MemoryPool::GetChunkCount(size), 2);
    for (void* block : blocks) Core::EngineFree(block, size);
    blocks.clear();
  };
  takeAndGiveBack();
  takeAndGiveBack();
  EXPECT_EQ(Core::MemoryPool::GetChunkCount(size), 2);
  EXPECT_EQ(Core::MemoryPool::GetElementSize(size), 2784);
}

#if defined(ZEPT_ADDRESS_SANITIZER)

// A death test's child runs the test binary again, so it starts with the
// leak checker on whatever the caller's options say.
class SanitizedObjectsDeathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* options = std::getenv("ASAN_OPTIONS");
    saved = options ? options : "";
    hadOptions = options != nullptr;
    setenv("ASAN_OPTIONS", (saved + ":detect_leaks=1").c_str(), 1);
  }
  void TearDown() override {
    if (hadOptions) {
      setenv("ASAN_OPTIONS", saved.c_str(), 1);
    } else {
      unsetenv("ASAN_OPTIONS");
    }
  }

 private:
  std::string saved;
  bool hadOptions = false;
};

__attribute__((noinline)) void LeakAProbe() {
  Probe* probe = ENGINE_NEW Probe;
  probe->value = 8;
}

// Overwrites the stack below the caller, where the leaked pointer may still
// sit in a dead frame that the leak checker's own frames then cover.
__attribute__((noinline)) void ScrubStack() {
  volatile char scratch[16 * 1024];
  for (std::size_t i = 0; i < sizeof(scratch); ++i) scratch[i] = 0;
}

using EngineVector = std::vector<int, Core::Allocator<int>>;

__attribute__((noinline)) int ReadAfterRelease(const volatile int* value) { return *value; }

TEST_F(SanitizedObjectsDeathTest, ALeakedEngineObjectIsReported) {
  if (Core::EngineBlocksArePooled) GTEST_SKIP() << "a pooled block lies in a chunk the pools still hold";
  EXPECT_DEATH(
      {
        // Leaked on a thread that has ended, so no register or stack slot of
        // a live thread can still hold the pointer whatever the compiler kept.
        std::thread([] {
          LeakAProbe();
          ScrubStack();
        }).join();
        ScrubStack();
        __lsan_do_leak_check();
      },
      "Direct leak of " + std::to_string(sizeof(Probe)) + " byte\\(s\\) in 1 object");
}

// The object's block and a container's buffer on the engine's adaptor, each
// read after it went back: to the heap, or poisoned in the pools.
TEST_F(SanitizedObjectsDeathTest, AReadAfterTheReleaseIsReported) {
  EXPECT_DEATH(
      {
        Probe* probe = ENGINE_NEW Probe;
        const volatile int* value = &probe->value;
        delete probe;
        ReadAfterRelease(value);
      },
      "heap-use-after-free|use-after-poison");
  EXPECT_DEATH(
      {
        EngineVector values(4);
        const volatile int* first = values.data();
        values.resize(400);
        ReadAfterRelease(first);
      },
      "heap-use-after-free|use-after-poison");
}

#endif

#if defined(ZEPT_ADDRESS_SANITIZER) || defined(ZEPT_THREAD_SANITIZER)

// The pools file a block under the size it is given back with; the checking
// builds that give engine objects heap blocks of their own stop at a block
// given back as another size.
TEST(EngineBlocksDeathTest, ABlockReleasedAsAnotherSizeStops) {
  if (Core::EngineBlocksArePooled) GTEST_SKIP() << "only the heap knows a block's size";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(Core::EngineFree(Core::EngineAllocate(48), 32), "engine block of 48 bytes released as 32 bytes");
}

#endif

}  // namespace
