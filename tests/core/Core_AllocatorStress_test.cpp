#include <gtest/gtest.h>

#include <atomic>
#include <vector>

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
