#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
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

// A log-out sends SIGHUP right after SIGTERM to every program of the session:
// another termination signal after the first belongs to the same end, which
// goes on to its exit; only the first one again ends the process at once.
TEST(TerminationSignals, AnotherSignalAfterTheFirstBelongsToTheSameEnd) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto logOut = [] {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) std::signal(signal, SIG_DFL);
    OS::HandleTerminationSignals();
    raise(SIGTERM);
    raise(SIGHUP);
    raise(SIGINT);
    if (OS::PumpEvents()) std::_Exit(2);
    std::fputs("the exit runs\n", stderr);
    raise(SIGTERM);
    std::_Exit(3);
  };
  EXPECT_EXIT(logOut(), ::testing::ExitedWithCode(128 + SIGTERM),
              "the exit runs\n.*a second termination signal: ending at once");
}

// A main loop that never comes back for the quit (a pass stuck in a wait) is
// ended the grace after the first ask from outside, with the asker's status
// and the watchdog's line. The process waits far longer than the grace, and
// spends no CPU time, so only the watchdog's wall clock can end it with
// that status.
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
      {"display lost", [] { OS::PostEndFromOutside(OS::LostDisplayStatus); }, OS::LostDisplayStatus},
  };
  for (const Ask& ask : asks) {
    SCOPED_TRACE(ask.name);
    const auto stuck = [&ask] {
      for (const int signal : {SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
      setenv("ZEPT_END_GRACE_MS", "1000", 1);
      OS::StartWatchdog();
      OS::HandleTerminationSignals();
      ask.ask();
      std::this_thread::sleep_for(Testing::WaitBound);
      std::_Exit(2);
    };
    EXPECT_EXIT(stuck(), ::testing::ExitedWithCode(ask.status), "did not begin its exit within 1.0 s");
    if (HasFailure()) return;
  }
}

// Work is measured by the main thread's CPU clock, from the ask for the
// pass under way and from its start for the exit, with the grace's wall
// clock out of reach: a thread that works for ever is ended once it has
// spent its bound, with the line of the stretch it was in. An exit begun
// before the ask (a close, then a log-out) is measured from its own start.
TEST(TerminationSignals, AMainThreadThatWorksForEverIsEndedPastItsCpuBound) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Stretch {
    const char* name;
    bool exitBegun;
    // ZEPT_END_CPU_MS, or null to leave it unset.
    const char* setCpuMs;
    const char* line;
  };
  const Stretch stretches[] = {
      {"the pass under way", false, nullptr, "the game's pass under way ran past 0.2 s of CPU time"},
      {"the exit", true, nullptr, "the game's exit ran past 0.3 s of CPU time"},
      {"the pass under way, bound set", false, "400", "the game's pass under way ran past 0.4 s of CPU time"},
      {"the exit, bound set", true, "500", "the game's exit ran past 0.5 s of CPU time"},
  };
  for (const Stretch& stretch : stretches) {
    SCOPED_TRACE(stretch.name);
    const auto works = [&stretch] {
      setenv("ZEPT_END_GRACE_MS", "3600000", 1);
      if (stretch.setCpuMs) setenv("ZEPT_END_CPU_MS", stretch.setCpuMs, 1);
      OS::StartWatchdog();
      OS::WatchMainLoop(0.2);
      if (stretch.exitBegun) OS::BeginExit(0.3);
      OS::PostEndFromOutside(128 + SIGTERM);
      for (volatile unsigned long turns = 0;; turns = turns + 1) {
      }
    };
    EXPECT_EXIT(works(), ::testing::ExitedWithCode(128 + SIGTERM), stretch.line);
    if (HasFailure()) return;
  }
}

// An exit that waits for ever once it has begun (on a display that is gone)
// is ended the grace after its start, whatever the pass before it was given.
TEST(TerminationSignals, AnExitThatWaitsForEverIsEndedTheGraceAfterItBegan) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto waits = [] {
    setenv("ZEPT_END_GRACE_MS", "1000", 1);
    OS::StartWatchdog();
    OS::WatchMainLoop(1e6);
    OS::PostEndFromOutside(OS::LostDisplayStatus);
    OS::BeginExit(1e6);
    std::this_thread::sleep_for(Testing::WaitBound);
    std::_Exit(2);
  };
  EXPECT_EXIT(waits(), ::testing::ExitedWithCode(OS::LostDisplayStatus), "the game's exit did not end within 1.0 s");
}
