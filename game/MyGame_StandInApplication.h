#pragma once

#include "Engine_RenderingApplication.h"

namespace MyGame {

// Holds the game's place until the game application exists: the game's
// window (title, icon, fixed size) with its renderer, which clears every frame
// to a dark colour, the mouse and keyboard read every frame, and frames locked
// at 60 per second. Closing the window ends the run.
class StandInApplication : public Engine::RenderingApplication {
 public:
  static constexpr double FrameRate = 60.0;

  explicit StandInApplication(const Settings& settings);

  void Update() override;
};

}  // namespace MyGame
