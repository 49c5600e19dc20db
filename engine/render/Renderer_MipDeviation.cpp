#include "Renderer_MipDeviation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Renderer {
namespace {

constexpr int Channels = 4;

// Where a sample at texture coordinate `s` falls along a side of `size`
// texels: the two texels it weighs and the second one's weight.
struct Along {
  std::int32_t first;
  std::int32_t second;
  float weight;
};

Along Locate(float s, std::int32_t size, bool wrap) {
  const float at = s * static_cast<float>(size) - 0.5f;
  const float below = std::floor(at);
  auto first = static_cast<std::int32_t>(below);
  std::int32_t second = first + 1;
  const float weight = at - below;
  if (wrap) {
    first = ((first % size) + size) % size;
    second = ((second % size) + size) % size;
  } else {
    first = std::clamp(first, 0, size - 1);
    second = std::clamp(second, 0, size - 1);
  }
  return {first, second, weight};
}

float Texel(const MipDeviation::Level& level, std::int32_t x, std::int32_t y, int channel) {
  return level.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(level.width) + static_cast<std::size_t>(x)) *
                        Channels +
                    static_cast<std::size_t>(channel)];
}

float Bilinear(const MipDeviation::Level& level, const Along& x, const Along& y, int channel) {
  const float top = Texel(level, x.first, y.first, channel) * (1.0f - x.weight) +
                    Texel(level, x.second, y.first, channel) * x.weight;
  const float bottom = Texel(level, x.first, y.second, channel) * (1.0f - x.weight) +
                       Texel(level, x.second, y.second, channel) * x.weight;
  return top * (1.0f - y.weight) + bottom * y.weight;
}

// The texel centres of both images along one side, as texture coordinates.
std::vector<float> TexelCentres(std::int32_t fullSize, std::int32_t levelSize) {
  std::vector<float> at;
  for (const std::int32_t size : {fullSize, levelSize}) {
    for (std::int32_t i = 0; i < size; ++i) at.push_back((static_cast<float>(i) + 0.5f) / static_cast<float>(size));
  }
  std::sort(at.begin(), at.end());
  at.erase(std::unique(at.begin(), at.end()), at.end());
  return at;
}

}  // namespace

// Each image's filtering is bilinear between its own texel centres, so
// between neighbouring centres of either image both are bilinear and so is
// their difference, which is then largest at a corner of such a cell:
// every pair of centres (from either image) is such a corner, and no other
// point need be looked at. Past the outer centres, a clamped sample is the
// edge's and a wrapped one joins the far edge: corners again.
MipDeviation::Steps MipDeviation::Between(const Level& full, const Level& level) {
  Steps most;
  const std::vector<float> xs = TexelCentres(full.width, level.width);
  const std::vector<float> ys = TexelCentres(full.height, level.height);
  for (const bool wrap : {false, true}) {
    for (const float t : ys) {
      const Along fullY = Locate(t, full.height, wrap);
      const Along levelY = Locate(t, level.height, wrap);
      for (const float s : xs) {
        const Along fullX = Locate(s, full.width, wrap);
        const Along levelX = Locate(s, level.width, wrap);
        for (int channel = 0; channel < Channels; ++channel) {
          const float apart =
              std::fabs(Bilinear(full, fullX, fullY, channel) - Bilinear(level, levelX, levelY, channel));
          float& kind = channel == Channels - 1 ? most.alpha : most.colour;
          kind = std::max(kind, apart);
        }
      }
    }
  }
  return most;
}

MipDeviation::MipDeviation(const std::vector<Level>& levels) {
  Steps most;
  for (std::size_t index = 0; index < levels.size(); ++index) {
    if (index > 0) {
      const Steps level = Between(levels[0], levels[index]);
      most.colour = std::max(most.colour, level.colour);
      most.alpha = std::max(most.alpha, level.alpha);
    }
    upTo.push_back(most);
  }
}

MipDeviation::Steps MipDeviation::UpTo(int level) const {
  if (level <= 0 || upTo.empty()) return Steps();
  return upTo[std::min(static_cast<std::size_t>(level), upTo.size() - 1)];
}

}  // namespace Renderer
