#include "Vantrel_RunningEngines.h"

#include "Vantrel_Game.h"

namespace Vantrel {

namespace {
Collision2D::CollisionEngine* standaloneCollision = nullptr;
Physics2D::PhysicsEngine* standalonePhysics = nullptr;
SoundEngine* standaloneSound = nullptr;
}  // namespace

// A running game's engines win; once the game has let them go (at its
// shutdown) there are none, and objects released later touch nothing.
Collision2D::CollisionEngine* GetRunningCollisionEngine() {
  if (Game* game = Game::GetInstance()) return game->GetCollisionEngine();
  return standaloneCollision;
}

Physics2D::PhysicsEngine* GetRunningPhysicsEngine() {
  if (Game* game = Game::GetInstance()) return game->GetPhysicsEngine();
  return standalonePhysics;
}

SoundEngine* GetRunningSoundEngine() {
  if (Game* game = Game::GetInstance()) return game->GetSoundEngine();
  return standaloneSound;
}

QelNet* GetRunningNetwork() {
  Game* game = Game::GetInstance();
  return game ? game->GetNetworkEngine() : nullptr;
}

void SetStandaloneEngines(Collision2D::CollisionEngine* collision, Physics2D::PhysicsEngine* physics) {
  standaloneCollision = collision;
  standalonePhysics = physics;
}

void SetStandaloneSoundEngine(SoundEngine* sound) { standaloneSound = sound; }

}  // namespace Vantrel
