#pragma once

#include <cstdint>

#include "Math_Color.h"
#include "Vantrel_Game.h"
#include "Vantrel_LevelFactory.h"

namespace MyGame {

// The one level the stand-in knows: an empty level that clears the window
// to a dark colour every frame.
class StandInLevelFactory : public Vantrel::LevelFactory {
 public:
  static constexpr const char* LevelName = "StandIn";
  static Math::Color ClearColor() { return Math::Color(0.06f, 0.07f, 0.10f, 1.0f); }

  std::uint32_t GetLevelsCount() override { return 1; }
  Vantrel::Level* CreateLevel(std::uint32_t index) override;
  void ResetLevelObjects() override {}
  bool GetLevelIndex(const Core::String& name, int* index) override;
};

// Holds the game's place until the game application exists: the game's
// window (title, icon, fixed size) run by the framework's frame at a locked
// 60 frames per second over the stand-in's one level. Closing the window
// ends the run.
class StandInGame : public Vantrel::Game {
 public:
  static constexpr double FrameRate = 60.0;
  static constexpr const char* Title = "Z.E.P.T.";

  explicit StandInGame(const Settings& settings);
};

}  // namespace MyGame
