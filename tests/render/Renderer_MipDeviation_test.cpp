#include "Renderer_MipDeviation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Renderer::MipDeviation;

// A width x height image of the given alphas, row by row, its colour white
// but where `red` puts red alone.
std::vector<std::uint8_t> Image(const std::vector<std::uint8_t>& alphas, const std::vector<bool>& red = {}) {
  std::vector<std::uint8_t> rgba;
  for (std::size_t i = 0; i < alphas.size(); ++i) {
    const bool redOnly = i < red.size() && red[i];
    rgba.insert(rgba.end(), {255, static_cast<std::uint8_t>(redOnly ? 0 : 255),
                             static_cast<std::uint8_t>(redOnly ? 0 : 255), alphas[i]});
  }
  return rgba;
}

TEST(MipDeviation, TheLargestDifferenceBetweenTheFiltersOfTwoLevelsAnywhere) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> full;
    std::int32_t fullWidth, fullHeight;
    std::vector<std::uint8_t> level;
    std::int32_t levelWidth, levelHeight;
    float colour, alpha;
  };
  const Case cases[] = {
      {"a flat image and its flat level", Image({40, 40, 40, 40}), 2, 2, Image({40}), 1, 1, 0, 0},
      // At the 200 texel's centre the image gives 200, its average 90.
      {"a level of the average strays most at the texel farthest from it", Image({0, 100, 200, 60}), 2, 2,
       Image({90}), 1, 1, 0, 110},
      {"colour apart from alpha", Image({255, 255, 255, 255}, {true, false, false, false}), 2, 2, Image({255}), 1,
       1, 255, 0},
      // Clamped, the level gives 128 at the first texel's centre (127 off);
      // wrapped, it weighs in the last texel there too: 96 against 255.
      {"wrapping at the edges counts", Image({255, 0, 0, 0}), 4, 1, Image({128, 0}), 2, 1, 0, 159},
  };
  for (const Case& c : cases) {
    const MipDeviation::Steps steps = MipDeviation::Between({c.full.data(), c.fullWidth, c.fullHeight},
                                                            {c.level.data(), c.levelWidth, c.levelHeight});
    EXPECT_FLOAT_EQ(steps.colour, c.colour) << c.what;
    EXPECT_FLOAT_EQ(steps.alpha, c.alpha) << c.what;
  }
}

TEST(MipDeviation, UpToALevelIsTheMostAnyLevelUpToItStrays) {
  const std::vector<std::uint8_t> full = Image({255, 0, 0, 0});
  const std::vector<std::uint8_t> half = Image({128, 0});
  const std::vector<std::uint8_t> last = Image({64});
  const MipDeviation deviation({{full.data(), 4, 1}, {half.data(), 2, 1}, {last.data(), 1, 1}});
  const float expected[] = {0, 159, 191, 191};
  for (int level = 0; level < 4; ++level) {
    EXPECT_FLOAT_EQ(deviation.UpTo(level).alpha, expected[level]) << "up to level " << level;
  }
  EXPECT_FLOAT_EQ(deviation.UpTo(-1).alpha, 0.0f);
  EXPECT_FLOAT_EQ(MipDeviation().UpTo(3).alpha, 0.0f) << "no levels stray by nothing";
}

}  // namespace
