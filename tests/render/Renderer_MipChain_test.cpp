#include "Renderer_MipChain.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "RenderTestFiles.h"

namespace {

using namespace Renderer;

// Colours that change from pixel to pixel, with transparent pixels among them,
// so that resampling has something to weigh, and a clear band on the left
// whose colours the levels keep with no alpha at all.
OS::Bitmap Pattern(int width, int height) {
  OS::Bitmap image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  auto out = image.pixels.begin();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool clear = (x + y) % 5 == 0 || x < width / 4;
      const Pixel pixel{static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 13),
                        static_cast<std::uint8_t>((x ^ y) * 5), static_cast<std::uint8_t>(clear ? 0 : 255 - x)};
      out = std::copy(pixel.begin(), pixel.end(), out);
    }
  }
  return image;
}

class MipStrips : public testing::Test, protected RenderTestFiles {
 protected:
  MipStrips() : RenderTestFiles("mipchain_test_") {}

  // An image path whose strip the fixture removes again.
  std::string ImagePath(const std::string& name) {
    PathFor(name + ".mips");
    return PathFor(name);
  }
};

struct ChainCase {
  const char* name;
  int width;
  int height;
  int levels;
};

const ChainCase ChainCases[] = {
    {"square", 64, 64, 6},
    {"wide", 32, 8, 5},
    {"tall with odd sides", 6, 20, 4},
    {"one row", 8, 1, 3},
    {"odd sides, several source pixels a level pixel", 45, 27, 5},
};

// What the generator stores is, byte for byte, what the loader would resample.
TEST_F(MipStrips, StoredLevelsAreTheResampledOnes) {
  for (const ChainCase& test : ChainCases) {
    SCOPED_TRACE(test.name);
    const OS::Bitmap source = Pattern(test.width, test.height);
    const std::string path = ImagePath(std::string(test.name) + ".png");
    ASSERT_TRUE(MipChain::WriteStrip(path, source));
    std::vector<OS::Bitmap> stored;
    ASSERT_TRUE(MipChain::ReadStrip(path, test.width, test.height, stored));
    ASSERT_EQ(static_cast<int>(stored.size()), test.levels);
    EXPECT_EQ(MipChain::LevelCount(test.width, test.height), test.levels);
    for (int level = 1; level <= test.levels; ++level) {
      SCOPED_TRACE(level);
      OS::Bitmap resampled;
      ASSERT_TRUE(MipChain::MakeLevel(source, MipChain::LevelSide(test.width, level),
                                      MipChain::LevelSide(test.height, level), resampled));
      const OS::Bitmap& read = stored[static_cast<std::size_t>(level) - 1];
      EXPECT_EQ(read.width, resampled.width);
      EXPECT_EQ(read.height, resampled.height);
      EXPECT_EQ(read.pixels, resampled.pixels);
    }
  }
}

// Without a strip, or with one made for an image of another size, the loader
// must resample.
TEST_F(MipStrips, AMissingOrStaleStripIsNotRead) {
  std::vector<OS::Bitmap> levels;
  EXPECT_FALSE(MipChain::ReadStrip(ImagePath("absent.png"), 16, 16, levels));

  const std::string path = ImagePath("redrawn.png");
  ASSERT_TRUE(MipChain::WriteStrip(path, Pattern(32, 8)));
  EXPECT_FALSE(MipChain::ReadStrip(path, 64, 16, levels));
  EXPECT_FALSE(MipChain::ReadStrip(path, 32, 16, levels));
  EXPECT_TRUE(levels.empty());
}

TEST_F(MipStrips, AOnePixelImageHasNoLevelsBelowItsOwn) {
  const std::string path = ImagePath("dot.png");
  ASSERT_TRUE(MipChain::WriteStrip(path, Pattern(1, 1)));
  std::vector<OS::Bitmap> levels;
  EXPECT_FALSE(MipChain::ReadStrip(path, 1, 1, levels));
  OS::Bitmap none;
  EXPECT_FALSE(OS::DecodeImage(MipChain::StripPath(path), none));
}

}  // namespace
