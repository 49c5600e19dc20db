#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Engine_Application.h"
#include "Engine_Main.h"
#include "Engine_RenderingApplication.h"
#include "OS_Events.h"
#include "OS_MessageBox.h"
#include "RealTimeWait.h"
#include "SessionEndProcess.h"

namespace {

using namespace SessionEnd;

// Where the engine process below is stuck, when told to be: its main thread
// waits for ever, or works for ever, inside a pass (a pass that waits on a
// display, a level built for long) or in the exit it begins by itself
// once it has drawn twice.
constexpr const char* StuckVariable = "ZEPT_SESSION_END_STUCK";
// A grace no machine's ordered exit reaches: where the test watches the
// ordered exit, or a bound of the main thread's CPU time, the watchdog's
// wall clock is out of its reach.
constexpr const char* GraceOutOfReach = "ZEPT_END_GRACE_MS=3600000";
// The watchdog's CPU bounds out of reach, where a test of another end must
// not meet them on a crowded machine.
constexpr const char* CpuOutOfReach = "ZEPT_END_CPU_MS=3600000";
// A grace for a main thread that waits for ever, which nothing else ends.
constexpr const char* ShortGrace = "ZEPT_END_GRACE_MS=1000";
constexpr const char* ExitBoxText = "the exit's own box";

void Append(const fs::path& file, const std::string& line) { std::ofstream(file, std::ios::app) << line << '\n'; }

enum class Stuck { No, WaitsInAPass, WorksInAPass, WaitsInTheExit, WorksInTheExit };

Stuck ReadStuck() {
  const char* text = std::getenv(StuckVariable);
  return text ? static_cast<Stuck>(std::atoi(text)) : Stuck::No;
}

std::string StuckSetting(Stuck stuck) {
  return std::string(StuckVariable) + "=" + std::to_string(static_cast<int>(stuck));
}

[[noreturn]] void StayStuck(bool working) {
  if (!working) {
    for (;;) pause();
  }
  for (volatile unsigned long turns = 0;; turns = turns + 1) {
  }
}

// The game's shape in small: a full-screen rendering application that draws
// every pass (its picture copied to the window, the swap that meets a window
// gone), runs its exit's hooks in Shutdown and shows a box there. Once it
// has drawn twice it says so, unless it is to be stuck in its exit: it then
// ends its loop itself and says so as its exit begins.
class WatchedApplication : public Engine::RenderingApplication {
 public:
  WatchedApplication()
      : RenderingApplication(Settings{320, 240, 60, 0, 1, 0}),
        folder(std::getenv(FolderVariable)),
        stuck(ReadStuck()) {}

  void EndFrame() override {
    RenderingApplication::EndFrame();
    if (++passes != 2) return;
    if (stuck == Stuck::WaitsInTheExit || stuck == Stuck::WorksInTheExit) {
      Engine::Application::Exit();
      return;
    }
    std::ofstream(folder / "ready") << "drawn\n";
    if (stuck != Stuck::No) StayStuck(stuck == Stuck::WorksInAPass);
  }
  void Shutdown() override {
    Append(folder / "log", "shut down");
    if (stuck == Stuck::WaitsInTheExit || stuck == Stuck::WorksInTheExit) {
      std::ofstream(folder / "ready") << "exiting\n";
      StayStuck(stuck == Stuck::WorksInTheExit);
    }
    OS::MessageBoxRequest box;
    box.caption = "Session end";
    box.text = ExitBoxText;
    OS::ShowMessageBox(box);
  }

  static Core::SmartPtr<Engine::Application> Create(const char*) {
    return Core::SmartPtr<Engine::Application>(ENGINE_NEW WatchedApplication());
  }

