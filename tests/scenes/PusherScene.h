#pragma once

#include <cstdint>

#include "Core_Object.h"
#include "GamePhysicsSettings.h"
#include "MyGame_BulletClass.h"
#include "MyGame_LevelNames.h"
#include "MyGame_MyLevelFactory.h"
#include "MyGame_PusherClass.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Sprite.h"

// A play level with the pusher, for the tests and benchmarks of the player:
// "Level_1" (or the level the options name) gets a floor of user id 0 along
// y = -300 and a wall of user id 1 at either end in "layer1", the pusher standing on the floor with the shape
// library's pusher actor, its "head" and "arm", and a clear black fade in the
// HUD layer, so the sound objects' hook takes over their volumes.
namespace PusherScene {

constexpr const char* LevelName = "Level_1";
constexpr std::uint32_t LevelIndex = LevelNames::IndexOf(LevelName);
constexpr float FloorY = -300.0f;
constexpr float WallX = 700.0f;
constexpr std::uint32_t FloorUserId = 0;
constexpr std::uint32_t WallUserId = 1;
// The pusher actor's feet circle (centre 54 below the sprite, radius 10)
// resting on the floor.
constexpr float StandingY = FloorY + 64.0f;
constexpr int PusherActor = 26;
constexpr float CollisionThickness = GamePhysics::Thickness;

// The body's nine animations cut from the frame-grid test sheet, with the
// frame counts of the pusher's own; every frame shows for FrameSeconds.
constexpr float FrameSeconds = 0.1f;
Vantrel::Sprite::AnimationList PusherAnimations();

// The shell template's eight animations with the frame counts of the
// game's own ("SHOT", "SHELLSTUCK1", "DETONATE", "SHELLSTUCK2" to
// "SHELLSTUCK5", "DISSIPATE"), FrameSeconds a frame.
Vantrel::Sprite::AnimationList ShellAnimations();

// The shell's actor in the shape library: a circle of radius 1 in flight.
constexpr int ShellActor = 38;
// Shells collide at this depth, with depth 0 only: the walls, the floor and
// any object that looks for them. The pusher (depth 0, looking only at 0)
// and the shells pass through each other, as the game's contact rules have it.
constexpr std::uint8_t ShellDepth = 1;
// Out of every shot's way and inside the play area.
constexpr float TemplateX = -380.0f;
constexpr float TemplateY = 280.0f;

// The pusher as a level builder makes it, at (x, y) in factory.layer1:
// geometry tests with the pusher actor, mass 1, no inertia, Euler solver.
PusherClass* AddPusher(MyLevelFactory& factory, float x, float y);

// A rectangle of four segments of `userId` round the sprite's position,
// `halfWidth` by `halfHeight`, the same in each of `frames` frames of one
// animation, owned by the running game's collision assets (gone with the
// level, as the shape library's actors are).
Collision2D::CollisionActor* BlockActor(float halfWidth, float halfHeight, int frames = 1, std::uint32_t userId = 0);

// `sprite`, named and placed at (x, y) in `layer`, with a geometry collision
// object of BlockActor's shape, tested also while at rest; with a positive `mass` also a rigid body
// without inertia (and no gravity force). An animated sprite needs a shape
// for each frame of its animation 0.
template <typename SpriteClass>
SpriteClass* AddBlock(MyLevelFactory& factory, Vantrel::Layer& layer, SpriteClass* sprite, const char* name, float x,
                      float y, float halfWidth, float halfHeight, float mass = 0.0f, int frames = 1,
                      std::uint32_t userId = 0);

// The template shell "vovoOrb" in factory.layer1 as the level content makes
// it: the shell's actor, mass 1, no inertia.
BulletClass* AddShellTemplate(MyLevelFactory& factory, float x = TemplateX, float y = TemplateY);

struct Options {
  // The level that gets the content.
  std::uint32_t levelIndex = LevelIndex;
  // The pusher itself, and the floor and walls it stands in.
  bool pusher = true;
  // Plain sprites added to "layer1" besides the pusher's own, for the
  // benchmark's crowd; spread along the floor's height band above the level.
  int extraSprites = 0;
  // The "head" and the "arm".
  bool companions = true;
  // Where the pusher starts.
  float pusherY = StandingY;
  // The right-hand wall's x.
  float rightWallX = WallX;
  // The shell template "vovoOrb".
  bool shellTemplate = false;
  // The aim line: the tracker "mouseTarget" and "trackLine" in "layer1",
  // the cursor sprite "mouseCursor" in the HUD layer.
  bool aimLine = false;
};

// The content of one layer of level `index`: nothing outside options.levelIndex.
void AddContent(MyLevelFactory& factory, std::uint32_t index, int layer, const Options& options = {});

// Where AddBlock's objects go into the collision and physics engines.
void AttachBlock(MyLevelFactory& factory, Vantrel::GameObject& object, float halfWidth, float halfHeight, float mass,
                 int frames, std::uint32_t userId = 0);

template <typename SpriteClass>
SpriteClass* AddBlock(MyLevelFactory& factory, Vantrel::Layer& layer, SpriteClass* sprite, const char* name, float x,
                      float y, float halfWidth, float halfHeight, float mass, int frames, std::uint32_t userId) {
  sprite->SetName(name);
  sprite->SetPosition(x, y);
  AttachBlock(factory, *sprite, halfWidth, halfHeight, mass, frames, userId);
  layer.AddGameObject(sprite);
  return sprite;
}

}  // namespace PusherScene
