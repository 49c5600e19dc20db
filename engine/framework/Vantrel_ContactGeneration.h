#pragma once

namespace Physics2D {
class PhysicsEngine;
}

namespace Vantrel {

// The physics engine's contact-list callback; `data` is the Game. For every
// body whose owner collided in the last collision step, each intersection
// point of its geometry results (against other objects) and then of its
// static-segment and static-circle results is put to the game's contact rule
// and, when the rule accepts it, becomes one contact. Pairs of two bodies are
// seen from both sides, each with the normals of its own results.
void GenerateContacts(Physics2D::PhysicsEngine* engine, void* data);

}  // namespace Vantrel
