#pragma once

#include <cstdint>

#include "Core_String.h"
#include "Math_Color.h"
#include "Vantrel_Game.h"
#include "Vantrel_Sprite.h"

namespace Vantrel {
class Level;
}

namespace Scenes {

// A small scene for the display, HUD and benchmark runs of the framework:
// one layer seen through "camera0" (45 degrees, at the origin) in one
// viewport over the whole window, cleared grey, with an animated sprite and a
// title text. The camera stands above the
// layer at the height where one world unit is one pixel, so the origin is the
// window's centre.
class StandInLevel {
 public:
  static Math::Color ClearColor() { return Math::Color(64.0f / 255.0f, 64.0f / 255.0f, 64.0f / 255.0f, 1.0f); }
  static constexpr float FieldOfView = 45.0f;
  static constexpr int ViewportWidth = 800;
  static constexpr int ViewportHeight = 600;
  static constexpr const char* CameraName = "camera0";
  static constexpr const char* LayerName = "layer1";
  static constexpr const char* SpriteName = "DemoBall";
  static constexpr const char* TextName = "Title";
  static constexpr const char* TitleText = "Z.E.P.T.";
  // Seconds each ball frame shows.
  static constexpr float BallFrameTime = 0.12f;
  // World units, y up; clear of the GUI demo form on the right.
  static Math::Point2D SpritePosition() { return Math::Point2D(-200.0f, 40.0f); }
  static Math::Point2D TextPosition() { return Math::Point2D(-260.0f, -100.0f); }
  // Distance from camera0 at which a unit covers one pixel of the viewport.
  static float PixelDepth();

  // With the demo ball, playing in a loop.
  static Vantrel::Level* Build(const Core::String& name);
  // With a sprite of these animations, playing in a loop from animation 0.
  static Vantrel::Level* Build(const Core::String& name, const Vantrel::Sprite::AnimationList& animations);
};

// A plain game of one level, the stand-in scene named "StandIn", with the
// GUI demo form over it, run by the framework's passes at a locked 60 frames
// per second. Closing the window ends the run.
class StandInGame : public Vantrel::Game {
 public:
  static constexpr double FrameRate = 60.0;
  static constexpr const char* LevelName = "StandIn";

  explicit StandInGame(const Settings& settings = Settings{800, 600, 85, 0, false, true});

  // The GUI's images test depth (z 0 against what the viewports cleared);
  // every pass starts by clearing the depth buffer as well, so the HUD draws
  // over whatever the level left there.
  void Update() override;
  // Shows the GUI demo form over the first level (a level change clears it).
  void OnInitialize() override;
};

// The stand-in game as the engine's main routine would make it.
Core::SmartPtr<Engine::Application> CreateStandInApplication(const char* commandLine);

}  // namespace Scenes
