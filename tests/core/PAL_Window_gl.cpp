/*
 * Drives windows through the SDL back end and compares what the window system reports with what
 * was asked for. Size and style changes are followed by a message pump before the state is read
 * back. Closing goes through the pump too: once it returns, the callback has run and the answer is
 * false, yet the window exists until it is destroyed.
 */
#include <gtest/gtest.h>

#include "OS_Backend.h"
#include "OS_WindowSystem.h"
#include "PAL_Window.h"

namespace {

class WindowOnADisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OS::GetBackendKind(), OS::BackendKind::Sdl);
    // A pump answers false when it meets a quit, so this repeats until one answers true and no
    // quit left by an earlier test reaches the next.
    while (!PAL::PumpMessages()) {
    }
  }

  static void ExpectClientSize(const PAL::Window& window, int width, int height) {
    int w = 0;
    int h = 0;
    ASSERT_TRUE(OS::GetWindowSystem().GetClientSize(window.GetHandle(), w, h));
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
  }

  static inline int closeCalls = 0;
  // Leaves the cancel flag as it came, so the close goes on to the quit.
  static void CountClose(PAL::Window*, bool*) { ++closeCalls; }
};

}  // namespace

TEST_F(WindowOnADisplay, OpensCentredWithTheExactClientSize) {
  PAL::Window window(800, 600);
  window.SetVisible(true);
  PAL::PumpMessages();
  const OS::ScreenArea screen = OS::GetWindowSystem().GetUsableScreenArea();
  int x = 0;
  int y = 0;
  ASSERT_TRUE(OS::GetWindowSystem().GetClientOrigin(window.GetHandle(), x, y));
  // Holds only where the usable area is larger than the window: at x 0 and width 1920 the client
  // starts at 560, while a width of 600 would give -100.
  EXPECT_EQ(x, screen.x + (screen.width - 800) / 2);
  EXPECT_EQ(y, screen.y + (screen.height - 600) / 2);
  ExpectClientSize(window, 800, 600);
  EXPECT_TRUE(OS::GetWindowSystem().GetState(window.GetHandle()).visible);
}

TEST_F(WindowOnADisplay, StyleSwitchesKeepTheClientSize) {
  PAL::Window window(640, 480);
  window.SetVisible(true);
  window.SetResizable(false);
  window.SetMaximizeBox(false);
  PAL::PumpMessages();
  EXPECT_FALSE(OS::GetWindowSystem().GetState(window.GetHandle()).resizable);
  ExpectClientSize(window, 640, 480);
  window.SetBorder(false);
  PAL::PumpMessages();
  EXPECT_FALSE(OS::GetWindowSystem().GetState(window.GetHandle()).bordered);
  ExpectClientSize(window, 640, 480);
  window.SetBorder(true);
  PAL::PumpMessages();
  EXPECT_TRUE(OS::GetWindowSystem().GetState(window.GetHandle()).bordered);
  ExpectClientSize(window, 640, 480);
  window.SetClientSize(320, 240);
  PAL::PumpMessages();
  ExpectClientSize(window, 320, 240);
}

TEST_F(WindowOnADisplay, CloseButtonPostsTheQuit) {
  PAL::Window window(200, 100);
  window.SetVisible(true);
  window.SetCloseCallback(&CountClose);
  closeCalls = 0;
  OS::GetWindowSystem().RequestClose(window.GetHandle());
  EXPECT_FALSE(PAL::PumpMessages());
  EXPECT_EQ(closeCalls, 1);
  EXPECT_TRUE(OS::GetWindowSystem().IsWindow(window.GetHandle()));
  window.Destory();
  EXPECT_FALSE(OS::GetWindowSystem().IsWindow(window.GetHandle()));
}
