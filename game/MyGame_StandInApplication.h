#pragma once

#include <memory>

#include "Core_Clock.h"
#include "Engine_RenderingApplication.h"
#include "MyGame_DemoScene.h"

namespace MyGame {

// Holds the game's place until the game application exists: the game's
// window (title, icon, fixed size) with its renderer, the mouse and keyboard
// read every frame, frames locked at 60 per second, and a small demo scene
// moved and drawn each frame. Closing the window ends the run.
class StandInApplication : public Engine::RenderingApplication {
 public:
  static constexpr double FrameRate = 60.0;

  explicit StandInApplication(const Settings& settings);

  ~StandInApplication() override;

  void Update() override;

  DemoScene& GetDemoScene() { return *demo; }

 private:
  // Made after the renderer and gone before it.
  std::unique_ptr<DemoScene> demo;
  // Time of the last frame's update in milliseconds; negative before the first.
  double lastFrameMs = -1.0;
};

}  // namespace MyGame
