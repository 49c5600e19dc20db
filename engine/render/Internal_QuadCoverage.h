#pragma once

#include <optional>

#include "Engine_Mesh.h"
#include "Internal_RenderItem.h"
#include "Math_Matrix4x4.h"
#include "Renderer_TextureCoverage.h"
#include "Renderer_ViewportSettings.h"

namespace Engine {

// A sprite quad as the rasteriser will see it, for quads whose edges stay
// parallel to the window's: the matrices carry x and y each on their own and
// leave w alone, so every point of one edge of the quad (or of any rectangle
// inside it) lands on the same window row or column, bit for bit.
struct QuadOnScreen {
  // Window pixels of the quad's corners (u, v) = (0, 0) and (1, 1).
  float x0 = 0.0f;
  float y0 = 0.0f;
  float x1 = 0.0f;
  float y1 = 0.0f;
  // Texels of the cell under one pixel along each side; at most 1 means the
  // texture is magnified or drawn one to one, so only its full-size image
  // is sampled.
  float texelsPerPixelX = 0.0f;
  float texelsPerPixelY = 0.0f;
  // The cell in texture coordinates at (u, v) = (0, 0) and (1, 1).
  float s0 = 0.0f;
  float t0 = 0.0f;
  float s1 = 0.0f;
  float t1 = 0.0f;
  // The quad is flat in depth and wholly between the near and far planes.
  bool insideDepthRange = false;
};

// `clip` is the projection times the view times the item's world matrix.
// Empty for a quad that is turned, sheared or tilted on the screen, and for
// a texture matrix that is not a scale and an offset.
std::optional<QuadOnScreen> PlaceSpriteQuad(const Math::Matrix4x4& clip, const Math::Matrix4x4& textureMatrix,
                                            const Renderer::TextureCoverage& coverage,
                                            const Renderer::ViewportSettings& viewport);

// Whether drawing the quad samples only the texture's full-size image.
bool SamplesFullSizeOnly(const QuadOnScreen& quad, bool mipmapped);

// Whether the quad lies over every pixel centre of the viewport.
bool CoversViewport(const QuadOnScreen& quad, const Renderer::ViewportSettings& viewport);

// The unit quad as one rectangle of itself.
const std::vector<Renderer::TextureCoverage::Rect>& WholeQuad();

// Where the samples of a sprite's quad are held inside its cell: along each
// of `sides` (CellSide bits), a strip half a texel wide (halfTexelU across,
// halfTexelV up, in the quad's units) keeps the texture coordinate of the
// texel centres next to that side, so that bilinear filtering reads the
// cell's own edge texels there and nothing beyond them.
struct CellHold {
  std::uint8_t sides = 0;
  float halfTexelU = 0.0f;
  float halfTexelV = 0.0f;
};

// Rebuilds `mesh` as the rectangles of the unit quad (centred on the origin,
// side 1, as the sprite quad) in the quad's vertex and texture-coordinate
// layout, one index group over all of them; a rectangle crossing a held
// strip's inner edge is cut there, so the strip's texture coordinate stays
// constant across it.
void BuildRectMesh(const std::vector<Renderer::TextureCoverage::Rect>& rects, Mesh& mesh,
                   const CellHold& hold = CellHold{});

}  // namespace Engine
