#include "Vantrel_RunningEngines.h"

#include "Vantrel_RunningGame.h"

namespace Vantrel {

namespace {
Collision2D::CollisionEngine* standaloneCollision = nullptr;
Physics2D::PhysicsEngine* standalonePhysics = nullptr;
SoundEngine* standaloneSound = nullptr;
}  // namespace

// A running game's engines win; once the game has let them go (at its
// shutdown) there are none, and objects released later touch nothing.
Collision2D::CollisionEngine* GetRunningCollisionEngine() {
  if (RunningGame* game = GetRunningGame()) return game->GetCollisionEngine();
  return standaloneCollision;
}

Physics2D::PhysicsEngine* GetRunningPhysicsEngine() {
  if (RunningGame* game = GetRunningGame()) return game->GetPhysicsEngine();
  return standalonePhysics;
}

SoundEngine* GetRunningSoundEngine() {
  if (RunningGame* game = GetRunningGame()) return game->GetSoundEngine();
  return standaloneSound;
}

QelNet* GetRunningNetwork() {
  const RunningGame* game = GetRunningGame();
  return game ? game->GetNetworkEngine() : nullptr;
}

void SetStandaloneEngines(Collision2D::CollisionEngine* collision, Physics2D::PhysicsEngine* physics) {
  standaloneCollision = collision;
  standalonePhysics = physics;
}

void SetStandaloneSoundEngine(SoundEngine* sound) { standaloneSound = sound; }

}  // namespace Vantrel
