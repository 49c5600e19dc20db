#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "HeadlessTest.h"
#include "OS_Backend.h"
#include "OS_Events.h"
#include "OS_WindowSystem.h"
#include "RealTimeWait.h"

namespace {

struct Closer {
  std::vector<int>* log;
  int id;
  bool postQuit;
};

void OnClose(void* owner) {
  auto* closer = static_cast<Closer*>(owner);
  closer->log->push_back(closer->id);
  if (closer->postQuit) OS::PostQuit();
}

class EventPumpTest : public HeadlessTest {
 protected:
  OS::WindowHandle Make(Closer& closer) { return windows.CreateWindow(0, 0, 10, 10, &OnClose, &closer); }
  void TearDown() override {
    for (OS::WindowHandle window : made) windows.DestroyWindow(window);
    HeadlessTest::TearDown();
  }

  OS::WindowSystem& windows = OS::GetWindowSystem();
  std::vector<OS::WindowHandle> made;
  std::vector<int> log;
};

}  // namespace

TEST_F(EventPumpTest, QuitIsAnsweredOnceAtTheNextPump) {
  EXPECT_TRUE(OS::PumpEvents());
  EXPECT_FALSE(OS::IsQuitPending());
  OS::PostQuit();
  OS::PostQuit();
  EXPECT_TRUE(OS::IsQuitPending());
  EXPECT_FALSE(OS::PumpEvents());
  EXPECT_FALSE(OS::IsQuitPending());
  EXPECT_TRUE(OS::PumpEvents());
}

TEST_F(EventPumpTest, CloseRequestsReachTheirWindowsInOrder) {
  Closer first{&log, 1, false};
  Closer second{&log, 2, false};
  made = {Make(first), Make(second)};
  windows.RequestClose(made[1]);
  windows.RequestClose(made[0]);
  EXPECT_TRUE(OS::PumpEvents());
  EXPECT_EQ(log, (std::vector<int>{2, 1}));
}

TEST_F(EventPumpTest, QuitPostedByAHandlerEndsThatPumpAndLeavesLaterEventsQueued) {
  Closer quitting{&log, 1, true};
  Closer other{&log, 2, false};
  made = {Make(quitting), Make(other)};
  windows.RequestClose(made[0]);
  windows.RequestClose(made[1]);
  EXPECT_FALSE(OS::PumpEvents());
  EXPECT_EQ(log, (std::vector<int>{1}));
  EXPECT_TRUE(OS::PumpEvents());
  EXPECT_EQ(log, (std::vector<int>{1, 2}));
}

TEST_F(EventPumpTest, RequestForAWindowGoneMeanwhileIsDropped) {
  Closer closer{&log, 1, false};
  const OS::WindowHandle window = Make(closer);
  windows.RequestClose(window);
  windows.DestroyWindow(window);
  EXPECT_TRUE(OS::PumpEvents());
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(windows.IsWindow(window));
}

// Each case in a process of its own, which the signals are sent to: the
// first termination signal is a quit the next pump answers, the second ends
// the process then and there; a signal the process was started with ignored
// stays ignored.
TEST(TerminationSignals, TheFirstAsksToQuitAndASecondEndsTheProcessAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    const auto twice = [signal] {
      // As a game started from a desktop has it, whatever started the test.
      std::signal(signal, SIG_DFL);
      OS::HandleTerminationSignals();
      raise(signal);
      if (OS::PumpEvents()) std::_Exit(2);
      raise(signal);
      std::_Exit(3);
    };
    EXPECT_EXIT(twice(), ::testing::ExitedWithCode(128 + signal), "a second termination signal: ending at once");
    if (HasFailure()) return;
  }
  const auto ignored = [] {
    signal(SIGINT, SIG_IGN);
    signal(SIGHUP, SIG_IGN);
    OS::HandleTerminationSignals();
    for (const int signal : {SIGINT, SIGHUP}) {
      raise(signal);
      raise(signal);
    }
    std::_Exit(OS::PumpEvents() ? 0 : 4);
  };
  EXPECT_EXIT(ignored(), ::testing::ExitedWithCode(0), "");
}

// A main loop that never comes back for the quit (a pass stuck in a wait) is
// ended the grace after the first ask from outside, with the asker's status
// and the watchdog's line. The process waits far longer than any grace, so
// only the watchdog can end it with that status.
TEST(TerminationSignals, AGameThatDoesNotEndIsEndedTheGraceAfterItIsAsked) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Ask {
    const char* name;
    void (*ask)();
    int status;
  };
  const Ask asks[] = {
      {"SIGTERM", [] { raise(SIGTERM); }, 128 + SIGTERM},
      {"SIGHUP", [] { raise(SIGHUP); }, 128 + SIGHUP},
      {"display lost", [] { OS::PostEndFromOutside(1); }, 1},
  };
  for (const Ask& ask : asks) {
    SCOPED_TRACE(ask.name);
    const auto stuck = [&ask] {
      for (const int signal : {SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
      OS::HandleTerminationSignals();
      ask.ask();
      std::this_thread::sleep_for(Testing::WaitBound);
      std::_Exit(2);
    };
    EXPECT_EXIT(stuck(), ::testing::ExitedWithCode(ask.status), "did not end within");
    if (HasFailure()) return;
  }
}
