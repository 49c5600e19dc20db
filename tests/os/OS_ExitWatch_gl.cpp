// A game whose exit does much at its scripts' asking, asked to end by a
// termination signal: every object's OnEnd, then a save the level's OnEnd
// asks for, whose every Save hook runs. The exit runs within its scripts'
// budget, whatever wall time the machine takes for it, and the watchdog lets
// it end: on a quiet core, and on a core shared with a program that only
// works (a busy machine; a log-out, which ends every program at once), the
// save is written and main returns 0. The watchdog's cuts, of a main thread
// stuck in a pass or in its exit, are the session-end tests'.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <lua.hpp>
#include <string>
#include <vector>

#include "Engine_Main.h"
#include "GameHarness.h"
#include "HeldToCores.h"
#include "Lua_ScriptEngine.h"
#include "OS_CpuDeadline.h"
#include "OS_Path.h"
#include "ScriptLimits.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_Sprite.h"
#include "SessionEndProcess.h"

namespace {

using namespace SessionEnd;

// The save's name and the folder of the scripts, below the game's scripts
// folder, that the test gives the program below.
constexpr const char* SaveVariable = "ZEPT_EXIT_WATCH_SAVE";
constexpr const char* ScriptsVariable = "ZEPT_EXIT_WATCH_SCRIPTS";

// As many objects as a level's script keeps, each of whose hooks spends its
// share of the part of the exit's budget it runs in.
constexpr int Spenders = 16;
// The share of a part of the exit's budget (the hooks' half, then the save
// of what is left) that its hooks spend together, by the budget's own
// count: most of it, three ticks of the count short of the whole, so that
// no hook is stopped by the budget.
constexpr double SpentShare = 0.8;
// A count that lags the thread's clock a hundredfold is a timer that does
// not tick: the spin then ends rather than holding the exit for ever.
constexpr double MostClockPerCount = 100.0;

constexpr const char* SpenderScript = R"lua(
function OnEnd() SpendEnding() end
function Save() SpendSaving() end
)lua";
constexpr const char* LevelScript = R"lua(
function OnEnd() game:Save(saveName) end
)lua";
constexpr const char* Title = "spending game";

// Spins inside a hook until the part of the exit's budget it runs in has
// counted its `calls`th of the share: the hooks of a part spend it in even
// steps, by the count the game decides by, on any machine.
void SpendShare(int& calls) {
  ++calls;
  const double whole = OS::GetCpuAllowanceSpent() + std::max(OS::GetCpuTimeLeft(), 0.0);
  const double until = SpentShare * whole * calls / Spenders;
  const double giveUp = OS::GetThreadCpuSeconds() + MostClockPerCount * whole;
  while (OS::GetCpuAllowanceSpent() < until && OS::GetThreadCpuSeconds() < giveUp) {
  }
}

int SpendEnding(lua_State*) {
  static int calls = 0;
  SpendShare(calls);
  return 0;
}

int SpendSaving(lua_State*) {
  static int calls = 0;
  SpendShare(calls);
  return 0;
}

std::string ScriptName(const std::string& folder, const char* file) { return folder + "\\" + file; }

fs::path ScriptsFolder(const std::string& folder) {
  return OS::NativePath(Vantrel::Game::GetDirectory().ToStdString() + "\\Resources\\Scripts\\" + folder);
}

fs::path SaveFile(const std::string& name) {
  return OS::NativePath(Vantrel::Game::GetDirectory().ToStdString() + "\\Saves\\" + name);
}

// One level of the spenders, whose own script asks for the save as it ends.
Vantrel::Level* BuildSpenders(std::uint32_t) {
  const std::string folder = std::getenv(ScriptsVariable);
  auto* level = ENGINE_NEW Vantrel::Level();
  auto* layer = ENGINE_NEW Vantrel::Layer(1.0f);
  level->AddLayer(layer);
  for (int i = 0; i < Spenders; ++i) {
    auto* spender = ENGINE_NEW Vantrel::Sprite();
    layer->AddGameObject(spender);
    spender->SetScript(ScriptName(folder, "spender.lua").c_str());
    spender->SetScripted(true);
    spender->RunScript(false);
  }
  level->SetScriptName(ScriptName(folder, "level.lua").c_str());
  level->RunScript();
  return level;
}

// The game, which says it is ready once its level is built and has stepped.
class SpendingGame : public Vantrel::Game {
 public:
  using Vantrel::Game::Game;

  void EndFrame() override {
    Vantrel::Game::EndFrame();
    if (++passes == 3) std::ofstream(fs::path(std::getenv(FolderVariable)) / "ready") << "stepped\n";
  }

