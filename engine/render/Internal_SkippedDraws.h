#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "Engine_ScreenObject.h"
#include "Internal_QuadCoverage.h"
#include "Internal_RenderItem.h"
#include "Math_Matrix4x4.h"
#include "Renderer_Effect.h"
#include "Renderer_ScissorState.h"
#include "Renderer_TextureCoverage.h"
#include "Renderer_ViewportSettings.h"

// What the render queue need not draw: items hidden under a cover or under a
// frame's opaque edges, sprites and screen objects whose pass drops every
// fragment they make, and the parts of a sprite's quad its texture does not
// show. Each answer keeps the window's pixels exactly as drawing everything
// would leave them; the queue asks only while trimming is on.
namespace Engine {

// The projection times the view a sprite item is drawn under, for items in
// the camera's view and in screen space, and the viewport they land in.
struct SpriteView {
  Math::Matrix4x4 camera;
  Math::Matrix4x4 screen;
  Renderer::ViewportSettings viewport;

  SpriteView(const Math::Matrix4x4& projection, const Math::Matrix4x4& cameraView,
             const Renderer::ViewportSettings& viewport);
  const Math::Matrix4x4& Of(const RenderItem& item) const { return item.screenSpace ? screen : camera; }
};

// What the texture of a sprite item lets through where the quad lands.
struct SpriteSight {
  const Renderer::TextureCoverage* coverage = nullptr;
  QuadOnScreen quad;
};

// Empty where nothing is known: not a sprite, no coverage, a quad not
// parallel to the window, or one that samples the texture's mipmaps.
std::optional<SpriteSight> SeeSprite(const RenderItem& item, const Math::Matrix4x4& projectionView,
                                     const Renderer::ViewportSettings& viewport);
inline std::optional<SpriteSight> SeeSprite(const RenderItem& item, const SpriteView& view) {
  return SeeSprite(item, view.Of(item), view.viewport);
}

// A sprite that replaces every pixel under it: an opaque texture at full
// opacity blended as source alpha over one minus source alpha.
bool IsOpaqueSprite(const RenderItem& item, const SpriteSight& sight);

// Whether the effect's first pass may write depth, which could keep a later
// item off some of its pixels: unless the pass turns the test or the writes
// off, it draws with whatever depth state it finds.
bool MayWriteDepth(const Renderer::Effect* effect);
// Whether any of the items' effects may write depth.
bool AnyMayWriteDepth(const std::vector<RenderItem>& items);

// A sprite faded all the way out (a cover at opacity 0 kept visible for its
// next fade) has no fragment its pass keeps.
bool DrawsFadedOut(const RenderItem& item);
// A screen object whose texture has no texel with alpha, drawn by a pass
// that drops such texels, draws nothing.
bool DrawsNothing(const ScreenObject& object);

// Whether `rects` is the whole unit quad, which the sprite's own mesh draws.
bool IsWholeQuad(const std::vector<Renderer::TextureCoverage::Rect>& rects);

// Window pixels along one axis hidden under a frame's opaque bands: `low`
// from the axis's low end, `high` from its high end. The frame's quad spans
// the axis from window coordinate q0, at texture coordinate c0, to q1 at c1;
// the texture's `texels` along it are opaque `opaqueFromC0` from the c0 end
// and `opaqueFromC1` from the c1 end, and the axis has `pixels` pixels.
struct HiddenPixels {
  std::int32_t low = 0;
  std::int32_t high = 0;
};
HiddenPixels HiddenAlong(float q0, float q1, float c0, float c1, std::int32_t texels, std::int32_t opaqueFromC0,
                         std::int32_t opaqueFromC1, std::int32_t pixels);

// The box both scissor boxes hold; empty (zero width or height) where they
// do not meet. Whether it is enabled comes from `a`.
Renderer::ScissorState Intersection(const Renderer::ScissorState& a, const Renderer::ScissorState& b);

// The window box inside a sprite's opaque edges, when the sprite replaces
// every pixel under them: a sprite over the whole viewport at full opacity,
// flat in depth inside the depth range, opaque in bands along its edges (a
// frame). Empty otherwise, or when the bands hide no pixel.
std::optional<Renderer::ScissorState> FrameInterior(const RenderItem& item, const Math::Matrix4x4& projectionView,
                                                    const Renderer::ViewportSettings& viewport);

// The following finders assume that no item of the viewport may write depth
// (AnyMayWriteDepth): the viewport's depth is cleared before its items are
// drawn, so an item inside the depth range passes the depth test everywhere.

// The index of the blended item drawn last (by depth, ties in queuing order)
// of those that hide the whole viewport, which hides the background and
// everything drawn before it; screen-space items are not asked.
std::optional<std::uint32_t> FindCover(const std::vector<RenderItem>& blendedItems, const SpriteView& view);

// The window inside every head-up display frame (a sprite over the whole
// window at full opacity, opaque in bands along its edges), seen through the
// display's projection times view: what is drawn before the display needs
// only that box. Empty without a frame, or where a display item may write depth.
std::optional<Renderer::ScissorState> FindFrameInterior(const std::vector<RenderItem>& hudItems,
                                                        const Math::Matrix4x4& projectionView,
                                                        const Renderer::ViewportSettings& window);

// The last frame among `items` in drawing order (`order`, indices into
// `items`): the items drawn before `position` need only the box inside it.
// Without a frame, position 0 and no box.
struct BlendedFrame {
  std::size_t position = 0;
  std::optional<Renderer::ScissorState> interior;
};
BlendedFrame FindLastBlendedFrame(const std::vector<RenderItem>& items, const std::vector<std::uint32_t>& order,
                                  const SpriteView& view);

}  // namespace Engine
