#pragma once

#include <cstdint>

namespace Renderer {

// The viewport rectangle in window pixels and its depth range.
struct ViewportSettings {
  bool operator==(const ViewportSettings& other) const {
    return x == other.x && y == other.y && width == other.width && height == other.height &&
           nearDepth == other.nearDepth && farDepth == other.farDepth;
  }
  bool operator!=(const ViewportSettings& other) const { return !(*this == other); }

  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  float nearDepth = 0.0f;
  float farDepth = 1.0f;
};

}  // namespace Renderer
