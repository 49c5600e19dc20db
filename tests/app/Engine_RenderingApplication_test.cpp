/*
 * Tests the rendering application without a real display: its frame limiter, the window, devices
 * and renderer it opens, its full-screen and vsync switches, and the instances that live as long
 * as it does. The limiter tests run on a manual clock that moves only by the stated work, by
 * sleeps and by idle steps, so frame lengths can be checked to a fraction of a millisecond. The
 * fixture turns that clock on before a test and off after it. Each test builds its own
 * application, since the constructor registers it as the running instance and its end clears that
 * again.
 */
#include "Engine_RenderingApplication.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ByteImage.h"
#include "Core_Clock.h"
#include "Core_File.h"
#include "Engine_SpriteAnimation.h"
#include "HeadlessTest.h"
#include "OS_Backend.h"
#include "OS_Clock.h"
#include "OS_Headless.h"
#include "OS_WindowSystem.h"
#include "PAL_Window.h"

namespace {

using Engine::RenderingApplication;

// The first three values are width, height and refresh rate; the fifth starts in full screen and
// the sixth turns vsync on, as the window tests below check.
constexpr RenderingApplication::Settings GameSettings{800, 600, 85, 0, 0, 1};

// Counts the limiter's idle calls.
class CountingApplication : public RenderingApplication {
 public:
  explicit CountingApplication(const Settings& settings) : RenderingApplication(settings) {}
  // The call to the base has to stay: its idle is what moves the manual clock on, and without it a
  // locked frame would never reach its end.
  void Idle() override {
    ++idles;
    RenderingApplication::Idle();
  }
  int idles = 0;
};

// Frames are timed on the manual clock, which moves a quarter millisecond on
// every zero-length sleep, so an idling limiter ends.
class RenderingApplicationTest : public HeadlessTest {
 protected:
  static constexpr double IdleStepMs = 0.25;

  // The idle step is set anew for every test, so a test may change it without putting it back.
  void SetUp() override {
    HeadlessTest::SetUp();
    OS::UseManualClock(true);
    OS::SetManualClockIdleStep(IdleStepMs);
  }
  void TearDown() override {
    OS::SetManualClockIdleStep(0.0);
    OS::UseManualClock(false);
    HeadlessTest::TearDown();
  }

