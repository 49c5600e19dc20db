// The game on a real display under Xvfb, driven by real X input: the pointer
// moved, its button and the keys pressed through the X server, as a player's
// devices would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine_Main.h"
#include "Input_KeyTable.h"
#include "Input_Mouse.h"
#include "MyGame_MyGame.h"
#include "OS_Backend.h"
#include "OS_WindowSystem.h"
#include "PAL_Window.h"
#include "RealTimeWait.h"
#include "ScopedEnvironment.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_Level.h"
#include "Vantrel_Sprite.h"

// Last: Xlib's macros (None, Bool, Status) would rename the engine's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// The game keeps its progress in the documents folder: the test gives it a
// home of its own, so a player's progress is never touched.
class GameOnADisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OS::GetBackendKind(), OS::BackendKind::Sdl);
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    environment.Set("HOME", home.string());
    environment.Unset("XDG_CONFIG_HOME");
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    application = CreateGameApplication("");
    game = dynamic_cast<MyGame*>(application.Get());
    ASSERT_NE(game, nullptr);
  }
  void TearDown() override {
    if (game) game->Shutdown();
    game = nullptr;
    application = nullptr;
    if (display) XCloseDisplay(display);
    std::filesystem::remove_all(home);
  }

  // One pass of the main loop, as the engine's main routine runs it.
  void Pass() {
    ASSERT_TRUE(PAL::PumpMessages());
    application->BeginFrame();
    application->Update();
    application->EndFrame();
  }
  void Passes(int count) {
    for (int i = 0; i < count; ++i) Pass();
  }
  // Passes until the game sees what the X server was told, or what its
  // steps bring about: a loaded machine delivers the events some passes
  // later, and a slow one runs fewer passes a second.
  template <typename Condition>
  void PassUntil(Condition condition) {
    Testing::PassUntil([this] { Pass(); }, condition);
  }
  // Down until a step has seen it down, then up until a step has seen it up,
  // so the press lands in a step of its own. The key's state is asked, not
  // its one-step edges: a slow pass runs several steps, and the edge is gone
  // by the pass's end. A key left down for long would repeat.
  void PressF12() {
    const KeyCode key = XKeysymToKeycode(display, XK_F12);
    Input::Keyboard& keyboard = *game->GetKeyboard();
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XFlush(display);
    Pass();
    PassUntil([&] { return keyboard.IsPressed(Input::KeyCode::F12); });
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    XFlush(display);
    Pass();
    PassUntil([&] { return !keyboard.IsPressed(Input::KeyCode::F12); });
    Passes(2);
  }
  // The game's window as the X server has it: position and size on the screen.
  struct Geometry {
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
  };
  Geometry ScreenGeometry() {
    XSync(display, False);
    Geometry geometry;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return geometry;
    for (unsigned i = 0; i < count; ++i) {
      char* name = nullptr;
      if (XFetchName(display, children[i], &name) && name && std::string(name) == "Z.E.P.T.") {
        Window child = 0;
        unsigned border = 0;
        unsigned depth = 0;
        XGetGeometry(display, children[i], &root, &geometry.x, &geometry.y, &geometry.width, &geometry.height, &border,
                     &depth);
        XTranslateCoordinates(display, children[i], root, 0, 0, &geometry.x, &geometry.y, &child);
      }
      if (name) XFree(name);
    }
    if (children) XFree(children);
    return geometry;
  }
  void ExpectClient(int width, int height) {
    int w = 0;
    int h = 0;
    ASSERT_TRUE(OS::GetWindowSystem().GetClientSize(game->GetWindow().GetHandle(), w, h));
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
  }

  ScopedEnvironment environment;
  const std::filesystem::path home = std::filesystem::path(::testing::TempDir()) / "zept display home";
  Display* display = nullptr;
  Core::SmartPtr<Engine::Application> application;
  MyGame* game = nullptr;
};

