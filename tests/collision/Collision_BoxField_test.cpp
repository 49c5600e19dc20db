#include <gtest/gtest.h>

#include <cstdint>

#include "CollisionBoxField.h"

namespace {

using CollisionTest::BoxField;

// The collision benchmark times steps that find something: in both modes,
// every downward jump brings every box of the lowest row onto the floor.
TEST(BoxFieldScene, TheLowestRowMeetsTheFloorOnEveryDownwardStep) {
  for (const std::uint8_t collisionType : {std::uint8_t{1}, std::uint8_t{0}}) {
    BoxField scene(50, collisionType);
    for (int k = 0; k < 3; ++k) {
      scene.Step();  // down
      EXPECT_EQ(scene.BoxesInCollision(), 50) << "type " << int{collisionType} << ", jump " << k;
      scene.Step();  // back
    }
  }
}

}  // namespace
