#include "MyGame_ParticleTextures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "OS_Image.h"
#include "OS_Path.h"

namespace {

std::uint8_t AlphaAt(const OS::Bitmap& image, int x, int y) {
  return image.pixels[4 * (static_cast<std::size_t>(y) * image.width + x) + 3];
}

// Every texture the levels name is generated where the engine opens it, at
// its table size, transparent at the corners (a particle is a soft blob, not
// a square) and with partly transparent pixels between its middle and rim;
// only a two-pixel dot is solid.
TEST(GeneratedResources, EveryParticleTextureIsThereWithSoftAlpha) {
  std::set<std::string> names;
  for (const GameAssets::ParticleTexture& texture : GameAssets::ParticleTextures) {
    SCOPED_TRACE(texture.fileName);
    EXPECT_TRUE(names.insert(texture.fileName).second) << "listed twice";
    OS::Bitmap image;
    ASSERT_TRUE(OS::DecodeImage(OS::ExecutableFolder() + GameAssets::ParticleTextureFolder + texture.fileName, image));
    EXPECT_EQ(image.width, texture.width);
    EXPECT_EQ(image.height, texture.height);
    int soft = 0;
    std::uint8_t most = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const std::uint8_t alpha = AlphaAt(image, x, y);
        most = std::max(most, alpha);
        if (alpha > 0 && alpha < 255) ++soft;
      }
    }
    EXPECT_GE(most, 128);
    // A dot of two pixels has no rim to soften: it is solid.
    if (image.width <= 2 && image.height <= 2) {
      EXPECT_EQ(soft, 0);
      EXPECT_EQ(most, 255);
      continue;
    }
    EXPECT_GT(soft, 0);
    const int right = image.width - 1;
    const int bottom = image.height - 1;
    EXPECT_EQ(AlphaAt(image, 0, 0) + AlphaAt(image, right, 0) + AlphaAt(image, 0, bottom) +
                  AlphaAt(image, right, bottom),
              0);
  }
}

}  // namespace
