#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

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
// cell's own edge texels there and nothing beyond them. It is the draw's half
// of keeping a sheet's cells apart; the sheet's half fills the clear texels
// it reads from their own cell (ITexture::FillCellsApart).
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

// The whole unit quad held inside its cell (BuildRectMesh of the whole quad),
// one mesh for each hold: made the first time a hold is drawn and kept, so
// that a cell among others of its sheet costs a draw no more than a texture
// of its own does. The holds are few: a cell has one of 15 sets of held
// sides, and a game's sheets a few sizes of cell.
class HeldQuads {
 public:
  const Mesh& Of(const CellHold& hold) {
    std::vector<Held>& held = bySides[hold.sides & 15u];
    const HeldSize size(hold);
    if (!held.empty() && held.front().size == size) return *held.front().mesh;
    return Find(held, hold);
  }

 private:
  // The hold's half texels bit for bit, so that any value, even one equal
  // to nothing, finds its own mesh again.
  struct HeldSize {
    explicit HeldSize(const CellHold& hold) {
      std::memcpy(&u, &hold.halfTexelU, sizeof u);
      std::memcpy(&v, &hold.halfTexelV, sizeof v);
    }
    bool operator==(const HeldSize& other) const { return u == other.u && v == other.v; }
    std::uint32_t u;
    std::uint32_t v;
  };
  struct Held {
    HeldSize size;
    Core::SmartPtr<Mesh> mesh;
  };
  // Brings the mesh of `hold` to the front of `held`, made if it is not there.
  const Mesh& Find(std::vector<Held>& held, const CellHold& hold);

  // By the held sides, every size drawn with them; the one drawn last first,
  // as the next cell drawn is most often one of the same sheet.
  std::array<std::vector<Held>, 16> bySides;
};

}  // namespace Engine
