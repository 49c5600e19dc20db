#include "Internal_ClippedBlit.h"

#include <algorithm>

namespace Renderer {
namespace {

// One axis of a blit: source start, destination start and length.
struct Span {
  std::int32_t source = 0;
  std::int32_t destination = 0;
  std::int32_t length = 0;
};

// What lies before the surface's first pixel is dropped with the destination
// pixels it would have covered; what lies past its last is dropped from the end.
Span CutToSurface(Span span, std::int32_t surfaceLength) {
  if (span.source < 0) {
    span.length += span.source;
    span.destination -= span.source;
    span.source = 0;
  }
  span.length = std::min(span.length, surfaceLength - span.source);
  return span;
}

// The visible part [first, last) of a span on a viewport axis, the raster
// coordinate, zoom and first source pixel that draw it.
struct Visible {
  std::int32_t first = 0;
  std::int32_t last = 0;
  std::int32_t raster = 0;
  float zoom = 1.0f;
  std::int32_t skip = 0;
};

std::optional<Visible> CutToViewport(const Span& span, std::int32_t viewportLength, bool mirrored) {
  Visible visible;
  visible.first = std::max(span.destination, 0);
  visible.last = std::min(span.destination + span.length, viewportLength);
  if (visible.last - visible.first < 1) return std::nullopt;
  const std::int32_t cutBefore = visible.first - span.destination;
  const std::int32_t cutAfter = span.destination + span.length - visible.last;
  // Mirrored, the first source pixel drawn is the one whose place was cut at the far end.
  visible.skip = span.source + (mirrored ? cutAfter : cutBefore);
  visible.raster = mirrored ? visible.last : visible.first;
  visible.zoom = mirrored ? -1.0f : 1.0f;
  return visible;
}

}  // namespace

std::optional<ClippedBlit> ClipSurfaceBlit(const SurfaceBlit& blit, std::int32_t surfaceWidth,
                                           std::int32_t surfaceHeight, std::int32_t viewportWidth,
                                           std::int32_t viewportHeight) {
  const Span columns = CutToSurface(Span{blit.sourceX, blit.destX, blit.width}, surfaceWidth);
  const Span rows = CutToSurface(Span{blit.sourceY, blit.destY, blit.height}, surfaceHeight);
  if (columns.length < 1 || rows.length < 1) return std::nullopt;
  const auto x = CutToViewport(columns, viewportWidth, blit.flipX);
  const auto y = CutToViewport(rows, viewportHeight, blit.flipY);
  if (!x || !y) return std::nullopt;
  ClippedBlit clipped;
  clipped.rasterX = x->raster;
  clipped.rasterY = y->raster;
  clipped.zoomX = x->zoom;
  clipped.zoomY = y->zoom;
  clipped.skipPixels = x->skip;
  clipped.skipRows = y->skip;
  clipped.width = x->last - x->first;
  clipped.height = y->last - y->first;
  return clipped;
}

}  // namespace Renderer
