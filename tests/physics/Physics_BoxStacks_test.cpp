#include <gtest/gtest.h>

#include <cstddef>

#include "PhysicsBoxStacks.h"

namespace {

using PhysicsTest::BoxStacks;
using namespace PhysicsTest::BoxStacksPlan;

// The physics benchmark times standing stacks: once built and warmed up, every
// box of every column still rests on the one below, at its level; the columns
// lean a little, far less than would topple one.
TEST(BoxStacksScene, EveryColumnStandsAfterTheWarmUp) {
  for (const int bodies : {10, 30}) {
    const BoxStacks scene(bodies);
    ASSERT_EQ(scene.world.Count(), static_cast<std::size_t>(bodies));
    for (int box = 0; box < bodies; ++box) {
      const int column = box / BoxesPerColumn;
      const int level = box % BoxesPerColumn;
      const Math::Point2D at = scene.world.Body(static_cast<std::size_t>(box)).GetPosition();
      EXPECT_NEAR(at.x, static_cast<float>(column) * Size * 1.5f, Size * 0.25f) << "box " << box;
      EXPECT_NEAR(at.y, Size * (0.5f + static_cast<float>(level)), 1.0f) << "box " << box;
    }
  }
}

}  // namespace
