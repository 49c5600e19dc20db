#pragma once

#include <cstdint>

#include "Core_Clock.h"
#include "Core_Object.h"
#include "Core_String.h"
#include "Engine_Application.h"
#include "Engine_FontCache.h"
#include "Engine_RenderingWindow.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "Renderer_AdapterLock.h"
#include "Renderer_IRenderer.h"

namespace Engine {

// The application that owns the window, the mouse and keyboard, the renderer,
// the font cache and the frame-rate limiter. It measures every frame from
// BeginFrame to the end of EndFrame; with the rate locked, EndFrame waits
// until the frame has lasted 1/rate seconds: it sleeps until about a
// millisecond before then and idles the rest. The game derives from it and
// fills in Update and Shutdown.
class RenderingApplication : public Application {
 public:
  struct Settings {
    std::int32_t width;  // client size in pixels
    std::int32_t height;
    std::int32_t refreshRate;  // Hz, full screen only
    std::int32_t multisampleCount;
    std::uint8_t fullScreen;  // start in full screen
    std::uint8_t vsync;
  };

  // Opens the window (shown, fixed size) and creates the input devices and the
  // renderer; becomes the global rendering application and publishes its font cache.
  explicit RenderingApplication(const Settings& settings);
  // Fonts go before the renderer, and the window outlives the renderer.
  ~RenderingApplication() override;

  // The last one constructed, while it lives.
  static RenderingApplication* GetInstance();

  void BeginFrame() override;
  // Presents the frame, waits while a locked rate asks for it, then measures the frame.
  void EndFrame() override;
  // One zero-length sleep: how the limiter yields and polls through the last
  // millisecond or so of a locked frame.
  virtual void Idle();

  RenderingWindow& GetWindow() { return window; }
  const Core::SmartPtr<Renderer::IRenderer>& GetRenderer() const { return renderer; }
  const Core::SmartPtr<Input::Mouse>& GetMouse() const { return mouse; }
  const Core::SmartPtr<Input::Keyboard>& GetKeyboard() const { return keyboard; }
  FontCache& GetFontCache() { return fontCache; }

  // Put in front of texture file names when sprite animations load their sheets.
  void SetTexturePathBase(const Core::String& path) { texturePathBase = path; }
  const Core::String& GetTexturePathBase() const { return texturePathBase; }

  // A rate that is not positive is ignored.
  void SetDesiredFrameRate(double framesPerSecond);
  double GetDesiredFrameRate() const { return desiredFrameRate; }
  // Measured at the end of the last frame; infinite for a frame measured at 0 ms.
  double GetCurrentFrameRate() const { return currentFrameRate; }
  void LockFrameRate(bool locked) { frameRateLocked = locked; }
  bool IsFrameRateLocked() const { return frameRateLocked; }

  void SetVSync(bool on) { renderer->SetVSync(on); }
  bool IsVSync() const { return renderer->IsVSync(); }
  bool IsFullScreen() const { return renderer->GetDisplaySettings().fullScreen; }
  void ToggleFullScreen() { renderer->ToggleFullScreen(); }
  // Switches only when the request differs from the current state.
  void SetFullScreen(bool on);

 private:
  static void OnWindowClose(PAL::Window* window, bool* cancel);
  void WaitForFrameEnd();

  Renderer::AdapterLock adapterLock;
  Core::Stopwatch frameTimer;
  RenderingWindow window;
  FontCache fontCache;
  Core::SmartPtr<Input::Mouse> mouse;
  Core::SmartPtr<Input::Keyboard> keyboard;
  Core::SmartPtr<Renderer::IRenderer> renderer;
  Core::String texturePathBase;
  double minFrameTimeMs = 1.0;
  double desiredFrameRate = 1000.0;
  double currentFrameRate = 0.0;
  bool frameRateLocked = false;
};

}  // namespace Engine