  // Runs one frame whose work takes `workMs`; answers the frame's length from
  // BeginFrame to the return of EndFrame.
  double RunFrame(RenderingApplication& application, double workMs) {
    // Both readings come from the manual clock, so the real time the test takes does not count.
    const double start = Core::GetTimeMs();
    application.BeginFrame();
    OS::AdvanceManualClock(workMs);
    application.EndFrame();
    return Core::GetTimeMs() - start;
  }
};

TEST_F(RenderingApplicationTest, ALockedLimiterStretchesAShortFrameToTheRate) {
  CountingApplication application(GameSettings);
  application.SetDesiredFrameRate(60.0);
  application.LockFrameRate(true);
  const double frameMs = RunFrame(application, 2.0);
  // The limiter stops at the first idle step that reaches the target, so the frame lasts from
  // 16.67 ms to just under 16.92 ms. The longest such frame measures about 59.1 fps, within the
  // tolerance of 1.
  EXPECT_GE(frameMs, 1000.0 / 60.0);
  EXPECT_LT(frameMs, 1000.0 / 60.0 + IdleStepMs);
  EXPECT_NEAR(application.GetCurrentFrameRate(), 60.0, 1.0);
  EXPECT_GT(application.idles, 0);
}

// Whatever the frame's work and however coarsely the manual clock moves while
// the limiter sleeps or idles, a locked frame lasts at least 1/rate.
TEST_F(RenderingApplicationTest, NoLockedFrameIsShorterThanTheRateAllows) {
  CountingApplication application(GameSettings);
  application.LockFrameRate(true);
  for (const double idleStepMs : {0.25, 1.0, 0.7}) {
    OS::SetManualClockIdleStep(idleStepMs);
    for (const double rate : {60.0, 144.0}) {
      application.SetDesiredFrameRate(rate);
      // The last two values depend on the rate: at 60 fps they are about 15.17 and 16.57 ms. The
      // final 0.1 ms is shorter than every idle step used, so a single idle overshoots the target,
      // which is allowed; falling short is not.
      for (const double workMs : {0.0, 2.0, 5.3, 1000.0 / rate - 1.5, 1000.0 / rate - 0.1}) {
        SCOPED_TRACE(testing::Message() << "step " << idleStepMs << " ms, " << rate << " fps, work " << workMs);
        EXPECT_GE(RunFrame(application, workMs), 1000.0 / rate);
        EXPECT_LE(application.GetCurrentFrameRate(), rate);
      }
    }
  }
}

// The limiter sleeps through the bulk of a short frame and idles only through
// about its last quarter of a millisecond. On the manual clock a sleep moves
// time by its length, and an idle by the idle step.
TEST_F(RenderingApplicationTest, ALockedLimiterSleepsAndIdlesOnlyAtTheEnd) {
  CountingApplication application(GameSettings);
  // At 0.1 ms a step, the last 0.25 ms takes three idles, and the limit of four below leaves one
  // for rounding.
  constexpr double IdleMs = 0.1;
  OS::SetManualClockIdleStep(IdleMs);
  application.SetDesiredFrameRate(60.0);
  application.LockFrameRate(true);
  // The last value leaves 0.5 ms, which would take five idles without any sleep and so break the
  // limit; a frame without work would take well over a hundred.
  for (const double workMs : {0.0, 2.0, 9.5, 1000.0 / 60.0 - 1.05, 1000.0 / 60.0 - 0.5}) {
    SCOPED_TRACE(workMs);
    application.idles = 0;
    EXPECT_GE(RunFrame(application, workMs), 1000.0 / 60.0);
    // A quarter of a millisecond in idle steps, or one more when rounding
    // leaves a sliver of the frame.
    EXPECT_GT(application.idles, 0);
    EXPECT_LE(application.idles, 4);
  }
}

// The rate is the one measured afterwards, not the one asked for: 1000 / workMs, so 5 ms gives
// 200, and 0 ms gives infinity.
struct UnstretchedCase {
  const char* name;
  bool locked;
  double workMs;
  double rate;
};

const UnstretchedCase UnstretchedCases[] = {
    {"locked, a frame longer than the rate asks", true, 30.0, 1000.0 / 30.0},
    {"unlocked, a short frame", false, 5.0, 200.0},
    {"unlocked, a frame measured at 0 ms", false, 0.0, std::numeric_limits<double>::infinity()},
};

TEST_F(RenderingApplicationTest, AFrameTheLimiterNeedNotStretchNeverIdles) {
  CountingApplication application(GameSettings);
  application.SetDesiredFrameRate(60.0);
  OS::SetManualClockIdleStep(0.0);  // the measured rate is then exactly the work's
  for (const UnstretchedCase& test : UnstretchedCases) {
    SCOPED_TRACE(test.name);
    // Every case sets the lock and clears the count itself, because all of them share one
    // application.
    application.LockFrameRate(test.locked);
    application.idles = 0;
    RunFrame(application, test.workMs);
    EXPECT_EQ(application.idles, 0);
    EXPECT_DOUBLE_EQ(application.GetCurrentFrameRate(), test.rate);
  }
}

TEST_F(RenderingApplicationTest, ANonPositiveRateIsIgnored) {
  CountingApplication application(GameSettings);
  EXPECT_EQ(application.GetDesiredFrameRate(), 1000.0);
  EXPECT_FALSE(application.IsFrameRateLocked());
  application.SetDesiredFrameRate(60.0);
  application.LockFrameRate(true);
  // NaN compares false with everything, so a plain test for rate <= 0 would let it through. Each
  // bad value must leave the earlier 60 in force, both in the getter and in the length of the next
  // frame.
  for (const double rate : {0.0, -30.0, std::nan("")}) {
    application.SetDesiredFrameRate(rate);
    EXPECT_EQ(application.GetDesiredFrameRate(), 60.0);
    const double frameMs = RunFrame(application, 2.0);
    EXPECT_NEAR(frameMs, 1000.0 / 60.0, IdleStepMs);
  }
}

TEST_F(RenderingApplicationTest, OpensAFixedVisibleWindowWithItsDevicesAndRenderer) {
  RenderingApplication application(GameSettings);
  EXPECT_EQ(RenderingApplication::GetInstance(), &application);
  EXPECT_EQ(Engine::Application::GetInstance(), &application);
  EXPECT_EQ(Engine::FontCache::GetInstance(), &application.GetFontCache());

  const OS::WindowHandle window = application.GetWindow().GetHandle();
  OS::WindowSystem& windows = OS::GetWindowSystem();
  int width = 0;
  int height = 0;
  windows.GetClientSize(window, width, height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  const OS::WindowState state = windows.GetState(window);
  EXPECT_TRUE(state.visible);
  EXPECT_TRUE(state.bordered);
  EXPECT_FALSE(state.resizable);
  EXPECT_FALSE(state.topMost);

  // ASSERT ends the test here on null, before the next line dereferences the pointer.
  ASSERT_NE(application.GetMouse(), nullptr);
  EXPECT_EQ(application.GetMouse()->GetWindow(), window);
  EXPECT_EQ(Input::Mouse::GetInstance(), application.GetMouse().Get());
  EXPECT_EQ(Input::Keyboard::GetInstance(), application.GetKeyboard().Get());
  ASSERT_NE(application.GetRenderer(), nullptr);
  EXPECT_EQ(Renderer::IRenderer::GetInstance().Get(), application.GetRenderer().Get());
  const Renderer::DisplaySettings display = application.GetRenderer()->GetDisplaySettings();
  EXPECT_EQ(display.width, 800);
  EXPECT_EQ(display.height, 600);
  EXPECT_EQ(display.refreshRate, 85);
  EXPECT_TRUE(display.vsync);
  EXPECT_FALSE(display.fullScreen);
  EXPECT_EQ(display.window, &application.GetWindow());
}

TEST_F(RenderingApplicationTest, StartingInFullScreenGivesABorderlessTopmostWindowAtTheOrigin) {
  RenderingApplication application(RenderingApplication::Settings{640, 480, 60, 0, 1, 0});
  const OS::WindowHandle window = application.GetWindow().GetHandle();
  OS::WindowSystem& windows = OS::GetWindowSystem();
  const OS::WindowState state = windows.GetState(window);
  EXPECT_FALSE(state.bordered);
  EXPECT_TRUE(state.topMost);
  // Starting from -1 makes a call that writes nothing fail, since the expected position is 0.
  int x = -1;
  int y = -1;
  application.GetWindow().GetPosition(&x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  int width = 0;
  int height = 0;
  windows.GetClientSize(window, width, height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
}

TEST_F(RenderingApplicationTest, FullScreenSwitchesOnlyWhenAskedForTheOtherState) {
  RenderingApplication application(GameSettings);
  ASSERT_FALSE(application.IsFullScreen());
  // Asking for the state already held must change nothing; a setter that merely toggled would fail
  // here and at the second call with true.
  application.SetFullScreen(false);
  EXPECT_FALSE(application.IsFullScreen());
  application.SetFullScreen(true);
  EXPECT_TRUE(application.IsFullScreen());
  application.SetFullScreen(true);
  EXPECT_TRUE(application.IsFullScreen());
  application.ToggleFullScreen();
  EXPECT_FALSE(application.IsFullScreen());
}

TEST_F(RenderingApplicationTest, VSyncIsTheRenderers) {
  RenderingApplication application(GameSettings);
  // GameSettings starts with vsync on, so this is a real change.
  application.SetVSync(false);
  EXPECT_FALSE(application.IsVSync());
  EXPECT_FALSE(application.GetRenderer()->IsVSync());
}

TEST_F(RenderingApplicationTest, ClosingTheWindowEndsTheMainLoop) {
  RenderingApplication application(GameSettings);
  EXPECT_TRUE(PAL::PumpMessages());
  OS::GetWindowSystem().RequestClose(application.GetWindow().GetHandle());
  EXPECT_FALSE(PAL::PumpMessages());
}

TEST_F(RenderingApplicationTest, TheApplicationsFontCacheSharesFontsAndGoesWithIt) {
  {
    // The inner scope destroys the application before the checks that both instances are null.
    RenderingApplication application(GameSettings);
    Engine::FontCache* cache = Engine::FontCache::GetInstance();
    ASSERT_EQ(cache, &application.GetFontCache());
    EXPECT_EQ(cache->GetFont("").Get(), cache->GetFont("").Get());
  }
  EXPECT_EQ(Engine::FontCache::GetInstance(), nullptr);
  EXPECT_EQ(RenderingApplication::GetInstance(), nullptr);
}

// The renderer below finds a loaded animation's sheet under the texture folder
// of the application running now, as it is set at the moment of loading; with
// no application, under the bare name.
TEST_F(RenderingApplicationTest, AnimationsFindTheirSheetsUnderTheRunningApplicationsTextureFolder) {
  Testing::ByteImage record;
  record << std::int32_t{0} << "walk" << "sheet.png" << std::int32_t{0} << std::int32_t{0} << std::int32_t{64}
         << std::int32_t{64};
  // Each call reads the same bytes through a new file into a new animation, so the folder is
  // looked up afresh. An animation without a texture answers "(none)", which fails the comparison
  // instead of dereferencing null.
  const auto sheetRead = [&record] {
    Core::MemoryFile file(record.bytes.data(), static_cast<int>(record.bytes.size()));
    Engine::SpriteAnimation animation;
    animation.Load(file);
    return animation.GetTexture() ? animation.GetTexture()->GetFileName() : Core::String("(none)");
  };
  {
    RenderingApplication application(GameSettings);
    application.SetTexturePathBase("\\Game\\Textures");
    EXPECT_EQ(sheetRead(), "\\Game\\Textures\\sheet.png");
    application.SetTexturePathBase("\\Other");
    EXPECT_EQ(sheetRead(), "\\Other\\sheet.png");
  }
  // With the application gone the folder part is empty, but the separator still stands before the
  // name.
  EXPECT_EQ(sheetRead(), "\\sheet.png");
}

}  // namespace
