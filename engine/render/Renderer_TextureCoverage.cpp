#include "Renderer_TextureCoverage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Renderer {
namespace {

constexpr int CoverageBytesPerTexel = 4;
constexpr std::uint8_t CoverageOpaqueAlpha = 255;

// Blocks of texels [first, last) along one side that a stretch of texture
// coordinates from `low` to `high` (in texels) reaches, or an empty range.
struct BlockRange {
  std::int32_t first = 0;
  std::int32_t last = 0;
};

BlockRange BlocksReached(float low, float high, std::int32_t blocks) {
  const auto side = static_cast<float>(TextureCoverage::BlockSide);
  BlockRange range;
  range.first = std::clamp(static_cast<std::int32_t>(std::floor(low / side)), 0, blocks);
  range.last = std::clamp(static_cast<std::int32_t>(std::ceil(high / side)), range.first, blocks);
  return range;
}

// The unit-quad coordinate of a block edge at `texel`, the cell running from
// `from` to `to` texels; the cell's own edges come out as exactly 0 and 1.
float QuadCoordinate(float texel, float from, float to) {
  if (texel <= std::min(from, to)) return from < to ? 0.0f : 1.0f;
  if (texel >= std::max(from, to)) return from < to ? 1.0f : 0.0f;
  return (texel - from) / (to - from);
}

}  // namespace

TextureCoverage::TextureCoverage(const std::uint8_t* rgba, std::int32_t width, std::int32_t height)
    : TextureCoverage(width, height) {
  for (std::int32_t y = 0; y < this->height; ++y) {
    AddRow(y, rgba + static_cast<std::size_t>(y) * static_cast<std::size_t>(this->width) * CoverageBytesPerTexel);
  }
  Finish();
}

TextureCoverage::TextureCoverage(std::int32_t width, std::int32_t height)
    : width(std::max(width, 0)), height(std::max(height, 0)) {
  columns = (this->width + BlockSide - 1) / BlockSide;
  rows = (this->height + BlockSide - 1) / BlockSide;
  shows.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
  opaque = this->width > 0 && this->height > 0;
  opaqueRows.assign(static_cast<std::size_t>(this->height), 0);
  opaqueEdges.fromS0 = this->width;
  opaqueEdges.fromS1 = this->width;
}

// Each texel with alpha marks its own block and, within one texel of a
// block edge, the neighbour across it.
void TextureCoverage::AddRow(std::int32_t y, const std::uint8_t* row) {
  if (y < 0 || y >= height) return;
  // A texel's centre lies |2x + 1 - width| half texels from the centre line,
  // and its footprint two half texels further.
  const auto reach = [](std::int32_t at, std::int32_t size) {
    return static_cast<std::uint16_t>(std::min(std::abs(2 * at + 1 - size) + 2, 0xFFFF));
  };
  std::int32_t opaqueFromS0 = 0;
  while (opaqueFromS0 < width && row[static_cast<std::size_t>(opaqueFromS0) * CoverageBytesPerTexel + 3] == CoverageOpaqueAlpha) {
    ++opaqueFromS0;
  }
  std::int32_t opaqueFromS1 = 0;
  while (opaqueFromS1 < width &&
         row[static_cast<std::size_t>(width - 1 - opaqueFromS1) * CoverageBytesPerTexel + 3] == CoverageOpaqueAlpha) {
    ++opaqueFromS1;
  }
  opaqueEdges.fromS0 = std::min(opaqueEdges.fromS0, opaqueFromS0);
  opaqueEdges.fromS1 = std::min(opaqueEdges.fromS1, opaqueFromS1);
  // 2 marks a row given, 1 more an opaque one.
  opaqueRows[static_cast<std::size_t>(y)] = opaqueFromS0 == width ? 3 : 2;
  const std::int32_t rowLow = std::max((y - 1) / BlockSide, 0);
  const std::int32_t rowHigh = std::min((y + 1) / BlockSide, rows - 1);
  for (std::int32_t x = 0; x < width; ++x) {
    const std::uint8_t alpha = row[static_cast<std::size_t>(x) * CoverageBytesPerTexel + 3];
    if (alpha != CoverageOpaqueAlpha) opaque = false;
    if (alpha == 0) continue;
    clear = false;
    reachX[alpha] = std::max(reachX[alpha], reach(x, width));
    reachY[alpha] = std::max(reachY[alpha], reach(y, height));
    const std::int32_t columnLow = std::max((x - 1) / BlockSide, 0);
    const std::int32_t columnHigh = std::min((x + 1) / BlockSide, columns - 1);
    for (std::int32_t r = rowLow; r <= rowHigh; ++r) {
      for (std::int32_t c = columnLow; c <= columnHigh; ++c) {
        shows[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c)] = 1;
      }
    }
  }
}

