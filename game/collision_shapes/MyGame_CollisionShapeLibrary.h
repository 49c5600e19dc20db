#pragma once

#include <functional>

#include "MyGame_CollisionActorTable.h"

namespace Collision2D {
class CollisionActor;
}

// Builds the collision actors from their tables. Nothing is kept between
// builds: every build makes all 177 actors anew, with their animations,
// frames and shapes, and the mirrored forms of every shape computed once here.
namespace CollisionShapes {

// Receives a complete actor; once it returns, the receiver owns the actor.
// When it throws, the actor stays the builder's, which frees it.
using HandOver = std::function<void(Collision2D::CollisionActor*)>;

// Builds actor k from its table. The actor is stored in `entry` as soon as it
// exists; a frame joins its animation once complete, an animation its actor
// once complete, and the actor is handed over last. When anything throws on
// the way (an allocation that fails), the partial actor is freed, `entry` is
// set to null and the exception goes on to the caller.
void BuildCollisionActor(int k, Collision2D::CollisionActor*& entry, const HandOver& handOver);

// Actors 0 to 176 in ascending k, unit by unit, into entries[k].
void BuildCollisionActors(Collision2D::CollisionActor* (&entries)[ActorCount], const HandOver& handOver);

// Actors, animations and frames allocated by the builders so far in this
// process (the shapes are allocated by the frames themselves).
long long GetBuilderAllocationCount();

// Test hook: the n-th builder allocation from now (1 the next one) throws
// Core::BadAllocation, as the engine's allocation form does when memory runs
// out; 0 cancels a planned failure. The failure happens once.
void FailBuilderAllocation(long long n);

}  // namespace CollisionShapes
