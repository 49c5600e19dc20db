#pragma once

#include <cstdint>

#include "Core_Clock.h"
#include "Core_Object.h"
#include "Engine_Application.h"
#include "Engine_RenderingWindow.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"

namespace MyGame {

// Holds the game's place until the game application exists: the game's window
// (title, icon, fixed size), its mouse and keyboard read every frame, and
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

 private:
  static void OnWindowClose(PAL::Window* window, bool* cancel);

  Engine::RenderingWindow window;
  Core::SmartPtr<Input::Mouse> mouse;
  Core::SmartPtr<Input::Keyboard> keyboard;
  Core::Stopwatch frameTimer;
};

}  // namespace MyGame
