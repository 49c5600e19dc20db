#include <gtest/gtest.h>

#include "Engine_Main.h"
#include "Engine_RenderingWindow.h"
#include "OS_Backend.h"
#include "OS_WindowSystem.h"
#include "PAL_Window.h"

namespace {

struct Observed {
  int passes = 0;
  int passesEnded = 0;
  int clientWidth = 0;
  int clientHeight = 0;
  bool shutDown = false;
  bool windowGone = false;
  OS::WindowHandle handle = 0;
};

Observed observed;

// A fixed-size, visible 800 x 600 window, as the game opens it; asks to quit
// from inside the third pass's Update.
class WindowedApplication : public Engine::Application {
 public:
  WindowedApplication() : window(800, 600) {
    window.SetResizable(false);
    window.SetMaximizeBox(false);
    window.SetVisible(true);
    window.SetTitle("Z.E.P.T.");
    observed.handle = window.GetHandle();
  }
  ~WindowedApplication() override { observed.windowGone = true; }

  void BeginFrame() override { ++observed.passes; }
  void Update() override {
    OS::GetWindowSystem().GetClientSize(window.GetHandle(), observed.clientWidth, observed.clientHeight);
    if (observed.passes == 3) Exit();
  }
  void EndFrame() override { ++observed.passesEnded; }
  void Shutdown() override { observed.shutDown = true; }

  static Core::SmartPtr<Engine::Application> Create(const char*) {
    return Core::SmartPtr<Engine::Application>(ENGINE_NEW WindowedApplication());
  }

 private:
  Engine::RenderingWindow window;
};

}  // namespace

TEST(MainRoutineOnADisplay, RunsPassesUntilQuitAndShutsDown) {
  ASSERT_EQ(OS::GetBackendKind(), OS::BackendKind::Sdl);
  observed = Observed{};
  EXPECT_EQ(Engine::RunMainRoutine("", &WindowedApplication::Create), 0);
  EXPECT_EQ(observed.passes, 3);
  EXPECT_EQ(observed.passesEnded, 3);
  EXPECT_EQ(observed.clientWidth, 800);
  EXPECT_EQ(observed.clientHeight, 600);
  EXPECT_TRUE(observed.shutDown);
  EXPECT_TRUE(observed.windowGone);
  EXPECT_FALSE(OS::GetWindowSystem().IsWindow(observed.handle));
}

TEST(MainRoutineOnADisplay, EngineMainOpensTheGameAndReturnsZero) {
  // The quit is already queued, so the game's application is made, pumps once
  // and is shut down again.
  PAL::PostQuit();
  EXPECT_EQ(EngineMain(""), 0);
}
