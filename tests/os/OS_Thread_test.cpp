#include "OS_Thread.h"

#include <gtest/gtest.h>

#include <climits>
#include <thread>

#include "HeldToCores.h"

namespace {

// A thread counts the cores its affinity mask lets it run on, however many
// the machine has, and so does every thread it starts: a process held to
// one core by `taskset` counts one.
TEST(UsableCores, AreThoseTheThreadIsHeldTo) {
  for (const int asked : {1, 2, INT_MAX}) {
    SCOPED_TRACE(::testing::Message() << "held to " << asked << " cores");
    const HeldToCores hold(asked);
    ASSERT_TRUE(hold.IsHeld());
    const auto cores = static_cast<unsigned>(hold.Cores());
    EXPECT_EQ(OS::CountUsableCores(), cores);
    unsigned inStarted = 0;
    std::thread([&inStarted] { inStarted = OS::CountUsableCores(); }).join();
    EXPECT_EQ(inStarted, cores);
  }
}

}  // namespace
