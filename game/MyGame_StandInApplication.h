#pragma once

#include <memory>

#include "Core_Clock.h"
#include "Engine_RenderingApplication.h"
#include "Gui_HUD.h"
#include "MyGame_DemoScene.h"

namespace MyGame {

// Holds the game's place until the game application exists: the game's
// window (title, icon, fixed size) with its renderer, the mouse and keyboard
// read every frame, frames locked at 60 per second, and a small demo scene
// moved and drawn each frame, and the GUI's HUD over it: updated after the
// input devices, drawn after the scene, with its own arrow pointer while the
// system's is hidden inside the window. Closing the window ends the run.
class StandInApplication : public Engine::RenderingApplication {
 public:
  static constexpr double FrameRate = 60.0;

  explicit StandInApplication(const Settings& settings);

  ~StandInApplication() override;

  void Update() override;

  DemoScene& GetDemoScene() { return *demo; }
  GUI::HUD& GetHUD() { return *hud; }

 private:
  // Made after the renderer and gone before it.
  std::unique_ptr<DemoScene> demo;
  // Made after the renderer (it draws through it) and gone before it.
  std::unique_ptr<GUI::HUD> hud;
  // Time of the last frame's update in milliseconds; negative before the first.
  double lastFrameMs = -1.0;
};

}  // namespace MyGame
