#pragma once

#include <cstdint>
#include <list>

#include "Core_String.h"

namespace Collision2D {
class CollisionActor;
class CollisionEngine;
}  // namespace Collision2D
namespace Engine {
class SceneGraph;
}
namespace Physics2D {
class PhysicsEngine;
}
class SoundEngine;

namespace Vantrel {

class GameObject;
class Level;
class QelNet;

// Set only while a contact rule runs: the rule asks for a one-way contact.
extern std::uint8_t oneWayCollision;

// What the framework's objects and steps ask of the running game: the folder
// every resource path starts from, its engines and scene graph, the current
// level, the collision assets and the contact rule. Vantrel::Game implements
// it. Objects include this header, never the game's: the game holds its level,
// and through it every layer and object, so a file of theirs that reached back
// to the game's header would tie them all into one knot.
class RunningGame {
 public:
  using CollisionAssetList = std::list<Collision2D::CollisionActor*>;

  // The executable's folder without a trailing separator; every resource path
  // is this folder followed by a path beginning "\Resources\". Needs no game.
  static Core::String GetDirectory();

  virtual Collision2D::CollisionEngine* GetCollisionEngine() const = 0;
  virtual Physics2D::PhysicsEngine* GetPhysicsEngine() const = 0;
  virtual SoundEngine* GetSoundEngine() const = 0;
  virtual QelNet* GetNetworkEngine() const = 0;
  virtual Engine::SceneGraph* GetSceneGraph() const = 0;
  // Null while no level is current.
  virtual Level* GetCurrentLevel() const = 0;
  virtual CollisionAssetList GetCollisionAssets() const = 0;
  // The contact rule for two game objects (`b` null for static geometry).
  virtual bool OnContact(GameObject* a, GameObject* b, float* restitution, float* friction) = 0;

 protected:
  RunningGame() = default;
  // Never deleted through this face: the game is deleted as what it is.
  ~RunningGame() = default;
};

// The running game: null before the first game is built and after it is gone.
RunningGame* GetRunningGame();

// The name of the running game's current level; empty without a game or a
// current level.
Core::String GetCurrentLevelName();

// The game a physics callback's data pointer names. The game installs itself,
// as a Game, as that pointer; only the game's own file knows how a Game is
// this face. Null for null.
RunningGame* RunningGameFromCallbackData(void* data);

}  // namespace Vantrel
