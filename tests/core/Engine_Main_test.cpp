/*
 * Runs Engine::RunMainRoutine with an application that logs its hooks, and compares the whole log
 * to pin their order on a normal quit, an early quit and an exception. The script is set through
 * static members before the run, since the routine makes the application itself through Create.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Core_Core.h"
#include "Engine_Main.h"
#include "HeadlessTest.h"
#include "PAL_Window.h"

namespace {

// Records every hook; asks to quit during the Update of pass `quitPass` and
// throws during the Update of pass `throwPass`.
class ScriptedApplication : public Engine::Application {
 public:
  // The log is static because the application is deleted before RunMainRoutine returns, and its
  // destructor still writes to it.
  static inline std::vector<std::string> log;
  // Passes count from 1, so 0 means that no pass quits or throws.
  static inline int quitPass = 0;
  static inline int throwPass = 0;

  ~ScriptedApplication() override { log.push_back("deleted"); }
  void BeginFrame() override { log.push_back("begin " + std::to_string(++pass)); }
  void Update() override {
    log.push_back("update");
    EXPECT_EQ(Engine::Application::GetInstance(), this);
    if (pass == quitPass) Exit();
    if (pass == throwPass) throw std::runtime_error("pass failed");
  }
  void EndFrame() override { log.push_back("end"); }
  void Shutdown() override { log.push_back("shutdown"); }

  static Core::SmartPtr<Engine::Application> Create(const char* commandLine) {
    log.push_back(std::string("created with \"") + commandLine + "\"");
    return Core::SmartPtr<Engine::Application>(ENGINE_NEW ScriptedApplication());
  }

 private:
  int pass = 0;
};

class MainRoutineTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ScriptedApplication::log.clear();
    ScriptedApplication::quitPass = 0;
    ScriptedApplication::throwPass = 0;
    // Taken after the base SetUp, so scopes opened there are part of the count a run must come
    // back to.
    outerNesting = Core::CoreScope::GetNestingCount();
  }

  int outerNesting = 0;
};

}  // namespace

TEST_F(MainRoutineTest, QuitDuringUpdateFinishesThatPassOnly) {
  ScriptedApplication::quitPass = 2;
  EXPECT_EQ(Engine::RunMainRoutine("-windowed", &ScriptedApplication::Create), 0);
  EXPECT_EQ(ScriptedApplication::log,
            (std::vector<std::string>{"created with \"-windowed\"", "begin 1", "update", "end", "begin 2", "update",
                                      "end", "shutdown", "deleted"}));
  EXPECT_EQ(Core::CoreScope::GetNestingCount(), outerNesting);
}

TEST_F(MainRoutineTest, QuitBeforeTheFirstPumpRunsNoPass) {
  // The quit is waiting before the first pump, so no BeginFrame runs, yet Shutdown still does.
  PAL::PostQuit();
  EXPECT_EQ(Engine::RunMainRoutine("", &ScriptedApplication::Create), 0);
  EXPECT_EQ(ScriptedApplication::log, (std::vector<std::string>{"created with \"\"", "shutdown", "deleted"}));
}

TEST_F(MainRoutineTest, AnExceptionLeavesThroughTheReleases) {
  ScriptedApplication::throwPass = 1;
  EXPECT_THROW(Engine::RunMainRoutine("", &ScriptedApplication::Create), std::runtime_error);
  // The throw skips both EndFrame and Shutdown, but the application is still deleted and the core
  // scope closed on the way out.
  EXPECT_EQ(ScriptedApplication::log,
            (std::vector<std::string>{"created with \"\"", "begin 1", "update", "deleted"}));
  EXPECT_EQ(Core::CoreScope::GetNestingCount(), outerNesting);
}
