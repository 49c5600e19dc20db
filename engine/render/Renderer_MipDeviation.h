#pragma once

#include <cstdint>
#include <vector>

namespace Renderer {

// How far a mipmapped texture's smaller levels stray from its full-size
// image: for each level, the largest difference between bilinear filtering
// of that level and bilinear filtering of the full-size image at the same
// texture coordinates, anywhere, whether coordinates wrap or clamp at the
// edges; colour channels and alpha apart, in 8-bit steps. Filtering that
// blends two levels (trilinear) gives a value between theirs, so a draw that
// reads levels 0 to n differs from bilinear filtering of level 0 alone by at
// most UpTo(n).
class MipDeviation {
 public:
  struct Steps {
    float colour = 0.0f;
    float alpha = 0.0f;
  };
  // One level's RGBA bytes, rows packed.
  struct Level {
    const std::uint8_t* rgba;
    std::int32_t width;
    std::int32_t height;
  };

  MipDeviation() = default;
  // The levels in order, level 0 first.
  explicit MipDeviation(const std::vector<Level>& levels);

  // The most any level from 1 to `level` strays; past the last level, the
  // most any level does. Level 0 and below stray by nothing.
  Steps UpTo(int level) const;

  // How far `level` strays from `full`.
  static Steps Between(const Level& full, const Level& level);

 private:
  // Per level from 0, the most any level up to it strays.
  std::vector<Steps> upTo;
};

}  // namespace Renderer
