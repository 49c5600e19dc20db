#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <vector>

#include "AssetGen_Workers.h"
#include "HeldToCores.h"

// The generator's workers: how many it takes, and that every file's task
// runs once, whatever the number of workers.
namespace {

using AssetGen::ChooseWorkerCount;
using AssetGen::RunSideBySide;

constexpr unsigned Untouched = 777;

struct CountCase {
  const char* name;
  const char* setting;
  unsigned cores;
  bool accepted;
  unsigned count;  // when accepted
};

constexpr CountCase CountCases[] = {
    {"no setting takes the cores", nullptr, 6, true, 6},
    {"an empty setting takes the cores", "", 3, true, 3},
    {"a machine that reports no cores has one worker", nullptr, 0, true, 1},
    {"a machine of many cores has the most workers", nullptr, 200, true, AssetGen::MostWorkers},
    {"one", "1", 8, true, 1},
    {"more than the cores", "12", 2, true, 12},
    {"the most a setting names", "64", 8, true, 64},
    {"zero", "0", 8, false, 0},
    {"past the most", "65", 8, false, 0},
    {"past any unsigned long", "99999999999999999999999", 8, false, 0},
    {"a plus sign", "+4", 8, false, 0},
    {"a minus sign", "-4", 8, false, 0},
    {"a leading space", " 4", 8, false, 0},
    {"a trailing space", "4 ", 8, false, 0},
    {"letters after the digits", "4x", 8, false, 0},
    {"a word", "many", 8, false, 0},
};

TEST(AssetGenWorkers, TheSettingNamesTheCountAndTheCoresGiveItOtherwise) {
  for (const CountCase& c : CountCases) {
    SCOPED_TRACE(c.name);
    unsigned count = Untouched;
    EXPECT_EQ(ChooseWorkerCount(c.setting, c.cores, count), c.accepted);
    EXPECT_EQ(count, c.accepted ? c.count : Untouched);
  }
}

// Held to fewer cores than the machine has, as `taskset -c 0` holds it, the
// generator takes the cores it may run on; a setting still names the count.
TEST(AssetGenWorkers, WithoutASettingTheCountIsTheCoresTheProcessMayRunOn) {
  struct HeldCase {
    const char* name;
    int cores;
    const char* setting;
    unsigned named;  // 0: the cores it is held to
  };
  constexpr HeldCase HeldCases[] = {
      {"held to one core", 1, nullptr, 0},
      {"held to two cores", 2, nullptr, 0},
      {"a setting, held to one core", 1, "3", 3},
  };
  for (const HeldCase& c : HeldCases) {
    SCOPED_TRACE(c.name);
    const HeldToCores hold(c.cores);
    ASSERT_TRUE(hold.IsHeld());
    unsigned count = Untouched;
    EXPECT_TRUE(ChooseWorkerCount(c.setting, count));
    EXPECT_EQ(count, c.named != 0 ? c.named : static_cast<unsigned>(hold.Cores()));
  }
}

struct RunCase {
  std::size_t count;
  unsigned workers;
};

// No indices, fewer indices than workers, one worker, more workers than
// cores, and a count no worker count divides.
constexpr RunCase RunCases[] = {{0, 1}, {0, 4}, {1, 4}, {5, 1}, {5, 3}, {3, 64}, {101, 8}, {7, 0}};

TEST(AssetGenWorkers, EveryIndexRunsOnce) {
  for (const RunCase& c : RunCases) {
    SCOPED_TRACE(::testing::Message() << c.count << " indices on " << c.workers << " workers");
    std::vector<std::atomic<int>> runs(c.count);
    EXPECT_TRUE(RunSideBySide(c.count, c.workers, [&](std::size_t i) {
      ++runs.at(i);
      return true;
    }));
    for (std::size_t i = 0; i < c.count; ++i) EXPECT_EQ(runs[i].load(), 1) << "index " << i;
  }
}

// On one worker the indices run in order, so a failure's effect is exact:
// nothing after it starts.
TEST(AssetGenWorkers, AFailureStopsTheIndicesNotYetStarted) {
  std::vector<int> runs(6, 0);
  EXPECT_FALSE(RunSideBySide(runs.size(), 1, [&](std::size_t i) {
    ++runs[i];
    return i != 2;
  }));
  EXPECT_EQ(runs, (std::vector<int>{1, 1, 1, 0, 0, 0}));
}

// On several workers, whichever indices start, the run reports the failure,
// even of the last index, and no index runs twice.
TEST(AssetGenWorkers, AFailureOnAnyWorkerFailsTheRun) {
  for (const std::size_t failing : {std::size_t{0}, std::size_t{20}, std::size_t{39}}) {
    SCOPED_TRACE(::testing::Message() << "index " << failing << " fails");
    std::vector<std::atomic<int>> runs(40);
    EXPECT_FALSE(RunSideBySide(runs.size(), 4, [&](std::size_t i) {
      ++runs.at(i);
      return i != failing;
    }));
    EXPECT_EQ(runs[failing].load(), 1);
    for (const std::atomic<int>& ran : runs) EXPECT_LE(ran.load(), 1);
  }
}

}  // namespace
