#pragma once

#include <cstdint>

#include "Core_String.h"
#include "Math_Color.h"
#include "Vantrel_Game.h"

namespace Vantrel {
class Level;
}

namespace MyGame {

// What every index of the game's level factory builds until the level
// builders exist: an empty level under the index's name that clears the
// window to a dark colour every frame.
class StandInLevel {
 public:
  static Math::Color ClearColor() { return Math::Color(0.06f, 0.07f, 0.10f, 1.0f); }
  static Vantrel::Level* Build(const Core::String& name);
};

// Holds the game's place until the game application exists: the game's
// window (title, icon, fixed size) run by the framework's frame at a locked
// 60 frames per second over the game's level factory, starting at its level
// 0. Closing the window ends the run.
class StandInGame : public Vantrel::Game {
 public:
  static constexpr double FrameRate = 60.0;
  static constexpr const char* Title = "Z.E.P.T.";

  explicit StandInGame(const Settings& settings);

  // The GUI's images test depth (z 0 against what the viewports cleared); the
  // stand-in's levels have no viewport, so every pass starts by clearing the
  // depth buffer, which nothing before the HUD's drawing touches.
  void Update() override;
  // Shows the GUI demo form over the first level (a level change clears it).
  void OnInitialize() override;
};

}  // namespace MyGame
