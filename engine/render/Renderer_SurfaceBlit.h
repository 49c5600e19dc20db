#pragma once

#include <cstdint>

#include "Core_Object.h"
#include "Renderer_Surface.h"

namespace Renderer {

// A rectangle of a surface drawn 1:1 into the window, in window pixels from
// the lower left corner, optionally mirrored.
struct SurfaceBlit {
  Core::SmartPtr<Surface> surface;
  std::int32_t destX = 0;
  std::int32_t destY = 0;
  std::int32_t sourceX = 0;
  std::int32_t sourceY = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool flipX = false;
  bool flipY = false;
};

}  // namespace Renderer
