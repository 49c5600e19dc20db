#pragma once

#include "Collision_Engine.h"
#include "Core_File.h"
#include "Physics_Engine.h"
#include "RunHash.h"
#include "Vantrel_Game.h"

namespace TestSupport {

// The collision and physics engines' records, each whole, into a run's hash.
inline void AddEngineRecords(Fnv1a& hash, Vantrel::Game& game) {
  Core::MemoryFile collision;
  game.GetCollisionEngine()->Save(collision);
  hash.Add(collision.GetBuffer().bytes);
  Core::MemoryFile physics;
  game.GetPhysicsEngine()->Save(physics);
  hash.Add(physics.GetBuffer().bytes);
}

}  // namespace TestSupport
