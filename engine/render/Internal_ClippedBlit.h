#pragma once

#include <cstdint>
#include <optional>

#include "Renderer_SurfaceBlit.h"

namespace Renderer {

// A surface blit cut to what can be seen, as the pixel transfer draws it: from
// the raster position, with the zoom's sign mirroring, the unpack skips
// selecting the first source pixel and row, width x height pixels in all.
struct ClippedBlit {
  std::int32_t rasterX = 0;
  std::int32_t rasterY = 0;
  float zoomX = 1.0f;
  float zoomY = 1.0f;
  std::int32_t skipPixels = 0;
  std::int32_t skipRows = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The blit's rectangle is first cut to the surface: one reaching past the
// surface's last column or row is shortened (width <= W - sourceX, height <=
// H - sourceY); one starting before its first column or row starts there
// instead, its destination moving along. The cut rectangle is drawn at its
// destination, mirrored within itself when asked, and cut to the viewport
// [0, viewportWidth) x [0, viewportHeight). Nothing to draw gives no value.
std::optional<ClippedBlit> ClipSurfaceBlit(const SurfaceBlit& blit, std::int32_t surfaceWidth,
                                           std::int32_t surfaceHeight, std::int32_t viewportWidth,
                                           std::int32_t viewportHeight);

}  // namespace Renderer
