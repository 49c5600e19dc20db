#pragma once

// The game's physics settings, which the engine's tests and benchmarks of
// piles, hosts and contacts run at: the collision thickness the game's
// object recipe gives every collision object it makes, and the scale and
// accuracy the game sets on its physics engine (MyGame's PhysicsScale and
// PhysicsAccuracy, which the game's own tests hold these to).

#include <cstdint>

#include "Physics_Engine.h"

namespace GamePhysics {

constexpr float Thickness = 4.0f;
constexpr float Scale = 15.0f;
constexpr std::uint32_t Accuracy = 150;

inline void Apply(Physics2D::PhysicsEngine& engine) {
  engine.SetScale(Scale);
  engine.SetAccuracy(Accuracy);
}

}  // namespace GamePhysics