// The test screen (1024 x 768) offers no 800 x 600 mode: the game's picture
// is scaled into it, and the mouse still reads in the game's 800 x 600.
TEST_F(GameOnADisplay, FullScreenFromTheFirstPassWithTheMouseMappedAndF12BackToTheWindow) {
  Pass();
  EXPECT_TRUE(game->IsFullScreen());
  ExpectClient(800, 600);
  // The window covers the screen, whether or not a window manager runs.
  const int screenWidth = DisplayWidth(display, DefaultScreen(display));
  const int screenHeight = DisplayHeight(display, DefaultScreen(display));
  Pass();
  PassUntil([&] { return ScreenGeometry().width == static_cast<unsigned>(screenWidth); });
  const Geometry full = ScreenGeometry();
  EXPECT_EQ(full.x, 0);
  EXPECT_EQ(full.y, 0);
  EXPECT_EQ(full.width, static_cast<unsigned>(screenWidth));
  EXPECT_EQ(full.height, static_cast<unsigned>(screenHeight));

  // A move as the pointing device makes it, away and then to the centre.
  XTestFakeMotionEvent(display, -1, 10, 10, CurrentTime);
  XFlush(display);
  Passes(3);
  XTestFakeMotionEvent(display, -1, screenWidth / 2, screenHeight / 2, CurrentTime);
  XFlush(display);
  int x = -1;
  int y = -1;
  Passes(3);
  PassUntil([&] {
    game->GetMouse()->GetPosition(&x, &y);
    return game->GetMouse()->IsInWindow() && std::abs(x - 400) <= 1 && std::abs(y - 299) <= 1;
  });
  EXPECT_NEAR(x, 400, 1);
  EXPECT_NEAR(y, 299, 1);
  EXPECT_EQ(game->GetCurrentLevel()->GetName(), "Opening");

  PressF12();
  EXPECT_FALSE(game->IsFullScreen());
  ExpectClient(800, 600);
  EXPECT_TRUE(OS::GetWindowSystem().GetState(game->GetWindow().GetHandle()).bordered);
  // Back at the place the window opened at, centred on the screen (no panel
  // takes room under a bare X server). Reading the place before the first
  // pass would be a guess: a busy server may not have the window yet.
  const int centreX = (screenWidth - 800) / 2;
  const int centreY = (screenHeight - 600) / 2;
  PassUntil([&] {
    const Geometry now = ScreenGeometry();
    return now.width == 800u && now.x == centreX && now.y == centreY;
  });
  const Geometry back = ScreenGeometry();
  EXPECT_EQ(back.width, 800u);
  EXPECT_EQ(back.height, 600u);
  EXPECT_EQ(back.x, centreX);
  EXPECT_EQ(back.y, centreY);
  PressF12();
  EXPECT_TRUE(game->IsFullScreen());
}

// The pause menu of "Level_4" played with the X server's pointer, windowed:
// the pointer rests on LEVEL SELECT until it lights, then moves to MAIN MENU
// and clicks in the same instant, so the game reads the move and the click
// in one step. The click acts on the button under the pointer.
TEST_F(GameOnADisplay, AClickJustAfterAMoveActsOnTheButtonUnderThePointer) {
  Pass();
  game->SetFullScreen(false);
  game->GoToLevel(Core::String("Level_4"));
  Passes(3);
  ASSERT_EQ(game->GetCurrentLevel()->GetName(), "Level_4");
  const auto* fade = Vantrel::FindObjectByName<Vantrel::Sprite>("fadeBlack");
  PassUntil([&] { return fade && !fade->GetVisible(); });
  const KeyCode escape = XKeysymToKeycode(display, XK_Escape);
  XTestFakeKeyEvent(display, escape, True, CurrentTime);
  XFlush(display);
  PassUntil([&] { return game->paused != 0; });
  XTestFakeKeyEvent(display, escape, False, CurrentTime);
  XFlush(display);
  ASSERT_NE(game->paused, 0);
  Passes(25);  // the panel fades in

  PassUntil([&] { return ScreenGeometry().width == 800u; });
  const Geometry window = ScreenGeometry();
  ASSERT_EQ(window.width, 800u);
  // Client pixels from the top left for a point of the 800 x 600 view.
  auto pointAt = [&](float x, float y) {
    XTestFakeMotionEvent(display, -1, window.x + static_cast<int>(400.0f + x), window.y + static_cast<int>(300.0f - y),
                         CurrentTime);
  };
  const auto* levelSelect = Vantrel::FindObjectByName<Vantrel::Sprite>("levelSelect");
  const auto* returnToMain = Vantrel::FindObjectByName<Vantrel::Sprite>("returnToMain");
  ASSERT_NE(levelSelect, nullptr);
  ASSERT_NE(returnToMain, nullptr);
  pointAt(levelSelect->GetPositionX(), levelSelect->GetPositionY());
  XFlush(display);
  PassUntil([&] { return levelSelect->GetCurrentAnimationIndex() == 1; });
  ASSERT_EQ(levelSelect->GetCurrentAnimationIndex(), 1);
  Passes(3);

  pointAt(returnToMain->GetPositionX(), returnToMain->GetPositionY());
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XSync(display, False);
  Input::Mouse& mouse = *game->GetMouse();
  // A pass may run more than one step: the click's own step is the one to see.
  bool together = false;
  game->SetToolHooks({nullptr, [&] { together = together || (mouse.IsTriggered(0) && mouse.IsMoved()); }});
  PassUntil([&] { return mouse.IsPressed(0); });
  game->SetToolHooks({});
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XFlush(display);
  ASSERT_TRUE(together) << "the move and the click reached the game in different steps";
  Passes(2);
  EXPECT_EQ(game->GetCurrentLevel()->GetName(), "Menu");
}

}  // namespace
