#include "Vantrel_RunningEngines.h"

namespace Vantrel {

namespace {
Collision2D::CollisionEngine* standaloneCollision = nullptr;
Physics2D::PhysicsEngine* standalonePhysics = nullptr;
}  // namespace

Collision2D::CollisionEngine* GetRunningCollisionEngine() { return standaloneCollision; }
Physics2D::PhysicsEngine* GetRunningPhysicsEngine() { return standalonePhysics; }

void SetStandaloneEngines(Collision2D::CollisionEngine* collision, Physics2D::PhysicsEngine* physics) {
  standaloneCollision = collision;
  standalonePhysics = physics;
}

}  // namespace Vantrel