  static Core::SmartPtr<Engine::Application> Create(const char*) {
    auto* factory = ENGINE_NEW Harness::TestLevelFactory({{"Spenders", &BuildSpenders}});
    auto* game = ENGINE_NEW SpendingGame(factory, Engine::RenderingApplication::Settings{320, 240, 60, 0, 0, 0}, 0);
    game->SetTitle(Title);
    lua_State* L = Lua::GetState();
    game->VovoToLua(L);
    lua_setglobal(L, "game");
    lua_pushstring(L, std::getenv(SaveVariable));
    lua_setglobal(L, "saveName");
    return Core::SmartPtr<Engine::Application>(game);
  }

 private:
  int passes = 0;
};

// The process the tests below start, run by them alone: the engine's main
// routine over the game above, as the game's main runs it, with the game's
// own pass budget, the one limit in reach.
TEST(SessionEnd, DISABLED_ScriptedGameRunsUntilItIsEnded) {
  ASSERT_NE(std::getenv(FolderVariable), nullptr);
  ASSERT_NE(std::getenv(SaveVariable), nullptr);
  ASSERT_NE(std::getenv(ScriptsVariable), nullptr);
  Lua::CloseState();
  ASSERT_TRUE(Lua::OpenState(ScriptTest::Checking(&Lua::Limits::passCpuBudget)));
  lua_State* L = Lua::GetState();
  lua_register(L, "SpendEnding", &SpendEnding);
  lua_register(L, "SpendSaving", &SpendSaving);
  const int returned = Engine::RunMainRoutine("", &SpendingGame::Create);
  std::ofstream(fs::path(std::getenv(FolderVariable)) / "log", std::ios::app) << "returned " << returned << '\n';
}

struct BusyCase {
  const char* name;
  // A program that only works shares the game's core.
  bool busy;
  // SIGHUP right after SIGTERM, as a log-out sends them to every program of
  // the session.
  bool logOut;
};

void PrintTo(const BusyCase& busy, std::ostream* out) { *out << busy.name; }

const BusyCase BusyCases[] = {
    {"OnAQuietCore", false, false},
    {"BesideAProgramThatOnlyWorks", true, false},
    {"LoggedOutBesideAProgramThatOnlyWorks", true, true},
};

class ExitWatchTest : public SessionEndFixture, public ::testing::WithParamInterface<BusyCase> {
 protected:
  void SetUp() override {
    SessionEndFixture::SetUp();
    const std::string own = std::to_string(getpid());
    scripts = "zept_exit_watch_" + own;
    save = "exit_watch_" + own;
    fs::create_directories(ScriptsFolder(scripts));
    std::ofstream(ScriptsFolder(scripts) / "spender.lua", std::ios::binary) << SpenderScript;
    std::ofstream(ScriptsFolder(scripts) / "level.lua", std::ios::binary) << LevelScript;
    fs::remove(SaveFile(save));
  }
  void TearDown() override {
    fs::remove_all(ScriptsFolder(scripts));
    fs::remove(SaveFile(save));
    SessionEndFixture::TearDown();
  }

  std::string scripts;
  std::string save;
};

TEST_P(ExitWatchTest, ASignalledGameRunsItsWholeExitAndWritesItsSave) {
  OwnServer server;
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  // The game, and the program that only works, share one core from here;
  // the display server keeps the cores it was started on.
  const HeldToCores hold(1);
  ASSERT_TRUE(hold.IsHeld());
  Child busy;
  if (GetParam().busy) busy.Spin();
  StartTest("SessionEnd.DISABLED_ScriptedGameRunsUntilItIsEnded", server.Display(),
            {std::string(SaveVariable) + "=" + save, std::string(ScriptsVariable) + "=" + scripts});
  ASSERT_FALSE(child.Ended()) << "it did not start: " << ReadText(errors());
  const auto asked = std::chrono::steady_clock::now();
  ASSERT_EQ(kill(child.Pid(), SIGTERM), 0);
  if (GetParam().logOut) {
    ASSERT_EQ(kill(child.Pid(), SIGHUP), 0);
  }

  int status = 0;
  ASSERT_TRUE(child.WaitEnded(&status)) << "it outlived its end: " << ReadText(errors());
  // A figure to read, not a pass mark: the wall time the machine took.
  std::printf("ended %.2f s after the signal\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count());
  const std::string said = ReadText(errors());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << DescribeStatus(status) << "\n" << said;
  ASSERT_EQ(ReadText(home / "log"), "returned 0\n") << said;
  const std::string written = ReadText(SaveFile(save));
  ASSERT_NE(written.find(Title), std::string::npos) << "the exit's save was not written whole\n" << said;
  // Every hook ran whole, within the exit's budget.
  ASSERT_EQ(said.find("over its CPU budget"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(Busy, ExitWatchTest, ::testing::ValuesIn(BusyCases),
                         [](const ::testing::TestParamInfo<BusyCase>& info) { return info.param.name; });

}  // namespace
