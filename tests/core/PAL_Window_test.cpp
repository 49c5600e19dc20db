/*
 * Checks window behaviour on the headless back end, where the screen area can be set and the title
 * and icon size read back. Tests act through PAL::Window and then ask the window system about the
 * same handle, so both the object's own record and the system's state are covered. Close requests
 * take effect in the message pump, which consults the callback, if there is one, before it answers
 * whether to go on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "OS_Backend.h"
#include "OS_Headless.h"
#include "OS_WindowSystem.h"
#include "PAL_Window.h"
#include "ReportCapture.h"

namespace {

class WindowTest : public HeadlessTest {
 protected:
  // Returns the client area as a whole, its position on the screen and its size, not just the
  // corner.
  static OS::ScreenArea Origin(const PAL::Window& window) {
    OS::ScreenArea client;
    OS::GetWindowSystem().GetClientOrigin(window.GetHandle(), client.x, client.y);
    OS::GetWindowSystem().GetClientSize(window.GetHandle(), client.width, client.height);
    return client;
  }
  static OS::WindowState State(const PAL::Window& window) {
    return OS::GetWindowSystem().GetState(window.GetHandle());
  }
};

// Records close callbacks in static members, so both the list and the answer carry over between
// windows and must be set again before each case.
struct CloseLog {
  static inline std::vector<PAL::Window*> calls;
  static inline bool cancel = false;
  static void Callback(PAL::Window* window, bool* cancelFlag) {
    calls.push_back(window);
    *cancelFlag = cancel;
  }
};

}  // namespace

TEST_F(WindowTest, ClientAreaIsCentredWhenItFitsElseAtTheCorner) {
  struct Case {
    OS::ScreenArea screen;
    int width;
    int height;
    int x;
    int y;
  };
  // The first row gives (1920 - 800) / 2 = 560 and (1040 - 600) / 2 = 220. In the second, 1121 / 2
  // and 441 / 2 truncate to the same values. A client that merely equals the screen in one
  // direction goes to the corner in both: the third row expects y 0, not 220. The last adds the
  // area's own offset, 32 + (1048 - 600) / 2 = 256.
  const Case cases[] = {
      {{0, 0, 1920, 1040}, 800, 600, 560, 220},
      {{0, 0, 1921, 1041}, 800, 600, 560, 220},  // halves truncate
      {{0, 0, 800, 1040}, 800, 600, 0, 0},       // as wide as the screen
      {{0, 0, 1920, 600}, 800, 600, 0, 0},       // as tall as the screen
      {{0, 0, 640, 480}, 800, 600, 0, 0},
      {{0, 32, 1920, 1048}, 800, 600, 560, 256},  // a panel above the usable area
  };
  for (const Case& c : cases) {
    // The area has to be in place before the window is made, because the position is chosen on
    // construction.
    OS::Headless::SetUsableScreenArea(c.screen);
    const PAL::Window window(c.width, c.height);
    const OS::ScreenArea client = Origin(window);
    EXPECT_EQ(client.x, c.x) << c.screen.width << " x " << c.screen.height;
    EXPECT_EQ(client.y, c.y) << c.screen.width << " x " << c.screen.height;
    EXPECT_EQ(client.width, c.width);
    EXPECT_EQ(client.height, c.height);
  }
}

TEST_F(WindowTest, OpensHiddenDecoratedAndResizable) {
  const PAL::Window window(320, 200);
  const OS::WindowState state = State(window);
  EXPECT_FALSE(state.visible);
  EXPECT_TRUE(state.bordered);
  EXPECT_TRUE(state.resizable);
  EXPECT_STREQ(window.GetTitle(), "");
  EXPECT_STREQ(window.GetIcon(), "");
  EXPECT_EQ(window.GetPixelFormat(), 0);
}

TEST_F(WindowTest, StyleSwitches) {
  PAL::Window window(800, 600);
  window.SetResizable(false);
  window.SetMaximizeBox(false);
  EXPECT_TRUE(State(window).bordered);
  EXPECT_FALSE(State(window).resizable);

  window.SetResizable(true);
  window.SetBorder(false);
  EXPECT_FALSE(State(window).bordered);
  EXPECT_FALSE(State(window).resizable);  // no frame to drag without a border

  // SetResizable is not called again, so the window must remember that wish while the border is
  // off and apply it once the frame returns.
  window.SetBorder(true);
  EXPECT_TRUE(State(window).bordered);
  EXPECT_TRUE(State(window).resizable);
  EXPECT_EQ(Origin(window).width, 800);
  EXPECT_EQ(Origin(window).height, 600);

  window.SetTopMost(true);
  window.SetVisible(true);
  EXPECT_TRUE(State(window).topMost);
  EXPECT_TRUE(State(window).visible);
}

TEST_F(WindowTest, SizeAndPosition) {
  PAL::Window window(800, 600);
  window.SetClientSize(640, 480);
  window.SetPosition(10, 20);
  int x = 0;
  int y = 0;
  window.GetPosition(&x, &y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  EXPECT_EQ(Origin(window).width, 640);
  EXPECT_EQ(Origin(window).height, 480);
}

TEST_F(WindowTest, TitleAndIcon) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "zept_window_icon";
  std::filesystem::create_directories(folder);
  // One 1 x 1 32-bit DIB entry.
  const unsigned char ico[] = {0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 32, 0, 48, 0, 0, 0, 22, 0, 0, 0, 40, 0,
                               0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                               0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 8, 7, 255, 0, 0, 0, 0};
  // The stream is a temporary, closed at the end of this statement, so the icon is complete on
  // disk before SetIcon reads it.
  std::ofstream(folder / "GameIcon.ico", std::ios::binary).write(reinterpret_cast<const char*>(ico), sizeof(ico));

  PAL::Window window(100, 100);
  window.SetTitle("Z.E.P.T.");
  EXPECT_STREQ(window.GetTitle(), "Z.E.P.T.");
  EXPECT_EQ(OS::Headless::GetWindowTitle(window.GetHandle()), "Z.E.P.T.");

  int width = 0;
  int height = 0;
  const std::string missing = folder.string() + "\\Missing.ico";
  // Capturing starts before the first SetIcon so that its report is caught; the later Take expects
  // nothing more, which shows that a good icon is loaded without a report.
  ReportCapture reports;
  window.SetIcon(missing.c_str());
  // The name is kept exactly as given, backslashes included, even though no icon was loaded; the
  // report names the same file with a forward slash.
  EXPECT_EQ(window.GetIcon(), missing);
  EXPECT_FALSE(OS::Headless::GetWindowIconSize(window.GetHandle(), width, height));
  EXPECT_EQ(reports.Take(), std::vector<std::string>{"Window icon \"" + folder.string() + "/Missing.ico\": missing"});

  const std::string present = folder.string() + "\\GameIcon.ico";
  window.SetIcon(present.c_str());
  EXPECT_EQ(window.GetIcon(), present);
  ASSERT_TRUE(OS::Headless::GetWindowIconSize(window.GetHandle(), width, height));
  EXPECT_EQ(width, 1);
  EXPECT_EQ(height, 1);
  EXPECT_TRUE(reports.Take().empty());
  std::filesystem::remove_all(folder);
}

TEST_F(WindowTest, CloseRequestQuitsUnlessTheCallbackCancels) {
  struct Case {
    bool withCallback;
    bool cancel;
    bool pumpAnswer;
  };
  // Without a callback, or with one that leaves cancel false, the pump answers false to end the
  // program; only a callback that sets cancel keeps it true.
  for (const Case c : {Case{false, false, false}, Case{true, false, false}, Case{true, true, true}}) {
    CloseLog::calls.clear();
    CloseLog::cancel = c.cancel;
    PAL::Window window(100, 100);
    if (c.withCallback) window.SetCloseCallback(&CloseLog::Callback);
    OS::GetWindowSystem().RequestClose(window.GetHandle());
    EXPECT_EQ(PAL::PumpMessages(), c.pumpAnswer) << c.withCallback << c.cancel;
    EXPECT_EQ(CloseLog::calls, c.withCallback ? std::vector<PAL::Window*>{&window} : std::vector<PAL::Window*>{});
    EXPECT_TRUE(OS::GetWindowSystem().IsWindow(window.GetHandle()));  // closing never destroys
    // The quit is answered once: the next pump returns true again, so it does not leak into the
    // following case.
    EXPECT_TRUE(PAL::PumpMessages());
  }
}

TEST_F(WindowTest, DestroyReleasesTheWindowOnce) {
  PAL::Window window(100, 100);
  // Kept aside so that the system can still be asked about the old handle after the window has let
  // go of it.
  const OS::WindowHandle handle = window.GetHandle();
  EXPECT_TRUE(window.SetPixelFormat(7));
  EXPECT_EQ(window.GetPixelFormat(), 7);
  window.Destory();
  EXPECT_FALSE(OS::GetWindowSystem().IsWindow(handle));
  EXPECT_EQ(window.GetPixelFormat(), 0);
  // A second call must do nothing, and the title set afterwards is still stored in the object
  // although there is no window to show it.
  window.Destory();
  window.SetTitle("after");  // acts on no window
  EXPECT_STREQ(window.GetTitle(), "after");
}
