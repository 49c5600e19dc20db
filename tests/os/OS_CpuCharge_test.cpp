#include <gtest/gtest.h>

#include <atomic>

#include "OS_CpuDeadline.h"

// Time a thread spent waiting, charged as CPU time to the limits that bound
// it. The limits are far longer than the test runs, so that no tick of the
// thread's own CPU time counts anything: what is left and what runs the
// handlers are the charges alone.
namespace CpuChargeCases {
namespace {

std::atomic<int> deadlineCalls{0};
std::atomic<int> allowanceCalls{0};
void CountDeadline(void*) { deadlineCalls.fetch_add(1); }
void CountAllowance(void*) { allowanceCalls.fetch_add(1); }

constexpr double DeadlineLimit = 1000.0;
constexpr double AllowanceLimit = 500.0;

struct ChargeCase {
  const char* name;
  bool armed;
  bool open;
  bool inStretch;
  double left;  // before any charge; negative: no limit counts
  int deadlineCallsAtTheLimit;
  int allowanceCallsAtTheLimit;
};

// A charge reaches the shorter of the limits that count it; the allowance
// counts a charge only inside a stretch, as it counts CPU time.
const ChargeCase ChargeCases[] = {
    {"NeitherCounts", false, false, false, -1.0, 0, 0},
    {"TheDeadline", true, false, false, DeadlineLimit, 1, 0},
    {"TheAllowanceInsideAStretch", false, true, true, AllowanceLimit, 0, 1},
    {"TheAllowanceOutsideAStretch", false, true, false, -1.0, 0, 0},
    {"BothTheShorterFirst", true, true, true, AllowanceLimit, 0, 1},
};

class CpuChargeTest : public ::testing::TestWithParam<ChargeCase> {
 protected:
  void SetUp() override {
    deadlineCalls.store(0);
    allowanceCalls.store(0);
  }
  void TearDown() override {
    OS::LeaveCpuStretch();
    OS::CloseCpuAllowance();
    OS::DisarmCpuDeadline();
  }
};

TEST_P(CpuChargeTest, AChargeCountsAgainstTheLimitsThatCountItAndRunsTheirHandlersAtIt) {
  const ChargeCase& c = GetParam();
  if (c.armed) {
    ASSERT_TRUE(OS::ArmCpuDeadline(DeadlineLimit, &CountDeadline, nullptr));
  }
  if (c.open) {
    ASSERT_TRUE(OS::OpenCpuAllowance(AllowanceLimit, &CountAllowance, nullptr));
  }
  if (c.inStretch) OS::EnterCpuStretch();
  EXPECT_DOUBLE_EQ(OS::GetCpuTimeLeft(), c.left);

  // Short of the limit: nothing runs, and the rest is left.
  OS::ChargeCpuTime(c.left > 0 ? c.left - 1.0 : 1.0);
  EXPECT_EQ(deadlineCalls.load() + allowanceCalls.load(), 0);
  EXPECT_NEAR(OS::GetCpuTimeLeft(), c.left > 0 ? 1.0 : -1.0, 1e-6);

  // Up to it: the handler of the limit reached runs at once, and nothing is
  // left.
  OS::ChargeCpuTime(1.0);
  EXPECT_EQ(deadlineCalls.load(), c.deadlineCallsAtTheLimit);
  EXPECT_EQ(allowanceCalls.load(), c.allowanceCallsAtTheLimit);
  EXPECT_DOUBLE_EQ(OS::GetCpuTimeLeft(), c.left > 0 ? 0.0 : -1.0);
}

// A new arming starts without the last one's charges.
TEST(CpuCharge, ArmingAgainForgetsWhatWasCharged) {
  ASSERT_TRUE(OS::ArmCpuDeadline(DeadlineLimit, &CountDeadline, nullptr));
  OS::ChargeCpuTime(DeadlineLimit / 2);
  ASSERT_TRUE(OS::ArmCpuDeadline(DeadlineLimit, &CountDeadline, nullptr));
  EXPECT_DOUBLE_EQ(OS::GetCpuTimeLeft(), DeadlineLimit);
  OS::DisarmCpuDeadline();
}

INSTANTIATE_TEST_SUITE_P(Limits, CpuChargeTest, ::testing::ValuesIn(ChargeCases),
                         [](const ::testing::TestParamInfo<ChargeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace CpuChargeCases
