#include "MyGame_Resources.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "OS_IconFile.h"
#include "OS_Path.h"

namespace {

std::uint8_t AlphaAt(const OS::IconImage& icon, int x, int y) {
  return icon.pixels[4 * (static_cast<std::size_t>(y) * icon.width + x) + 3];
}

}  // namespace

// The generator writes the window icon where the game opens it; the window
// takes the largest picture: transparent rounded corners, an opaque middle.
TEST(GeneratedResources, TheWindowIconDecodesAtItsLargestSize) {
  const std::optional<OS::IconImage> icon = OS::LoadIconFile(OS::ExecutableFolder() + GameAssets::Resources::GameIcon);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width, 64);
  EXPECT_EQ(icon->height, 64);
  EXPECT_EQ(AlphaAt(*icon, 0, 0), 0);
  EXPECT_EQ(AlphaAt(*icon, 63, 63), 0);
  EXPECT_EQ(AlphaAt(*icon, 32, 32), 255);
}
