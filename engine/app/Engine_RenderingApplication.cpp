#include "Engine_RenderingApplication.h"

#include <algorithm>

#include "Engine_SpriteAnimation.h"
#include "OS_Clock.h"
#include "PAL_ThreadManager.h"
#include "Renderer_DisplaySettings.h"
#include "Renderer_IRenderer.h"

namespace Engine {
namespace {

RenderingApplication* instance = nullptr;

// A sleep may end late: mostly by some tens of microseconds, now and then,
// when the scheduler is busy, by up to a millisecond, and the longer the sleep
// the likelier. The limiter sleeps until this long before the frame's end...
constexpr double SleepMarginMs = 1.0;
// ...then once more, briefly, until this long before it, and idles through the
// rest, so that a locked frame neither ends early nor runs late, and the
// polling, a few microseconds of system time a call, stays short.
constexpr double ShortSleepMarginMs = 0.25;
// A shorter sleep is not worth the call; the limiter idles instead.
constexpr double ShortestSleepMs = 0.1;
// Even an absurdly low locked rate re-reads the clock this often.
constexpr double LongestSleepMs = 1000.0;

}  // namespace

RenderingApplication::RenderingApplication(const Settings& settings) : window(settings.width, settings.height) {
  instance = this;
  FontCache::SetInstance(&fontCache);
  SpriteAnimation::SetTexturePathBase(&texturePathBase);
  if (settings.fullScreen) {
    window.SetBorder(false);
    window.SetPosition(0, 0);
    window.SetClientSize(settings.width, settings.height);
    window.SetTopMost(true);
  }
  window.SetResizable(false);
  window.SetMaximizeBox(false);
  window.SetVisible(true);
  window.SetCloseCallback(&RenderingApplication::OnWindowClose);

  mouse = Input::Mouse::CreateLocal();
  mouse->SetWindow(window.GetHandle());
  keyboard = Input::Keyboard::CreateLocal();

  Renderer::DisplaySettings display(settings.width, settings.height);
  display.refreshRate = settings.refreshRate;
  display.multisample = settings.multisampleCount;
  display.fullScreen = settings.fullScreen != 0;
  display.vsync = settings.vsync != 0;
  display.window = &window;
  renderer = Renderer::IRenderer::Create(display);
}

// The members then go in reverse order: renderer, keyboard, mouse, the emptied
// cache, the window, and last the adapter lock.
RenderingApplication::~RenderingApplication() {
  fontCache.Clear();
  if (FontCache::GetInstance() == &fontCache) FontCache::SetInstance(nullptr);
  if (instance == this) {
    instance = nullptr;
    SpriteAnimation::SetTexturePathBase(nullptr);
  }
}

RenderingApplication* RenderingApplication::GetInstance() { return instance; }

void RenderingApplication::BeginFrame() { frameTimer.Start(); }

void RenderingApplication::EndFrame() {
  renderer->Present();
  if (frameRateLocked) WaitForFrameEnd();
  currentFrameRate = 1000.0 / frameTimer.GetElapsedMs();
  frameTimer.Reset();
}

// Sleeping the bulk of a short frame frees the processor, where polling would
// hold it for the 14 ms a 2 ms frame leaves; the last stretch is idled,
// re-reading the frame's time after every call.
void RenderingApplication::WaitForFrameEnd() {
  for (;;) {
    const double remainingMs = minFrameTimeMs - frameTimer.GetElapsedMs();
    if (!(remainingMs > 0.0)) return;
    double sleepMs = remainingMs - SleepMarginMs;
    if (sleepMs < ShortestSleepMs) sleepMs = remainingMs - ShortSleepMarginMs;
    if (sleepMs >= ShortestSleepMs) {
      OS::SleepFractionalMs(std::min(sleepMs, LongestSleepMs));
    } else {
      Idle();
    }
  }
}

void RenderingApplication::Idle() { PAL::ThreadManager::Sleep(0, nullptr); }

void RenderingApplication::SetDesiredFrameRate(double framesPerSecond) {
  // Zero would make the limiter idle for ever; NaN fails the test too.
  if (!(framesPerSecond > 0.0)) return;
  desiredFrameRate = framesPerSecond;
  minFrameTimeMs = 1000.0 / framesPerSecond;
}

void RenderingApplication::SetFullScreen(bool on) {
  if (on != IsFullScreen()) ToggleFullScreen();
}

void RenderingApplication::OnWindowClose(PAL::Window*, bool*) { Application::Exit(); }

}  // namespace Engine
