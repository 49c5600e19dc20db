#include "Engine_RenderingApplication.h"

#include "Engine_SpriteAnimation.h"
#include "Internal_OGLRenderer.h"
#include "PAL_ThreadManager.h"
#include "Renderer_DisplaySettings.h"

namespace Engine {
namespace {

RenderingApplication* instance = nullptr;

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
  renderer = Renderer::OGLRenderer::Create(display).Get();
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
  if (frameRateLocked) {
    while (frameTimer.GetElapsedMs() < minFrameTimeMs) Idle();
  }
  currentFrameRate = 1000.0 / frameTimer.GetElapsedMs();
  frameTimer.Reset();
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
