#pragma once

// The physics step benchmark's scene: columns of ten stacked boxes, each
// resting on the one below, at the game's settings: scale 15, 150 solver
// iterations, 60 steps a second. Built, then stepped until the kept contacts
// have reached their limit.

#include <cstddef>

#include "GamePhysicsSettings.h"
#include "PhysicsBoxWorld.h"
#include "Physics_Engine.h"

namespace PhysicsTest {

namespace BoxStacksPlan {

constexpr int BoxesPerColumn = 10;
constexpr float Size = 40.0f;
constexpr float StepSeconds = 1.0f / 60.0f;
// Enough for the kept contacts to reach their limit.
constexpr int WarmUpSteps = 120;

struct BoxStacks {
  explicit BoxStacks(int bodies) : world(engine) {
    GamePhysics::Apply(engine);
    for (int box = 0; box < bodies; ++box) {
      const int column = box / BoxesPerColumn;
      const int level = box % BoxesPerColumn;
      world.AddBox(Math::Point2D(static_cast<float>(column) * Size * 1.5f, Size * (0.5f + static_cast<float>(level))),
                   Size, Size, 1.0f, 25.8f);
      if (level > 0) world.AddPair(static_cast<std::size_t>(box), static_cast<std::size_t>(box - 1));
    }
    for (int step = 0; step < WarmUpSteps; ++step) world.Step(StepSeconds);
  }

  Physics2D::PhysicsEngine engine;
  BoxWorld world;
};

}  // namespace BoxStacksPlan

using BoxStacksPlan::BoxStacks;

}  // namespace PhysicsTest