 private:
  fs::path folder;
  Stuck stuck;
  int passes = 0;
};

// The process the tests below start, run by them alone: the engine's main
// routine over the application above, as the game's main runs it, with the
// game's own message boxes.
TEST(SessionEnd, DISABLED_EngineRunsUntilItIsEnded) {
  ASSERT_NE(std::getenv(FolderVariable), nullptr);
  OS::SetMessageBoxReporter(nullptr);
  const int returned = Engine::RunMainRoutine("", &WatchedApplication::Create);
  Append(fs::path(std::getenv(FolderVariable)) / "log", "returned " + std::to_string(returned));
}

constexpr const char* EngineProgram = "SessionEnd.DISABLED_EngineRunsUntilItIsEnded";

enum class Program { Engine, Game };
// A log-out: SIGTERM and, right after it, SIGHUP, as a session manager sends
// them to every program of the session.
enum class Ending { WindowDestroyed, ConnectionKilled, ServerEnds, Terminate, Interrupt, HangUp, LogOut };

struct EndCase {
  const char* name;
  Program program;
  Ending ending;
  // Said on standard error, or null for a line of none.
  const char* line;
};

constexpr const char* WindowLine = "the window was destroyed by another program";
constexpr const char* DisplayLine = "the connection to the display was lost";

// Every way a session ends a game that a close does not: each ends it as a
// close does, its exit's hooks run, main returns 0 and nothing waits for an
// answer. The game's own rows keep its progress files as they were.
const EndCase EndCases[] = {
    {"WindowDestroyedByAnotherProgram", Program::Engine, Ending::WindowDestroyed, WindowLine},
    {"ConnectionKilled", Program::Engine, Ending::ConnectionKilled, DisplayLine},
    {"ServerEnds", Program::Engine, Ending::ServerEnds, DisplayLine},
    {"Terminate", Program::Engine, Ending::Terminate, nullptr},
    {"Interrupt", Program::Engine, Ending::Interrupt, nullptr},
    {"HangUp", Program::Engine, Ending::HangUp, nullptr},
    {"LogOut", Program::Engine, Ending::LogOut, nullptr},
    {"GameWindowDestroyedByAnotherProgram", Program::Game, Ending::WindowDestroyed, WindowLine},
    {"GameServerEnds", Program::Game, Ending::ServerEnds, DisplayLine},
    {"GameHangUp", Program::Game, Ending::HangUp, nullptr},
    {"GameLogOut", Program::Game, Ending::LogOut, nullptr},
};

void PrintTo(const EndCase& end, std::ostream* out) { *out << end.name; }

int SignalOf(Ending ending) {
  switch (ending) {
    case Ending::Terminate:
      return SIGTERM;
    case Ending::Interrupt:
      return SIGINT;
    case Ending::HangUp:
      return SIGHUP;
    default:
      return 0;
  }
}

// Ends the display server, or sends the program the ending's signals.
bool AskToEnd(OwnServer& server, pid_t program, Ending ending) {
  if (ending == Ending::ServerEnds) return server.End();
  if (ending == Ending::LogOut) return kill(program, SIGTERM) == 0 && kill(program, SIGHUP) == 0;
  return kill(program, SignalOf(ending)) == 0;
}

// Ten little-endian int32 per file, as the game keeps them; values the game
// writes back as it read them.
void SeedProgress(const fs::path& saves) {
  fs::create_directories(saves);
  for (const char* name : {"spl.txt", "spi.txt"}) {
    std::string bytes;
    for (std::int32_t value : {1, 0, 1, 7, 0, 0, 1, 0, 0, 1}) {
      for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((value >> shift) & 0xFF);
    }
    std::ofstream(saves / name, std::ios::binary) << bytes;
  }
}

class SessionEndTest : public SessionEndFixture, public ::testing::WithParamInterface<EndCase> {};

// Each end runs the ordered exit, with the watchdog's bounds, its wall clock
// and its CPU clock both, out of reach: the test is of the end, and a
// crowded machine can stretch the pass a lost window interrupts past a CPU
// bound (the bounds' own tests are the stuck ones below).
TEST_P(SessionEndTest, EndsAsACloseDoes) {
  const EndCase& end = GetParam();
  OwnServer server;
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  if (end.program == Program::Game) {
    StartGame(server.Display(), {GraceOutOfReach, CpuOutOfReach});
  } else {
    StartTest(EngineProgram, server.Display(), {GraceOutOfReach, CpuOutOfReach});
  }
  ASSERT_FALSE(child.Ended()) << "it did not start: " << ReadText(errors());
  // The game reads its progress in its first pass and writes it only as a
  // level is finished or reset: the files stay as they are through its end.
  if (end.program == Program::Game) SeedProgress(saves());
  const std::string progress = ReadText(saves() / "spl.txt") + ReadText(saves() / "spi.txt");

  if (end.ending == Ending::WindowDestroyed || end.ending == Ending::ConnectionKilled) {
    OtherClient other(server.Display());
    OtherClient::WindowId window = 0;
    ASSERT_TRUE(Testing::WaitUntil([&] { return (window = other.WindowOf(child.Pid())) != 0; }))
        << "no window of its own on the display";
    if (end.ending == Ending::WindowDestroyed) {
      other.Destroy(window);
    } else {
      other.KillOwner(window);
    }
  } else {
    ASSERT_TRUE(AskToEnd(server, child.Pid(), end.ending));
  }

  int status = 0;
  ASSERT_TRUE(child.WaitEnded(&status)) << "it outlived its end: " << ReadText(errors());
  const std::string said = ReadText(errors());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << DescribeStatus(status) << "\n" << said;
  if (end.line) {
    ASSERT_NE(said.find(end.line), std::string::npos) << said;
  }
  if (end.program == Program::Engine) {
    ASSERT_EQ(ReadText(home / "log"), "shut down\nreturned 0\n") << said;
    ASSERT_NE(said.find(ExitBoxText), std::string::npos) << "the exit's box was not said\n" << said;
  } else {
    ASSERT_EQ(ReadText(saves() / "spl.txt") + ReadText(saves() / "spi.txt"), progress);
  }
}

INSTANTIATE_TEST_SUITE_P(Ends, SessionEndTest, ::testing::ValuesIn(EndCases),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return info.param.name; });

