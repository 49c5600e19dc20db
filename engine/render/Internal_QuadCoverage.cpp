#include "Internal_QuadCoverage.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Engine {
namespace {

// Sampled texels per pixel above 1 by less than this leave the level of
// detail so near 0 that a second mipmap level, if the filter reaches one,
// weighs too little to move any channel by one step.
constexpr float OneToOneSlack = 1.001f;

// The sprite quad's corners in the order its two triangles use them.
constexpr float SpriteCornerSigns[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {1, 1}, {-1, 1}, {-1, -1}};

// One axis of a cell hold: the quad's coordinate from 0 to 1, with a held
// strip `half` wide at the low end, the high end, both or neither. Strips
// that would overlap (a half wider than half the cell) meet in the middle.
struct Span {
  Span(bool holdsLow, bool holdsHigh, float half)
      : low(holdsLow ? half : 0.0f), high(holdsHigh ? 1.0f - half : 1.0f) {
    if (!(low <= high)) low = high = 0.5f;
  }

  // Where a coordinate samples: inside a strip, at the strip's inner edge.
  float Sampled(float at) const { return std::clamp(at, low, high); }

  // The span from `a` to `b` with the strips' inner edges that fall inside
  // it added, in order from `a`; answers how many points (2 to 4) `points` holds.
  int Cut(float a, float b, float (&points)[4]) const {
    int count = 0;
    points[count++] = a;
    for (const float edge : a < b ? std::array<float, 2>{low, high} : std::array<float, 2>{high, low}) {
      const bool inside = (a < edge && edge < b) || (b < edge && edge < a);
      if (inside && edge != points[count - 1]) points[count++] = edge;
    }
    points[count++] = b;
    return count;
  }

  float low;
  float high;
};

}  // namespace

std::optional<QuadOnScreen> PlaceSpriteQuad(const Math::Matrix4x4& clip, const Math::Matrix4x4& textureMatrix,
                                            const Renderer::TextureCoverage& coverage,
                                            const Renderer::ViewportSettings& viewport) {
  const Math::Matrix4x4& c = clip;
  const Math::Matrix4x4& t = textureMatrix;
  if (c(0, 1) != 0.0f || c(1, 0) != 0.0f || c(3, 0) != 0.0f || c(3, 1) != 0.0f) return std::nullopt;
  if (t(0, 1) != 0.0f || t(1, 0) != 0.0f || t(3, 0) != 0.0f || t(3, 1) != 0.0f || t(3, 3) != 1.0f) return std::nullopt;
  const float w = c(3, 3);
  if (!(w > 0.0f)) return std::nullopt;
  // The quad's corners are (u - 0.5, v - 0.5, 0).
  const auto windowX = [&](float x) {
    return static_cast<float>(viewport.x) + (c(0, 0) * x + c(0, 3)) / w * 0.5f * static_cast<float>(viewport.width) +
           0.5f * static_cast<float>(viewport.width);
  };
  const auto windowY = [&](float y) {
    return static_cast<float>(viewport.y) + (c(1, 1) * y + c(1, 3)) / w * 0.5f * static_cast<float>(viewport.height) +
           0.5f * static_cast<float>(viewport.height);
  };
  QuadOnScreen quad;
  quad.insideDepthRange = c(2, 0) == 0.0f && c(2, 1) == 0.0f && -w < c(2, 3) && c(2, 3) < w;
  quad.x0 = windowX(-0.5f);
  quad.x1 = windowX(0.5f);
  quad.y0 = windowY(-0.5f);
  quad.y1 = windowY(0.5f);
  quad.s0 = t(0, 3);
  quad.s1 = t(0, 0) + t(0, 3);
  quad.t0 = t(1, 3);
  quad.t1 = t(1, 1) + t(1, 3);
  const float texelsX = std::fabs(quad.s1 - quad.s0) * static_cast<float>(coverage.GetWidth());
  const float texelsY = std::fabs(quad.t1 - quad.t0) * static_cast<float>(coverage.GetHeight());
  quad.texelsPerPixelX = texelsX / std::fabs(quad.x1 - quad.x0);
  quad.texelsPerPixelY = texelsY / std::fabs(quad.y1 - quad.y0);
  if (!std::isfinite(quad.x0) || !std::isfinite(quad.x1) || !std::isfinite(quad.y0) || !std::isfinite(quad.y1)) {
    return std::nullopt;
  }
  return quad;
}

