/*
 * Checks how a logical 800 x 600 picture is fitted into an outer area, and what the headless
 * backend answers about display modes and full screen. The fitting is plain arithmetic on a table;
 * the full-screen test follows one window from creation to destruction.
 */
#include "OS_Display.h"

#include <gtest/gtest.h>

#include "HeadlessTest.h"
#include "OS_Backend.h"
#include "OS_WindowSystem.h"

namespace {

TEST(FitLetterbox, KeepsTheLogicalAspectCentredWithBars) {
  struct Case {
    int outerWidth;
    int outerHeight;
    OS::Letterbox box;
  };
  // At 1920 x 1080 the height limits the scale to 1.8, so the width is 1440 and each side bar
  // (1920 - 1440) / 2 = 240. At 801 x 600 the spare pixel halves to an offset of 0.
  const Case cases[] = {
      {800, 600, {0, 0, 800, 600}},      {1024, 768, {0, 0, 1024, 768}},  {1920, 1080, {240, 0, 1440, 1080}},
      {1280, 1024, {0, 32, 1280, 960}}, {1366, 768, {171, 0, 1024, 768}}, {801, 600, {0, 0, 800, 600}},
      {0, 600, {0, 0, 0, 600}},
  };
  for (const Case& test : cases) {
    const OS::Letterbox box = OS::FitLetterbox(test.outerWidth, test.outerHeight, 800, 600);
    SCOPED_TRACE(testing::Message() << test.outerWidth << " x " << test.outerHeight);
    EXPECT_EQ(box.x, test.box.x);
    EXPECT_EQ(box.y, test.box.y);
    EXPECT_EQ(box.width, test.box.width);
    EXPECT_EQ(box.height, test.box.height);
  }
}

using HeadlessDisplay = HeadlessTest;

TEST_F(HeadlessDisplay, OffersItsDesktopModeAndFullScreenForAnyWindow) {
  ASSERT_EQ(OS::GetBackendKind(), OS::BackendKind::Headless);
  const OS::DisplayMode desktop = OS::GetDesktopDisplayMode();
  EXPECT_EQ(OS::GetDisplayModes(0), std::vector<OS::DisplayMode>{desktop});
  OS::WindowSystem& windows = OS::GetWindowSystem();
  const OS::WindowHandle window = windows.CreateWindow(0, 0, 800, 600, nullptr, nullptr);
  EXPECT_TRUE(OS::CanEnterFullScreen(window));
  EXPECT_TRUE(OS::EnterFullScreen(window, desktop, 800, 600));
  EXPECT_TRUE(OS::LeaveFullScreen(window));
  windows.DestroyWindow(window);
  // The handle outlives its window, and both calls must refuse it.
  EXPECT_FALSE(OS::CanEnterFullScreen(window));
  EXPECT_FALSE(OS::EnterFullScreen(window, desktop, 800, 600));
}

}  // namespace
