#pragma once

#include <cstdint>

#include "MyGame_MyLevelFactory.h"
#include "MyGame_PusherClass.h"
#include "Vantrel_Sprite.h"

// A play level with the pusher, for the tests and benchmarks of the player:
// "Level_1" gets a floor of user id 0 along y = -300 and a wall of user id 1
// at either end in "layer1", the pusher standing on the floor with the shape
// library's pusher actor, its "head" and "arm", and a clear black fade in the
// HUD layer, so the sound objects' hook takes over their volumes.
namespace PusherScene {

constexpr std::uint32_t LevelIndex = 1;
constexpr const char* LevelName = "Level_1";
constexpr float FloorY = -300.0f;
constexpr float WallX = 700.0f;
constexpr std::uint32_t FloorUserId = 0;
constexpr std::uint32_t WallUserId = 1;
// The pusher actor's feet circle (centre 54 below the sprite, radius 10)
// resting on the floor.
constexpr float StandingY = FloorY + 64.0f;
constexpr int PusherActor = 26;
// What the game's object recipe gives every collision object it makes.
constexpr float CollisionThickness = 4.0f;

// The body's nine animations cut from the frame-grid test sheet, with the
// frame counts of the pusher's own; every frame shows for FrameSeconds.
constexpr float FrameSeconds = 0.1f;
Vantrel::Sprite::AnimationList PusherAnimations();

// The pusher as a level builder makes it, at (x, y) in factory.layer1:
// geometry tests with the pusher actor, mass 1, no inertia, Euler solver.
PusherClass* AddPusher(MyLevelFactory& factory, float x, float y);

struct Options {
  // Plain sprites added to "layer1" besides the pusher's own, for the
  // benchmark's crowd; spread along the floor's height band above the level.
  int extraSprites = 0;
  // The "head" and the "arm".
  bool companions = true;
  // Where the pusher starts.
  float pusherY = StandingY;
};

// The content of one layer of level `index`: nothing outside LevelIndex.
void AddContent(MyLevelFactory& factory, std::uint32_t index, int layer, const Options& options = {});

}  // namespace PusherScene
