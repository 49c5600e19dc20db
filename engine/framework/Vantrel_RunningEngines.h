#pragma once

namespace Collision2D {
class CollisionEngine;
}
namespace Physics2D {
class PhysicsEngine;
}
class SoundEngine;

namespace Vantrel {

class QelNet;

// Where game objects and layers find the engines they hand their ids to.
// Null when no world is running: every by-id step is then skipped, as it is
// for an object without a collision object or body.
Collision2D::CollisionEngine* GetRunningCollisionEngine();
Physics2D::PhysicsEngine* GetRunningPhysicsEngine();
// The running game's network layer; null without a game.
QelNet* GetRunningNetwork();

// The running game's sound engine, else the standalone one; null for none.
SoundEngine* GetRunningSoundEngine();

// The engines objects use while no game runs them (unit tests, benchmarks,
// tools); null for none. Not owned.
void SetStandaloneEngines(Collision2D::CollisionEngine* collision, Physics2D::PhysicsEngine* physics);

// The sound engine sound objects use while no game runs; null for none. Not owned.
void SetStandaloneSoundEngine(SoundEngine* sound);

}  // namespace Vantrel
