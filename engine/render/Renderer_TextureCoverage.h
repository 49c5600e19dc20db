#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace Renderer {

// Where a texture's full-size image lets anything through, for draws that
// sample it with at most bilinear filtering of that image (magnified, or
// without mipmaps): whether every texel is opaque, and which square blocks
// of texels can give a drawn pixel a non-zero alpha. A pixel's bilinear
// footprint reaches one texel past the block its sample falls in, so a block
// shows when any texel within one texel of it has a non-zero alpha; a pixel
// whose sample falls in a block that does not show gets alpha 0. Past the
// image's edges a sample is taken to clamp to them, as sprites draw.
class TextureCoverage {
 public:
  // Texels along a block's side.
  static constexpr int BlockSide = 16;

  // A rectangle of the unit quad: u and v from 0 to 1 across the drawn cell.
  struct Rect {
    float u0, v0, u1, v1;
  };

  TextureCoverage() = default;
  // RGBA bytes, row by row, row 0 at texture coordinate t = 0.
  TextureCoverage(const std::uint8_t* rgba, std::int32_t width, std::int32_t height);
  // The same built a row at a time, in any order, by a loader that never
  // holds the whole image: each row given once to AddRow (row y of the
  // layout above), then Finish.
  TextureCoverage(std::int32_t width, std::int32_t height);
  void AddRow(std::int32_t y, const std::uint8_t* rgba);
  void Finish();

  std::int32_t GetWidth() const { return width; }
  std::int32_t GetHeight() const { return height; }
  bool IsOpaque() const { return opaque; }
  // No texel has a non-zero alpha.
  bool IsClear() const { return clear; }
  // How far in from each edge every texel is opaque: whole columns from the
  // s = 0 and s = 1 edges, whole rows from the t = 0 and t = 1 edges. A frame
  // drawn over a picture hides the picture under these bands.
  struct OpaqueEdges {
    std::int32_t fromS0 = 0;
    std::int32_t fromS1 = 0;
    std::int32_t fromT0 = 0;
    std::int32_t fromT1 = 0;
  };
  const OpaqueEdges& GetOpaqueEdges() const { return opaqueEdges; }
  bool Shows(std::int32_t column, std::int32_t row) const;

  // The centred rectangle of the image outside which bilinear filtering of
  // the full-size image gives every sample an alpha below `alpha` (1 to 255,
  // out of 255): every texel of that alpha or more lies inside it with the
  // one texel its footprint reaches. Its half width and half height are
  // given as parts of the image's own (0 to 1; 1 for the whole image, as
  // when a texel on the edge has that alpha or wrapping may bring it in).
  struct Reach {
    float x, y;
  };
  Reach ReachOfAlpha(std::int32_t alpha) const;

  // The cell is the part of the texture a unit quad shows, in texture
  // coordinates from (s0, t0) at the quad's (u, v) = (0, 0) to (s1, t1) at
  // (1, 1); either side may run backwards (a flipped frame). Answers
  // rectangles of the quad, none overlapping, that together hold every
  // point whose sample falls in a showing block: what a draw of the whole
  // quad would change. Kept per cell, so a frame's rectangles are found once.
  // A cell that reaches past the texture's edges, where clamping repeats
  // the edge texels, is one rectangle: the whole quad.
  const std::vector<Rect>& VisibleRects(float s0, float t0, float s1, float t1) const;

 private:
  struct Cell {
    float s0, t0, s1, t1;
    std::vector<Rect> rects;
  };

  std::vector<Rect> FindRects(float s0, float t0, float s1, float t1) const;

  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  bool opaque = false;
  bool clear = true;
  OpaqueEdges opaqueEdges;
  // While rows come in: whether each row is opaque throughout.
  std::vector<std::uint8_t> opaqueRows;
  // One flag per block, row by row.
  std::vector<std::uint8_t> shows;
  // Per alpha, the largest distance in half texels from the image's centre
  // line to the far side of a footprint of a texel of that alpha or more,
  // along x and along y.
  std::array<std::uint16_t, 256> reachX{};
  std::array<std::uint16_t, 256> reachY{};
  mutable std::vector<Cell> cells;
};

}  // namespace Renderer
