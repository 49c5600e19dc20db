#include "Internal_SkippedDraws.h"

#include <algorithm>
#include <cmath>

#include "Renderer_AlphaTestingState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_ITexture.h"
#include "Renderer_Pass.h"
#include "Renderer_Technique.h"
#include "Renderer_TexturingState.h"

namespace Engine {
namespace {

// The effect's first technique's first pass, null where it has none.
const Renderer::Pass* FirstPassOf(const Renderer::Effect* effect) {
  if (!effect || effect->GetTechniqueCount() == 0) return nullptr;
  const Core::SmartPtr<Renderer::Technique> technique = effect->GetTechnique(0);
  return technique->GetPassCount() > 0 ? technique->GetPass(0).Get() : nullptr;
}

// Texture environment modes that carry the texel's alpha into the fragment.
constexpr std::int32_t TexelReplacesAlpha = 0;
constexpr std::int32_t TexelModulatesAlpha = 2;

// Where a zero alpha comes from that the pass drops every fragment of: a
// texel's (its alpha replaced into the fragment or modulated) or the draw
// colour's (modulating the texel's); either way the alpha test must pass
// only a non-zero alpha.
enum class ZeroAlpha { OfTexel, OfColour };

bool DropsZeroAlpha(const Renderer::Effect* effect, ZeroAlpha source) {
  const Renderer::Pass* pass = FirstPassOf(effect);
  if (!pass) return false;
  const Renderer::AlphaTestingState* test = pass->GetAlphaTestingState();
  const Renderer::TexturingState* unit = pass->GetLastTexturingState();
  if (!test || !unit) return false;
  const bool alphaTest = test->enabled && test->compareFunction == Renderer::CompareNotEqual && test->reference == 0.0f;
  const bool modulates = unit->environmentMode == TexelModulatesAlpha;
  const bool reaches =
      unit->enabled && (modulates || (source == ZeroAlpha::OfTexel && unit->environmentMode == TexelReplacesAlpha));
  return alphaTest && reaches;
}

// Seeing a sprite costs a product of matrices; an item that could be no
// frame or cover whatever it showed is not seen.
const Renderer::TextureCoverage* OpaqueSpriteCoverage(const RenderItem& item) {
  if (!item.spriteQuad || !item.texture || item.color.a != 1.0f) return nullptr;
  return item.texture->GetCoverage();
}

}  // namespace

SpriteView::SpriteView(const Math::Matrix4x4& projection, const Math::Matrix4x4& cameraView,
                       const Renderer::ViewportSettings& viewport)
    : camera(projection * cameraView), screen(projection * Math::Matrix4x4()), viewport(viewport) {}

std::optional<SpriteSight> SeeSprite(const RenderItem& item, const Math::Matrix4x4& projectionView,
                                     const Renderer::ViewportSettings& viewport) {
  if (!item.spriteQuad || !item.texture) return std::nullopt;
  const Renderer::TextureCoverage* coverage = item.texture->GetCoverage();
  if (!coverage) return std::nullopt;
  const std::optional<QuadOnScreen> quad =
      PlaceSpriteQuad(projectionView * item.worldMatrix, item.textureMatrix, *coverage, viewport);
  // A held cell samples its full-size image alone, whatever its size on the screen.
  const bool samplesLevels = item.texture->HasMipmaps() && item.innerSides == 0;
  if (!quad || !SamplesFullSizeOnly(*quad, samplesLevels)) return std::nullopt;
  return SpriteSight{coverage, *quad};
}

bool IsOpaqueSprite(const RenderItem& item, const SpriteSight& sight) {
  return sight.coverage->IsOpaque() && item.color.a == 1.0f;
}

bool MayWriteDepth(const Renderer::Effect* effect) {
  const Renderer::Pass* pass = FirstPassOf(effect);
  if (!pass) return true;
  const Renderer::DepthBufferState* depth = pass->GetDepthBufferState();
  return !depth || (depth->enabled && depth->writeEnabled);
}

// Items of one effect come in runs; the effect is asked once a run.
bool AnyMayWriteDepth(const std::vector<RenderItem>& items) {
  const Renderer::Effect* asked = nullptr;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Renderer::Effect* effect = items[i].effect.Get();
    if (i > 0 && effect == asked) continue;
    if (MayWriteDepth(effect)) return true;
    asked = effect;
  }
  return false;
}

bool DrawsFadedOut(const RenderItem& item) {
  return item.spriteQuad && item.color.a <= 0.0f && DropsZeroAlpha(item.effect.Get(), ZeroAlpha::OfColour);
}

bool DrawsNothing(const ScreenObject& object) {
  const Core::SmartPtr<Renderer::ITexture> texture = object.GetTexture();
  const Renderer::TextureCoverage* coverage = texture ? texture->GetCoverage() : nullptr;
  return coverage && coverage->IsClear() && DropsZeroAlpha(object.GetEffect().Get(), ZeroAlpha::OfTexel);
}

bool IsWholeQuad(const std::vector<Renderer::TextureCoverage::Rect>& rects) {
  return rects.size() == 1 && rects[0].u0 == 0.0f && rects[0].v0 == 0.0f && rects[0].u1 == 1.0f && rects[0].v1 == 1.0f;
}