bool SamplesFullSizeOnly(const QuadOnScreen& quad, bool mipmapped) {
  if (!mipmapped) return true;
  return quad.texelsPerPixelX <= OneToOneSlack && quad.texelsPerPixelY <= OneToOneSlack;
}

// Pixel centres sit half a pixel inside the viewport's edges; the margin
// keeps clear of the rasteriser's rounding of vertices to a fraction of a pixel.
bool CoversViewport(const QuadOnScreen& quad, const Renderer::ViewportSettings& viewport) {
  constexpr float Margin = 1.0f / 16.0f;
  const float left = static_cast<float>(viewport.x) + 0.5f - Margin;
  const float bottom = static_cast<float>(viewport.y) + 0.5f - Margin;
  const float right = static_cast<float>(viewport.x + viewport.width) - 0.5f + Margin;
  const float top = static_cast<float>(viewport.y + viewport.height) - 0.5f + Margin;
  return std::min(quad.x0, quad.x1) <= left && std::max(quad.x0, quad.x1) >= right &&
         std::min(quad.y0, quad.y1) <= bottom && std::max(quad.y0, quad.y1) >= top;
}

const std::vector<Renderer::TextureCoverage::Rect>& WholeQuad() {
  static const std::vector<Renderer::TextureCoverage::Rect> whole{{0.0f, 0.0f, 1.0f, 1.0f}};
  return whole;
}

void BuildRectMesh(const std::vector<Renderer::TextureCoverage::Rect>& rects, Mesh& mesh, const CellHold& hold) {
  mesh.Clear();
  // Along each axis the held strips end at `low` and `high`; a coordinate
  // inside a strip samples at the strip's inner edge.
  const Span across{(hold.sides & CellLeft) != 0, (hold.sides & CellRight) != 0, hold.halfTexelU};
  const Span up{(hold.sides & CellBottom) != 0, (hold.sides & CellTop) != 0, hold.halfTexelV};
  std::uint32_t index = 0;
  float us[4];
  float vs[4];
  for (const Renderer::TextureCoverage::Rect& rect : rects) {
    const int uCount = across.Cut(rect.u0, rect.u1, us);
    const int vCount = up.Cut(rect.v0, rect.v1, vs);
    for (int i = 0; i + 1 < uCount; ++i) {
      for (int j = 0; j + 1 < vCount; ++j) {
        for (const auto& signs : SpriteCornerSigns) {
          const float u = signs[0] < 0 ? us[i] : us[i + 1];
          const float v = signs[1] < 0 ? vs[j] : vs[j + 1];
          mesh.AddVertex(Math::Vector3(u - 0.5f, v - 0.5f, 0.0f));
          mesh.AddTexCoord(TexCoord{across.Sampled(u), up.Sampled(v)});
          mesh.AddIndex(index++);
        }
      }
    }
  }
  mesh.AddIndexGroup(IndexGroup{0, static_cast<std::int32_t>(index) - 1, -1, 1});
}

const Mesh& HeldQuads::Find(std::vector<Held>& held, const CellHold& hold) {
  const HeldSize size(hold);
  const auto found = std::find_if(held.begin(), held.end(), [&](const Held& h) { return h.size == size; });
  if (found != held.end()) {
    std::rotate(held.begin(), found, found + 1);
  } else {
    Core::SmartPtr<Mesh> mesh(ENGINE_NEW Mesh());
    BuildRectMesh(WholeQuad(), *mesh, hold);
    held.insert(held.begin(), Held{size, mesh});
  }
  return *held.front().mesh;
}

}  // namespace Engine