struct StuckCase {
  const char* name;
  Ending ending;
  Stuck stuck;
  // The grace: short for a main thread that waits, out of reach for one
  // that works, so that one bound alone can end it.
  const char* grace;
  int status;
  // The watchdog's line, and a line said before it or null for none.
  const char* watchdogLine;
  const char* line;
};

constexpr const char* PassWaitedLine = "did not begin its exit within 1.0 s of being asked to end";
constexpr const char* PassWorkedLine = "the game's pass under way ran past 2.0 s of CPU time after it was asked to end";
constexpr const char* ExitWaitedLine = "the game's exit did not end within 1.0 s";
constexpr const char* ExitWorkedLine = "the game's exit ran past 3.0 s of CPU time";

// A main thread that never comes back to its loop, or never ends its exit,
// is ended all the same, by the watchdog, with its line, with the status of
// what asked: a thread that waits (a pass stuck in a wait, an exit waiting
// on a display) the grace after the ask or after its exit began, one that
// works (a level built for long, an exit that loops) once it has spent its
// bound of CPU time from then on. The process waits or works for ever, and
// the other clock is out of reach, so no machine's pace decides which
// bound comes first. An exit begun before the ask (a close, then a log-out)
// is measured from its own start.
const StuckCase StuckCases[] = {
    {"Terminate", Ending::Terminate, Stuck::WaitsInAPass, ShortGrace, 128 + SIGTERM, PassWaitedLine, nullptr},
    {"HangUp", Ending::HangUp, Stuck::WaitsInAPass, ShortGrace, 128 + SIGHUP, PassWaitedLine, nullptr},
    {"ServerEnds", Ending::ServerEnds, Stuck::WaitsInAPass, ShortGrace, OS::LostDisplayStatus, PassWaitedLine,
     DisplayLine},
    {"TerminateAPassThatWorks", Ending::Terminate, Stuck::WorksInAPass, GraceOutOfReach, 128 + SIGTERM, PassWorkedLine,
     nullptr},
    {"TerminateAnExitThatWaits", Ending::Terminate, Stuck::WaitsInTheExit, ShortGrace, 128 + SIGTERM, ExitWaitedLine,
     nullptr},
    {"TerminateAnExitThatWorks", Ending::Terminate, Stuck::WorksInTheExit, GraceOutOfReach, 128 + SIGTERM,
     ExitWorkedLine, nullptr},
};

void PrintTo(const StuckCase& end, std::ostream* out) { *out << end.name; }

class StuckEndTest : public SessionEndFixture, public ::testing::WithParamInterface<StuckCase> {};

TEST_P(StuckEndTest, EndsByTheWatchdog) {
  const StuckCase& end = GetParam();
  OwnServer server;
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  StartTest(EngineProgram, server.Display(), {StuckSetting(end.stuck), end.grace});
  ASSERT_FALSE(child.Ended()) << "it did not start: " << ReadText(errors());
  ASSERT_TRUE(AskToEnd(server, child.Pid(), end.ending));

  int status = 0;
  ASSERT_TRUE(child.WaitEnded(&status)) << "it outlived its end: " << ReadText(errors());
  const std::string said = ReadText(errors());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == end.status) << DescribeStatus(status) << "\n" << said;
  ASSERT_NE(said.find(end.watchdogLine), std::string::npos) << said;
  if (end.line) {
    ASSERT_NE(said.find(end.line), std::string::npos) << said;
  }
  const bool inTheExit = end.stuck == Stuck::WaitsInTheExit || end.stuck == Stuck::WorksInTheExit;
  ASSERT_EQ(ReadText(home / "log"), inTheExit ? "shut down\n" : "") << "the stuck thread went on";
}

INSTANTIATE_TEST_SUITE_P(Stuck, StuckEndTest, ::testing::ValuesIn(StuckCases),
                         [](const ::testing::TestParamInfo<StuckCase>& info) { return info.param.name; });

}  // namespace