// Past the image's edges a sample clamps to them. Bilinear filtering reads
// the two texels nearest a pixel's sample, so the pixel takes the frame's own
// colour, whatever lies under it, only when both are opaque; the slack keeps
// a sample that the rasteriser rounds differently on the safe side.
HiddenPixels HiddenAlong(float q0, float q1, float c0, float c1, std::int32_t texels, std::int32_t opaqueFromC0,
                         std::int32_t opaqueFromC1, std::int32_t pixels) {
  constexpr double Slack = 1.0 / 64.0;
  const auto opaque = [&](double texel) {
    const auto t = static_cast<std::int32_t>(std::clamp(std::floor(texel), 0.0, static_cast<double>(texels - 1)));
    return t < opaqueFromC0 || t >= texels - opaqueFromC1;
  };
  const auto hidden = [&](std::int32_t pixel) {
    const double along = (pixel + 0.5 - static_cast<double>(q0)) / (static_cast<double>(q1) - q0);
    const double texel = (c0 + along * (static_cast<double>(c1) - c0)) * texels - 0.5;
    return opaque(texel - Slack) && opaque(texel + Slack + 1.0);
  };
  HiddenPixels hiddenPixels;
  if (texels <= 0 || !(q1 != q0)) return hiddenPixels;
  while (hiddenPixels.low < pixels && hidden(hiddenPixels.low)) ++hiddenPixels.low;
  while (hiddenPixels.high < pixels - hiddenPixels.low && hidden(pixels - 1 - hiddenPixels.high)) ++hiddenPixels.high;
  return hiddenPixels;
}

Renderer::ScissorState Intersection(const Renderer::ScissorState& a, const Renderer::ScissorState& b) {
  Renderer::ScissorState both = a;
  both.x = std::max(a.x, b.x);
  both.y = std::max(a.y, b.y);
  both.width = std::max(std::min(a.x + a.width, b.x + b.width) - both.x, 0);
  both.height = std::max(std::min(a.y + a.height, b.y + b.height) - both.y, 0);
  return both;
}

std::optional<Renderer::ScissorState> FrameInterior(const RenderItem& item, const Math::Matrix4x4& projectionView,
                                                    const Renderer::ViewportSettings& viewport) {
  const Renderer::TextureCoverage* known = OpaqueSpriteCoverage(item);
  if (!known) return std::nullopt;
  const Renderer::TextureCoverage::OpaqueEdges& bands = known->GetOpaqueEdges();
  if (bands.fromS0 + bands.fromS1 + bands.fromT0 + bands.fromT1 == 0) return std::nullopt;
  const std::optional<SpriteSight> sight = SeeSprite(item, projectionView, viewport);
  if (!sight || !sight->quad.insideDepthRange || !CoversViewport(sight->quad, viewport)) return std::nullopt;
  const Renderer::TextureCoverage& coverage = *sight->coverage;
  const Renderer::TextureCoverage::OpaqueEdges& edges = coverage.GetOpaqueEdges();
  const QuadOnScreen& quad = sight->quad;
  const auto x = static_cast<float>(viewport.x);
  const auto y = static_cast<float>(viewport.y);
  const HiddenPixels across = HiddenAlong(quad.x0 - x, quad.x1 - x, quad.s0, quad.s1, coverage.GetWidth(),
                                          edges.fromS0, edges.fromS1, viewport.width);
  const HiddenPixels down = HiddenAlong(quad.y0 - y, quad.y1 - y, quad.t0, quad.t1, coverage.GetHeight(),
                                        edges.fromT0, edges.fromT1, viewport.height);
  if (across.low + across.high + down.low + down.high == 0) return std::nullopt;
  Renderer::ScissorState inside;
  inside.x = viewport.x + across.low;
  inside.y = viewport.y + down.low;
  inside.width = viewport.width - across.low - across.high;
  inside.height = viewport.height - down.low - down.high;
  return inside;
}

// The queue draws blended items by depth, ties in queuing order, so of two
// covers the later one at the same or a greater depth is drawn last.
std::optional<std::uint32_t> FindCover(const std::vector<RenderItem>& blendedItems, const SpriteView& view) {
  std::optional<std::uint32_t> cover;
  for (std::uint32_t i = 0; i < blendedItems.size(); ++i) {
    const RenderItem& item = blendedItems[i];
    if (cover && SortableDepth(WorldDepth(item)) < SortableDepth(WorldDepth(blendedItems[*cover]))) continue;
    if (item.screenSpace) continue;
    const Renderer::TextureCoverage* known = OpaqueSpriteCoverage(item);
    if (!known || !known->IsOpaque()) continue;
    const std::optional<SpriteSight> sight = SeeSprite(item, view.camera, view.viewport);
    if (sight && IsOpaqueSprite(item, *sight) && sight->quad.insideDepthRange &&
        CoversViewport(sight->quad, view.viewport)) {
      cover = i;
    }
  }
  return cover;
}

std::optional<Renderer::ScissorState> FindFrameInterior(const std::vector<RenderItem>& hudItems,
                                                        const Math::Matrix4x4& projectionView,
                                                        const Renderer::ViewportSettings& window) {
  if (hudItems.empty() || AnyMayWriteDepth(hudItems)) return std::nullopt;
  std::optional<Renderer::ScissorState> interior;
  for (const RenderItem& item : hudItems) {
    const std::optional<Renderer::ScissorState> inside = FrameInterior(item, projectionView, window);
    if (inside) interior = interior ? Intersection(*interior, *inside) : *inside;
  }
  return interior;
}

// The search runs from the last item drawn back.
BlendedFrame FindLastBlendedFrame(const std::vector<RenderItem>& items, const std::vector<std::uint32_t>& order,
                                  const SpriteView& view) {
  BlendedFrame frame;
  for (std::size_t k = order.size(); k > 0; --k) {
    const RenderItem& item = items[order[k - 1]];
    frame.interior = FrameInterior(item, view.Of(item), view.viewport);
    if (frame.interior) {
      frame.position = k - 1;
      break;
    }
  }
  return frame;
}

}  // namespace Engine
