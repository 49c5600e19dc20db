#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "MyGame_LevelNames.h"
#include "MyGame_MyLevelFactory.h"

// "Level_1" with the objects its script works on, as its level builders will
// place them, each with its collision actor from the catalogue: in the HUD
// layer the black fade and border (opaque), the flickering door light
// (playing, looping), the title text and its cursor block, the flicker
// sound, the load screen, the pause menu's panel, buttons and hint, and the
// cursor "mouseCursor"; in "layer1" the door light, the title sign, the
// pusher's floor, the pusher and "exit". Animations are cut from the
// frame-grid test sheet, FrameSeconds a frame.
namespace Level1Scene {

constexpr const char* LevelName = "Level_1";
constexpr std::uint32_t LevelIndex = LevelNames::IndexOf(LevelName);
constexpr float FrameSeconds = 0.1f;
// Frames of the door light's flicker and of the cursor's click animation.
constexpr int FlickerFrames = 9;
constexpr int CursorFrames = 5;
// Where the exit stands: well away from the pusher until a test moves it.
constexpr float ExitX = 500.0f;
constexpr float ExitY = -200.0f;
constexpr float CursorStartX = 0.0f;

// Where the box starts, and the gravity its builder gives it.
constexpr float BoxX = -200.0f;
constexpr float BoxY = 250.0f;
constexpr float BoxGravity = 25.8f;

struct Options {
  // The level that gets the objects: another play level can take them too.
  std::uint32_t levelIndex = LevelIndex;
  // The pusher with its floor; without it the level has no "pusher".
  bool pusher = true;
  // "box1" in "layer1": a body under gravity, falling freely.
  bool box = false;
  // Plain sprites added to "layer1", for the benchmark's crowd.
  int extraSprites = 0;
  // Names of the objects above that the level goes without.
  std::set<std::string> omit;
};

// The content of one layer of level `index`: nothing outside the options' level.
void AddContent(MyLevelFactory& factory, std::uint32_t index, int layer, const Options& options = {});

}  // namespace Level1Scene