// From the top down, each alpha's reach takes in those of every higher alpha.
void TextureCoverage::Finish() {
  // A row never given could hold anything: no edge is known opaque.
  if (std::find(opaqueRows.begin(), opaqueRows.end(), 0) != opaqueRows.end()) opaqueEdges = OpaqueEdges{};
  const auto opaqueRow = [this](std::int32_t y) { return opaqueRows[static_cast<std::size_t>(y)] == 3; };
  opaqueEdges.fromT0 = 0;
  while (opaqueEdges.fromT0 < height && opaqueRow(opaqueEdges.fromT0)) ++opaqueEdges.fromT0;
  opaqueEdges.fromT1 = 0;
  while (opaqueEdges.fromT1 < height && opaqueRow(height - 1 - opaqueEdges.fromT1)) ++opaqueEdges.fromT1;
  opaqueRows.clear();
  opaqueRows.shrink_to_fit();
  for (std::size_t alpha = reachX.size() - 1; alpha > 0; --alpha) {
    reachX[alpha - 1] = std::max(reachX[alpha - 1], reachX[alpha]);
    reachY[alpha - 1] = std::max(reachY[alpha - 1], reachY[alpha]);
  }
}

TextureCoverage::Reach TextureCoverage::ReachOfAlpha(std::int32_t alpha) const {
  if (width <= 0 || height <= 0) return Reach{1.0f, 1.0f};
  const auto index = static_cast<std::size_t>(std::clamp(alpha, 1, 255));
  // Half the image is `width` half texels.
  return Reach{std::min(1.0f, static_cast<float>(reachX[index]) / static_cast<float>(width)),
               std::min(1.0f, static_cast<float>(reachY[index]) / static_cast<float>(height))};
}

bool TextureCoverage::Shows(std::int32_t column, std::int32_t row) const {
  if (column < 0 || row < 0 || column >= columns || row >= rows) return false;
  return shows[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column)] != 0;
}

const std::vector<TextureCoverage::Rect>& TextureCoverage::VisibleRects(float s0, float t0, float s1, float t1) const {
  for (const Cell& cell : cells) {
    if (cell.s0 == s0 && cell.t0 == t0 && cell.s1 == s1 && cell.t1 == t1) return cell.rects;
  }
  cells.push_back(Cell{s0, t0, s1, t1, FindRects(s0, t0, s1, t1)});
  return cells.back().rects;
}

// Runs of showing blocks along each row of blocks, clipped to the cell; a
// run that goes on unchanged in the next row grows its rectangle instead of
// starting one.
std::vector<TextureCoverage::Rect> TextureCoverage::FindRects(float s0, float t0, float s1, float t1) const {
  const auto w = static_cast<float>(width);
  const auto h = static_cast<float>(height);
  const float fromS = s0 * w;
  const float toS = s1 * w;
  const float fromT = t0 * h;
  const float toT = t1 * h;
  const auto inside = [](float a, float b, float size) {
    return std::isfinite(a) && std::isfinite(b) && std::min(a, b) >= 0.0f && std::max(a, b) <= size;
  };
  if (!inside(fromS, toS, w) || !inside(fromT, toT, h)) return {Rect{0.0f, 0.0f, 1.0f, 1.0f}};
  const BlockRange across = BlocksReached(std::min(fromS, toS), std::max(fromS, toS), columns);
  const BlockRange down = BlocksReached(std::min(fromT, toT), std::max(fromT, toT), rows);
  const auto side = static_cast<float>(BlockSide);

  struct Open {
    std::int32_t firstColumn, lastColumn, firstRow;
  };
  std::vector<Rect> rects;
  std::vector<Open> open;
  std::vector<Open> next;
  const auto close = [&](const Open& run, std::int32_t endRow) {
    const float ua = QuadCoordinate(static_cast<float>(run.firstColumn) * side, fromS, toS);
    const float ub = QuadCoordinate(static_cast<float>(run.lastColumn) * side, fromS, toS);
    const float va = QuadCoordinate(static_cast<float>(run.firstRow) * side, fromT, toT);
    const float vb = QuadCoordinate(static_cast<float>(endRow) * side, fromT, toT);
    rects.push_back(Rect{std::min(ua, ub), std::min(va, vb), std::max(ua, ub), std::max(va, vb)});
  };
  for (std::int32_t row = down.first; row <= down.last; ++row) {
    next.clear();
    for (std::int32_t column = across.first; row < down.last && column < across.last;) {
      if (!Shows(column, row)) {
        ++column;
        continue;
      }
      const std::int32_t start = column;
      while (column < across.last && Shows(column, row)) ++column;
      next.push_back(Open{start, column, row});
    }
    for (const Open& run : open) {
      const auto same = std::find_if(next.begin(), next.end(), [&](const Open& n) {
        return n.firstColumn == run.firstColumn && n.lastColumn == run.lastColumn;
      });
      if (same != next.end()) {
        same->firstRow = run.firstRow;
      } else {
        close(run, row);
      }
    }
    open.swap(next);
  }
  return rects;
}

}  // namespace Renderer
