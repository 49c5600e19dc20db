#pragma once

#include <cstdint>

#include "Core_Clock.h"
#include "Core_Object.h"
#include "Engine_Application.h"
#include "Engine_RenderingWindow.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "Renderer_AdapterLock.h"
#include "Renderer_IRenderer.h"

namespace MyGame {

// Holds the game's place until the game application exists: the game's window
// (title, icon, fixed size) with its renderer, which clears every frame to a
// dark colour and presents it, the mouse and keyboard read every frame, and
// frames paced at 60 per second. Closing the window ends the run.
class StandInApplication : public Engine::Application {
 public:
  struct Settings {
    std::int32_t width;
    std::int32_t height;
    std::int32_t refreshRate;
    std::int32_t multisampleCount;
    std::uint8_t fullScreen;
    std::uint8_t vsync;
  };

  static constexpr double FrameTimeMs = 1000.0 / 60.0;

  explicit StandInApplication(const Settings& settings);

  void BeginFrame() override { frameTimer.Start(); }
  void Update() override;
  void EndFrame() override;

  Engine::RenderingWindow& GetWindow() { return window; }
  const Core::SmartPtr<Renderer::IRenderer>& GetRenderer() const { return renderer; }

 private:
  static void OnWindowClose(PAL::Window* window, bool* cancel);

  // Declared in this order: the adapter outlives the window, the window the renderer.
  Renderer::AdapterLock adapterLock;
  Engine::RenderingWindow window;
  Core::SmartPtr<Renderer::IRenderer> renderer;
  Core::SmartPtr<Input::Mouse> mouse;
  Core::SmartPtr<Input::Keyboard> keyboard;
  Core::Stopwatch frameTimer;
};

}  // namespace MyGame
