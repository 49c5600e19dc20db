#include "Internal_RenderQueue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numeric>

#include "Engine_LineScreenObject.h"
#include "Internal_QuadCoverage.h"
#include "Renderer_AlphaBlendingState.h"
#include "Renderer_AlphaTestingState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_ScissorState.h"
#include "Renderer_StockEffects.h"
#include "Renderer_TexturingState.h"
#include "Renderer_ViewportSettings.h"

namespace Engine {
namespace {

RenderQueue* currentQueue = nullptr;
bool batching = true;
bool trimming = true;

constexpr double Pi = 3.141592653589793;
// Field of view of the head-up display's projection, in degrees.
constexpr float HudFieldOfView = 45.0f;
constexpr float HudNear = 1.0f;
constexpr float HudFar = 10000.0f;

// A NaN would break the sort's ordering; it sorts last instead.
float SortableDepth(float depth) { return std::isnan(depth) ? std::numeric_limits<float>::infinity() : depth; }

// World z of the item's translation: the world matrix applied to the origin.
float WorldDepth(const RenderItem& item) { return item.worldMatrix.m[14]; }

// A mesh item naming an index group its mesh lacks could only be drawn out of
// bounds; it is dropped like the other items no pass would draw.
bool HasGroup(const RenderItem& item) { return item.group >= 0 && item.group < item.mesh->GetIndexGroupCount(); }

bool IsTransparent(const RenderItem& item, bool effectTransparent) {
  return effectTransparent || item.mesh->GetIndexGroup(item.group).transparent != 0;
}

// The unit quad every sprite item draws: centred on the origin, side 1, two
// triangles with the third vertex repeated as the fourth.
Core::SmartPtr<Mesh> CreateQuadMesh() {
  Core::SmartPtr<Mesh> quad(ENGINE_NEW Mesh());
  constexpr float Corners[6][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f},
                                   {0.5f, 0.5f},   {-0.5f, 0.5f}, {-0.5f, -0.5f}};
  for (std::uint32_t i = 0; i < 6; ++i) {
    quad->AddVertex(Math::Vector3(Corners[i][0], Corners[i][1], 0.0f));
    quad->AddTexCoord(TexCoord{Corners[i][0] + 0.5f, Corners[i][1] + 0.5f});
    quad->AddIndex(i);
  }
  quad->AddIndexGroup(IndexGroup{0, 5, -1, 1});
  return quad;
}

// An effect's first technique and that technique's first pass, either empty
// when the effect has none.
struct FirstPass {
  explicit FirstPass(const Renderer::Effect* effect) {
    if (!effect || effect->GetTechniqueCount() == 0) return;
    technique = effect->GetTechnique(0);
    if (technique->GetPassCount() > 0) pass = technique->GetPass(0);
  }

  // Records the renderer's values of every state the technique touches, then applies the pass.
  void Begin() const {
    if (technique) technique->SaveStates();
    if (pass) pass->Apply();
  }
  void End() const {
    if (technique) technique->RestoreStates();
  }

  Core::SmartPtr<Renderer::Technique> technique;
  Core::SmartPtr<Renderer::Pass> pass;
};

// Spans a pass over the whole window, scissor test off, and puts back the
// renderer's scissor, viewport and both matrices when the pass ends: the two
// matrices in the order the pass asks for, then the viewport and the scissor.
class WholeWindowPass {
 public:
  enum class MatricesBack { ViewFirst, ProjectionFirst };

  WholeWindowPass(Renderer::IRenderer& renderer, MatricesBack order) : renderer(renderer), order(order) {
    const Renderer::DisplaySettings settings = renderer.GetDisplaySettings();
    width = settings.width;
    height = settings.height;
    renderer.GetScissorState(savedScissor);
    Renderer::ScissorState whole;
    whole.x = 0;
    whole.y = 0;
    whole.width = width;
    whole.height = height;
    whole.enabled = false;
    renderer.SetScissorState(whole);
    savedViewport = renderer.GetViewport();
    Renderer::ViewportSettings viewport;
    viewport.width = width;
    viewport.height = height;
    renderer.SetViewport(viewport);
    savedView = renderer.GetViewMatrix();
    savedProjection = renderer.GetProjectionMatrix();
  }
  ~WholeWindowPass() {
    if (order == MatricesBack::ViewFirst) {
      renderer.SetViewMatrix(savedView);
      renderer.SetProjectionMatrix(savedProjection);
    } else {
      renderer.SetProjectionMatrix(savedProjection);
      renderer.SetViewMatrix(savedView);
    }
    renderer.SetViewport(savedViewport);
    renderer.SetScissorState(savedScissor);
  }
  WholeWindowPass(const WholeWindowPass&) = delete;
  WholeWindowPass& operator=(const WholeWindowPass&) = delete;

  std::int32_t width = 0;
  std::int32_t height = 0;

 private:
  Renderer::IRenderer& renderer;
  MatricesBack order;
  Renderer::ScissorState savedScissor;
  Renderer::ViewportSettings savedViewport;
  Math::Matrix4x4 savedView;
  Math::Matrix4x4 savedProjection;
};

// Blending and the alpha test off until the technique puts its states back.
void DrawOpaque(Renderer::IRenderer& renderer) {
  Renderer::AlphaBlendingState blending;
  renderer.GetAlphaBlendingState(blending);
  blending.enabled = false;
  renderer.SetAlphaBlendingState(blending);
  Renderer::AlphaTestingState alphaTest;
  renderer.GetAlphaTestingState(alphaTest);
  alphaTest.enabled = false;
  renderer.SetAlphaTestingState(alphaTest);
}

bool IsWholeQuad(const std::vector<Renderer::TextureCoverage::Rect>& rects) {
  return rects.size() == 1 && rects[0].u0 == 0.0f && rects[0].v0 == 0.0f && rects[0].u1 == 1.0f && rects[0].v1 == 1.0f;
}

void ArraysOff(Renderer::IRenderer& renderer) {
  renderer.SetColorArray(nullptr);
  renderer.SetSecondaryColorArray(nullptr);
  renderer.SetNormalArray(nullptr);
  renderer.SetVertexArray(nullptr);
  renderer.SetIndexArray16(nullptr);
  renderer.SetTexCoordArray(0, nullptr);
}

// The shared part of the background and screen-object draws: a few indexed
// triangles (or lines) from 16-bit client arrays.
struct ScreenGeometry {
  const Math::Matrix4x4& worldMatrix;
  const Math::Matrix4x4& textureMatrix;
  const float* vertices;
  const std::uint16_t* indices;
  const float* texCoords;
  Math::Color color;
  std::int32_t primitiveType;
};

void BindScreenGeometry(Renderer::IRenderer& renderer, const ScreenGeometry& geometry) {
  renderer.SetWorldMatrix(geometry.worldMatrix);
  renderer.SetTextureMatrix(0, geometry.textureMatrix);
  renderer.SetColorArray(nullptr);
  renderer.SetSecondaryColorArray(nullptr);
  renderer.SetNormalArray(nullptr);
  renderer.SetVertexArray(geometry.vertices);
  renderer.SetIndexArray16(geometry.indices);
  renderer.SetTexCoordArray(0, geometry.texCoords);
  renderer.SetColor(geometry.color);
  renderer.SetPrimitiveType(geometry.primitiveType);
}

void DrawIndices(Renderer::IRenderer& renderer, std::int32_t count) {
  if (count != 0) renderer.DrawIndexedRange(0, count - 1);
}

bool SameBits(const float* a, const float* b, std::size_t count) { return std::memcmp(a, b, count * sizeof(float)) == 0; }

bool SameColor(const ScreenObject& a, const ScreenObject& b) {
  Math::Color x;
  Math::Color y;
  a.GetColor(x);
  b.GetColor(y);
  const float first[4] = {x.r, x.g, x.b, x.a};
  const float second[4] = {y.r, y.g, y.b, y.a};
  return SameBits(first, second, 4);
}

// Indexed triangles with all three arrays: what a joined draw copies.
bool IsJoinable(const ScreenObject& object) {
  return object.GetKind() != ScreenObject::KindLines && object.GetPrimitiveType() == Renderer::PrimitiveTriangles &&
         object.GetIndexCount() > 0 && object.GetVertices() && object.GetTexCoords() && object.GetIndices();
}

// Two objects drawn one after the other come out as one draw of both
// triangle lists would: every vertex goes through the same matrices bit for
// bit, with the same texture, colour and states, and the triangles are
// rasterised in the same order. Only then are they joined.
bool CanShareDraw(const ScreenObject& first, const ScreenObject& next) {
  return IsJoinable(next) && next.GetEffect() == first.GetEffect() && next.GetTexture() == first.GetTexture() &&
         SameBits(next.GetWorldMatrix().m, first.GetWorldMatrix().m, 16) &&
         SameBits(next.GetTextureMatrix().m, first.GetTextureMatrix().m, 16) && SameColor(first, next) &&
         first.PreparesEffectLike(next) && next.PreparesEffectLike(first);
}

// One past the largest index: the vertices a draw of the object reads.
std::uint32_t VerticesReached(const ScreenObject& object) {
  const std::uint16_t* indices = object.GetIndices();
  std::uint32_t reach = 0;
  for (std::int32_t k = 0; k < object.GetIndexCount(); ++k) reach = std::max<std::uint32_t>(reach, indices[k] + 1u);
  return reach;
}

// Texture environment modes that carry the texel's alpha into the fragment.
constexpr std::int32_t TexelReplacesAlpha = 0;
constexpr std::int32_t TexelModulatesAlpha = 2;

// Where a zero alpha comes from that the pass drops every fragment of: a
// texel's (its alpha replaced into the fragment or modulated) or the draw
// colour's (modulating the texel's); either way the alpha test must pass
// only a non-zero alpha.
enum class ZeroAlpha { OfTexel, OfColour };

bool DropsZeroAlpha(const FirstPass& states, ZeroAlpha source) {
  if (!states.pass) return false;
  bool alphaTest = false;
  bool reaches = false;
  for (std::int32_t i = 0; i < states.pass->GetStateCount(); ++i) {
    const Renderer::State* state = states.pass->GetState(i).Get();
    if (const auto* test = dynamic_cast<const Renderer::AlphaTestingState*>(state)) {
      alphaTest = test->enabled && test->compareFunction == Renderer::CompareNotEqual && test->reference == 0.0f;
    } else if (const auto* unit = dynamic_cast<const Renderer::TexturingState*>(state)) {
      const bool modulates = unit->environmentMode == TexelModulatesAlpha;
      reaches = unit->enabled &&
                (modulates || (source == ZeroAlpha::OfTexel && unit->environmentMode == TexelReplacesAlpha));
    }
  }
  return alphaTest && reaches;
}

bool DropsClearTexels(const FirstPass& states) { return DropsZeroAlpha(states, ZeroAlpha::OfTexel); }

// A screen object whose texture has no texel with alpha, drawn by a pass
// that drops such texels, draws nothing.
bool DrawsNothing(const ScreenObject& object) {
  if (!trimming) return false;
  const Core::SmartPtr<Renderer::ITexture> texture = object.GetTexture();
  const Renderer::TextureCoverage* coverage = texture ? texture->GetCoverage() : nullptr;
  return coverage && coverage->IsClear() && DropsClearTexels(FirstPass(object.GetEffect().Get()));
}

// 16-bit indices reach this many vertices.
constexpr std::uint32_t MaxJoinedVertices = 65536;

// What the texture of a sprite item lets through where the quad lands, or
// nothing known (no coverage, a quad not parallel to the window).
struct SpriteSight {
  const Renderer::TextureCoverage* coverage = nullptr;
  QuadOnScreen quad;
};

std::optional<SpriteSight> SeeSprite(const RenderItem& item, const Math::Matrix4x4& projectionView,
                                     const Renderer::ViewportSettings& viewport) {
  if (!trimming || !item.spriteQuad || !item.texture) return std::nullopt;
  const Renderer::TextureCoverage* coverage = item.texture->GetCoverage();
  if (!coverage) return std::nullopt;
  const std::optional<QuadOnScreen> quad =
      PlaceSpriteQuad(projectionView * item.worldMatrix, item.textureMatrix, *coverage, viewport);
  if (!quad || !SamplesFullSizeOnly(*quad, item.texture->HasMipmaps())) return std::nullopt;
  return SpriteSight{coverage, *quad};
}

std::optional<SpriteSight> SeeSprite(const RenderItem& item, const Renderer::IRenderer& renderer,
                                     const Math::Matrix4x4& view) {
  return SeeSprite(item, renderer.GetProjectionMatrix() * view, renderer.GetViewport());
}

// The head-up display's camera for a window of `width` x `height`: the plane
// z = 0 shows exactly `height` units from bottom to top, one unit a pixel,
// the origin at the window's centre, y up.
struct HudCamera {
  HudCamera(std::int32_t width, std::int32_t height) {
    const double halfAngle = HudFieldOfView * 0.5 * Pi / 180.0;
    const float distance = static_cast<float>(height / (2.0 * std::tan(halfAngle)));
    const float aspect = height != 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    projection = Math::Matrix4x4::Perspective(HudFieldOfView, aspect, HudNear, HudFar);
    view = Math::Matrix4x4::Translation(0.0f, 0.0f, -distance);
  }
  Math::Matrix4x4 projection;
  Math::Matrix4x4 view;
};

// Window pixels along one axis hidden under a frame's opaque bands: `low`
// from the axis's low end, `high` from its high end. The frame's quad spans
// the axis from window coordinate q0, at texture coordinate c0, to q1 at c1;
// past the image's edges a sample clamps to them. Bilinear filtering reads
// the two texels nearest a pixel's sample, so the pixel takes the frame's own
// colour, whatever lies under it, only when both are opaque; the slack keeps
// a sample that the rasteriser rounds differently on the safe side.
struct HiddenPixels {
  std::int32_t low = 0;
  std::int32_t high = 0;
};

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

// Keeps the draws made while it lives inside `interior` (intersected with a
// scissor already on), and puts the scissor back as it was when it ends.
class ConfinedDrawing {
 public:
  ConfinedDrawing(Renderer::IRenderer& renderer, const std::optional<Renderer::ScissorState>& interior)
      : renderer(renderer), confined(interior.has_value()) {
    if (!confined) return;
    renderer.GetScissorState(saved);
    Renderer::ScissorState scissor = saved.enabled ? Intersection(*interior, saved) : *interior;
    scissor.enabled = true;
    renderer.SetScissorState(scissor);
  }
  ~ConfinedDrawing() {
    if (confined) renderer.SetScissorState(saved);
  }
  ConfinedDrawing(const ConfinedDrawing&) = delete;
  ConfinedDrawing& operator=(const ConfinedDrawing&) = delete;

 private:
  Renderer::IRenderer& renderer;
  bool confined;
  Renderer::ScissorState saved;
};

// Whether an item's pass may write depth, which could keep a later item off
// some of its pixels: unless the pass turns the test or the writes off, it
// draws with whatever depth state it finds.
bool MayWriteDepth(const RenderItem& item) {
  const FirstPass states(item.effect.Get());
  if (!states.pass) return true;
  for (std::int32_t i = 0; i < states.pass->GetStateCount(); ++i) {
    const auto* depth = dynamic_cast<const Renderer::DepthBufferState*>(states.pass->GetState(i).Get());
    if (depth) return depth->enabled && depth->writeEnabled;
  }
  return true;
}

// A sprite that replaces every pixel under it: an opaque texture at full
// opacity blended as source alpha over one minus source alpha.
bool IsOpaqueSprite(const RenderItem& item, const SpriteSight& sight) {
  return sight.coverage->IsOpaque() && item.color.a == 1.0f;
}

// The window box inside a sprite's opaque edges, when the sprite replaces
// every pixel under them: a sprite over the whole viewport at full opacity,
// flat in depth inside the depth range, opaque in bands along its edges (a
// frame). Empty otherwise, or when the bands hide no pixel.
std::optional<Renderer::ScissorState> FrameInterior(const RenderItem& item, const Math::Matrix4x4& projectionView,
                                                    const Renderer::ViewportSettings& viewport) {
  const std::optional<SpriteSight> sight = SeeSprite(item, projectionView, viewport);
  if (!sight || item.color.a != 1.0f || !sight->quad.insideDepthRange || !CoversViewport(sight->quad, viewport)) {
    return std::nullopt;
  }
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

// The view an item is drawn under: the camera's, or none for screen space.
Math::Matrix4x4 ViewOf(const RenderItem& item, const Math::Matrix4x4& cameraView) {
  return item.screenSpace ? Math::Matrix4x4() : cameraView;
}

// A sprite faded all the way out (a cover at opacity 0 kept visible for
// its next fade) has no fragment its pass keeps.
bool DrawsFadedOut(const RenderItem& item) {
  return trimming && item.spriteQuad && item.color.a <= 0.0f &&
         DropsZeroAlpha(FirstPass(item.effect.Get()), ZeroAlpha::OfColour);
}

const std::vector<Renderer::TextureCoverage::Rect>& WholeQuad() {
  static const std::vector<Renderer::TextureCoverage::Rect> whole{{0.0f, 0.0f, 1.0f, 1.0f}};
  return whole;
}

// A matrix that scales each axis on its own and moves: a sprite neither
// turned nor sheared nor seen in perspective by its own matrix.
bool ScalesAndMoves(const Math::Matrix4x4& m) {
  for (const int i : {1, 2, 3, 4, 6, 7, 8, 9, 11}) {
    if (m.m[i] != 0.0f) return false;
  }
  return m.m[15] == 1.0f;
}

// A sprite whose draw another could share: a picture of a picture sheet,
// not faded out, placed and textured by a scale and an offset alone. A
// joined draw places its corners in the world itself, and its matrices then
// carry them to the window in fewer roundings than the sprite's own matrices
// would: a vertex may move by a unit in its last place, which moved one
// channel of one pixel by one step in one of the game's levels when any
// sprites of one texture were drawn together. Sheets are made for drawing
// their pictures together, so only they are.
bool IsJoinableSprite(const RenderItem& item) {
  return item.spriteQuad && !item.particle && item.texture && &item.texture->GetSheet() != item.texture.Get() &&
         item.group == 0 && !DrawsFadedOut(item) && ScalesAndMoves(item.worldMatrix) &&
         ScalesAndMoves(item.textureMatrix);
}

bool SameColourBits(const Math::Color& a, const Math::Color& b) {
  const float x[4] = {a.r, a.g, a.b, a.a};
  const float y[4] = {b.r, b.g, b.b, b.a};
  return SameBits(x, y, 4);
}

// Drawn after `first` in one draw, `next` binds the same texture through the
// same effect at the same colour: the triangles come out as their own draw
// would give them, in the same order.
bool CanShareSpriteDraw(const RenderItem& first, const RenderItem& next) {
  return IsJoinableSprite(next) && next.effect == first.effect && next.mesh == first.mesh &&
         &next.texture->GetSheet() == &first.texture->GetSheet() && next.screenSpace == first.screenSpace &&
         SameColourBits(next.color, first.color);
}

// `a` * `b` + `c` in float, where that is the exact value.
std::optional<float> ExactScaleAndOffset(float a, float b, float c) {
  const float result = a * b + c;
  if (static_cast<double>(result) != static_cast<double>(a) * static_cast<double>(b) + static_cast<double>(c)) {
    return std::nullopt;
  }
  return result;
}

// `a` * `b` + `c` in float, where the product is exact: then the sum is
// rounded once, as the texture matrix's own sum (whose other terms add
// zeros) is, fused or not.
std::optional<float> OnceRoundedScaleAndOffset(float a, float b, float c) {
  const float product = a * b;
  if (static_cast<double>(product) != static_cast<double>(a) * static_cast<double>(b)) return std::nullopt;
  return product + c;
}

// Appends the rectangles of `item`'s unit quad (as BuildRectMesh lays them
// out) with their corners carried into the world by its matrix and their
// texture coordinates by its texture matrix. Where a corner would not land
// exactly in float, or a texture coordinate would be rounded other than as
// the texture matrix rounds it, nothing is appended and the answer is false.
bool AddPlacedRects(const RenderItem& item, const std::vector<Renderer::TextureCoverage::Rect>& rects, Mesh& mesh) {
  const Math::Matrix4x4& w = item.worldMatrix;
  const Math::Matrix4x4& t = item.textureMatrix;
  constexpr float CornerSigns[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {1, 1}, {-1, 1}, {-1, -1}};
  const auto place = [&](bool append) {
    for (const Renderer::TextureCoverage::Rect& rect : rects) {
      for (const auto& signs : CornerSigns) {
        const float u = signs[0] < 0 ? rect.u0 : rect.u1;
        const float v = signs[1] < 0 ? rect.v0 : rect.v1;
        const std::optional<float> x = ExactScaleAndOffset(w.m[0], u - 0.5f, w.m[12]);
        const std::optional<float> y = ExactScaleAndOffset(w.m[5], v - 0.5f, w.m[13]);
        const std::optional<float> s = OnceRoundedScaleAndOffset(t.m[0], u, t.m[12]);
        const std::optional<float> r = OnceRoundedScaleAndOffset(t.m[5], v, t.m[13]);
        if (!x || !y || !s || !r) return false;
        if (!append) continue;
        mesh.AddIndex(static_cast<std::uint32_t>(mesh.GetVertices().size()));
        mesh.AddVertex(Math::Vector3(*x, *y, w.m[14]));
        mesh.AddTexCoord(TexCoord{*s, *r});
      }
    }
    return true;
  };
  return place(false) && place(true);
}

}  // namespace

RenderQueue::RenderQueue()
    : lineEffect(Renderer::CreateLineEffect()),
      pointEffect(Renderer::CreatePointEffect()),
      spriteEffect(Renderer::CreateSpriteEffect()),
      backgroundEffect(Renderer::CreateBackgroundEffect()),
      particleEffect(Renderer::CreateParticleEffect()),
      quadMesh(CreateQuadMesh()),
      trimmedQuad(ENGINE_NEW Mesh()),
      joinedQuads(ENGINE_NEW Mesh()) {
  currentQueue = this;
}

RenderQueue::~RenderQueue() {
  if (currentQueue == this) currentQueue = nullptr;
}

RenderQueue* RenderQueue::GetInstance() { return currentQueue; }

void RenderQueue::SetBatching(bool on) { batching = on; }

bool RenderQueue::IsBatching() { return batching; }

void RenderQueue::SetTrimming(bool on) { trimming = on; }

bool RenderQueue::IsTrimming() { return trimming; }

void RenderQueue::AddItem(RenderItem& item) {
  if (item.spriteQuad) {
    item.effect = spriteEffect;
    item.mesh = quadMesh;
    if (!HasGroup(item)) return;
    if (!item.hud) {
      blendedItems.push_back(item);
    } else if (IsLastViewport()) {
      hudItems.push_back(item);
    }
    return;
  }
  if (item.mesh && !HasGroup(item)) return;
  if (item.hud) {
    if (!IsLastViewport()) return;
    if (item.particle) item.effect = particleEffect.Get();
    hudItems.push_back(item);
    return;
  }
  const bool effectTransparent = item.effect && item.effect->transparent;
  if (item.mesh) {
    if (item.particle) item.effect = particleEffect.Get();
    (IsTransparent(item, effectTransparent) ? blendedItems : opaqueItems).push_back(item);
    return;
  }
  if (item.primitiveType == Renderer::PrimitivePoints || item.primitiveType == Renderer::PrimitiveLines) {
    blendedItems.push_back(item);
  }
}

void RenderQueue::AddBackground(TextRenderContext& context) {
  if (!context.texture) return;
  context.effect = backgroundEffect;
  backgrounds.push_back(context);
}

void RenderQueue::AddScreenObject(const Core::SmartPtr<ScreenObject>& object) {
  if (object && object->HasEffect()) screenObjects.push_back(object);
}

// An opaque sprite over the whole viewport hides the background and every
// item drawn before it; they are not drawn.
void RenderQueue::Flush() {
  if (!renderer) return;
  // Where an item may write depth, a later item may lose pixels to it, so no
  // item is known to hide another: no cover and no frame.
  const bool depthWritten = std::any_of(opaqueItems.begin(), opaqueItems.end(), MayWriteDepth) ||
                            std::any_of(blendedItems.begin(), blendedItems.end(), MayWriteDepth);
  const std::optional<std::uint32_t> cover = FindCover(depthWritten);
  {
    const ConfinedDrawing underHud(*renderer, IsLastViewport() && !depthWritten ? FindFrameInterior() : std::nullopt);
    if (!cover) {
      DrawBackgrounds();
      OrderByState(opaqueItems);
      DrawItemList(opaqueItems);
    }
    OrderByDepth(blendedItems);
    if (cover) drawOrder.erase(drawOrder.begin(), std::find(drawOrder.begin(), drawOrder.end(), *cover));
    // The blended items drawn before the last frame among them need only its inside.
    const Math::Matrix4x4 cameraView = renderer->GetViewMatrix();
    const BlendedFrame frame = depthWritten ? BlendedFrame{} : FindLastBlendedFrame(cameraView);
    {
      const ConfinedDrawing underFrame(*renderer, frame.interior);
      DrawItems(blendedItems, 0, frame.position, cameraView);
    }
    DrawItems(blendedItems, frame.position, drawOrder.size(), cameraView);
  }
  if (IsLastViewport()) DrawHudItems();
}

// The search runs from the last item drawn back; without a frame the whole
// list is drawn unconfined from position 0.
RenderQueue::BlendedFrame RenderQueue::FindLastBlendedFrame(const Math::Matrix4x4& cameraView) const {
  BlendedFrame frame;
  const Math::Matrix4x4 projection = renderer->GetProjectionMatrix();
  const Renderer::ViewportSettings viewport = renderer->GetViewport();
  for (std::size_t k = drawOrder.size(); k > 0; --k) {
    const RenderItem& item = blendedItems[drawOrder[k - 1]];
    frame.interior = FrameInterior(item, projection * (item.screenSpace ? Math::Matrix4x4() : cameraView), viewport);
    if (frame.interior) {
      frame.position = k - 1;
      break;
    }
  }
  return frame;
}

// A head-up display sprite over the whole window at full opacity, opaque in
// bands along its edges (a frame), replaces every pixel under those bands
// after the viewport's items are drawn: those items need only the window
// inside every such frame. As for a cover, nothing may write depth, so the
// frame passes the depth test wherever it lies inside the depth range.
std::optional<Renderer::ScissorState> RenderQueue::FindFrameInterior() const {
  if (hudItems.empty() || std::any_of(hudItems.begin(), hudItems.end(), MayWriteDepth)) {
    return std::nullopt;
  }
  const Renderer::DisplaySettings settings = renderer->GetDisplaySettings();
  Renderer::ViewportSettings window;
  window.width = settings.width;
  window.height = settings.height;
  const HudCamera camera(settings.width, settings.height);
  const Math::Matrix4x4 projectionView = camera.projection * camera.view;
  std::optional<Renderer::ScissorState> interior;
  for (const RenderItem& item : hudItems) {
    const std::optional<Renderer::ScissorState> inside = FrameInterior(item, projectionView, window);
    if (inside) interior = interior ? Intersection(*interior, *inside) : *inside;
  }
  return interior;
}

// The blended item drawn last of those that hide the whole viewport; blended
// items are drawn by depth, ties in queuing order. The viewport's depth was
// cleared before the flush, so where no item writes depth a cover inside the
// depth range passes the depth test on every pixel.
std::optional<std::uint32_t> RenderQueue::FindCover(bool depthWritten) const {
  if (depthWritten) return std::nullopt;
  const Math::Matrix4x4 view = renderer->GetViewMatrix();
  const Renderer::ViewportSettings viewport = renderer->GetViewport();
  std::optional<std::uint32_t> cover;
  for (std::uint32_t i = 0; i < blendedItems.size(); ++i) {
    const RenderItem& item = blendedItems[i];
    if (cover && SortableDepth(WorldDepth(item)) < SortableDepth(WorldDepth(blendedItems[*cover]))) continue;
    if (item.screenSpace) continue;
    const std::optional<SpriteSight> sight = SeeSprite(item, *renderer, view);
    if (sight && IsOpaqueSprite(item, *sight) && sight->quad.insideDepthRange && CoversViewport(sight->quad, viewport)) {
      cover = i;
    }
  }
  return cover;
}

void RenderQueue::Clear() {
  opaqueItems.clear();
  blendedItems.clear();
  backgrounds.clear();
  if (IsLastViewport()) hudItems.clear();
}

void RenderQueue::OrderByState(const std::vector<RenderItem>& items) {
  drawOrder.resize(items.size());
  std::iota(drawOrder.begin(), drawOrder.end(), 0u);
  std::less<const void*> before;  // a total order even between unrelated objects
  std::sort(drawOrder.begin(), drawOrder.end(), [&](std::uint32_t a, std::uint32_t b) {
    const RenderItem& x = items[a];
    const RenderItem& y = items[b];
    if (x.effect.Get() != y.effect.Get()) return before(x.effect.Get(), y.effect.Get());
    if (x.mesh.Get() != y.mesh.Get()) return before(x.mesh.Get(), y.mesh.Get());
    if (x.group != y.group) return x.group < y.group;
    return a < b;
  });
}

void RenderQueue::OrderByDepth(std::vector<RenderItem>& items) {
  for (RenderItem& item : items) item.depth = WorldDepth(item);
  drawOrder.resize(items.size());
  std::iota(drawOrder.begin(), drawOrder.end(), 0u);
  std::sort(drawOrder.begin(), drawOrder.end(), [&](std::uint32_t a, std::uint32_t b) {
    const float x = SortableDepth(items[a].depth);
    const float y = SortableDepth(items[b].depth);
    return x < y || (x == y && a < b);
  });
}

void RenderQueue::OrderScreenObjectsByDepth() {
  drawOrder.resize(screenObjects.size());
  std::iota(drawOrder.begin(), drawOrder.end(), 0u);
  std::sort(drawOrder.begin(), drawOrder.end(), [&](std::uint32_t a, std::uint32_t b) {
    const float x = SortableDepth(screenObjects[a]->GetDepth());
    const float y = SortableDepth(screenObjects[b]->GetDepth());
    return x < y || (x == y && a < b);
  });
}

void RenderQueue::DrawItemList(const std::vector<RenderItem>& items) {
  DrawItems(items, 0, drawOrder.size(), renderer->GetViewMatrix());
}

void RenderQueue::DrawItems(const std::vector<RenderItem>& items, std::size_t from, std::size_t to,
                            const Math::Matrix4x4& cameraView) {
  for (std::size_t position = from; position < to;) {
    const std::size_t count = JoinSprites(items, position, to, cameraView);
    const RenderItem& first = items[drawOrder[position]];
    if (count == 1) {
      DrawItem(first, cameraView);
    } else if (!joinedQuads->GetIndices().empty()) {
      // Every joined sprite was seen whole on the screen, so each samples
      // only its texture's full-size image.
      DrawDecided(first, joinedQuads.Get(), joinedOpaque, first.texture->HasMipmaps(), Math::Matrix4x4(),
                  Math::Matrix4x4(), cameraView);
    }
    position += count;
  }
}

std::size_t RenderQueue::JoinSprites(const std::vector<RenderItem>& items, std::size_t position, std::size_t end,
                                     const Math::Matrix4x4& cameraView) {
  if (!batching || !trimming || position + 1 >= end) return 1;
  const RenderItem& first = items[drawOrder[position]];
  // Seeing a sprite is the costly part: a lone sheet picture is seen once, by DrawItem.
  if (!IsJoinableSprite(first) || !CanShareSpriteDraw(first, items[drawOrder[position + 1]])) return 1;
  const std::optional<SpriteSight> firstSight = SeeSprite(first, *renderer, ViewOf(first, cameraView));
  if (!firstSight) return 1;
  joinedOpaque = IsOpaqueSprite(first, *firstSight);
  joinedQuads->Clear();
  std::size_t count = 0;
  for (; position + count < end; ++count) {
    const RenderItem& item = items[drawOrder[position + count]];
    if (count > 0 && !CanShareSpriteDraw(first, item)) break;
    const std::optional<SpriteSight> sight =
        count == 0 ? firstSight : SeeSprite(item, *renderer, ViewOf(item, cameraView));
    if (!sight || IsOpaqueSprite(item, *sight) != joinedOpaque) break;
    const std::vector<Renderer::TextureCoverage::Rect>& rects =
        sight->coverage->VisibleRects(sight->quad.s0, sight->quad.t0, sight->quad.s1, sight->quad.t1);
    // Rectangles cut inside a picture seldom land exactly; the whole quad
    // changes no more pixels than they do.
    if (!AddPlacedRects(item, rects, *joinedQuads) && !AddPlacedRects(item, WholeQuad(), *joinedQuads)) break;
  }
  if (count <= 1) return 1;
  joinedQuads->AddIndexGroup(IndexGroup{0, static_cast<std::int32_t>(joinedQuads->GetIndices().size()) - 1, -1, 1});
  return count;
}

void RenderQueue::DrawItem(const RenderItem& item, const Math::Matrix4x4& cameraView) {
  if (DrawsFadedOut(item)) return;
  // A sprite is drawn as the parts of its quad where its texture shows; one
  // that shows nothing is not drawn, and an opaque one is drawn without
  // blending or the alpha test, which would change none of its pixels.
  const std::optional<SpriteSight> sight = SeeSprite(item, *renderer, ViewOf(item, cameraView));
  const Mesh* mesh = item.mesh.Get();
  if (sight) {
    const std::vector<Renderer::TextureCoverage::Rect>& rects =
        sight->coverage->VisibleRects(sight->quad.s0, sight->quad.t0, sight->quad.s1, sight->quad.t1);
    if (rects.empty()) return;
    if (!IsWholeQuad(rects)) {
      BuildRectMesh(rects, *trimmedQuad);
      mesh = trimmedQuad.Get();
    }
  }
  const bool opaque = sight && IsOpaqueSprite(item, *sight);
  // Where only the full-size image is sampled, the filter need not choose a level.
  const bool fullSizeOnly = (sight || item.fullSizeOnly) && item.texture && item.texture->HasMipmaps();
  DrawDecided(item, mesh, opaque, fullSizeOnly, item.worldMatrix, item.textureMatrix, cameraView);
}

void RenderQueue::DrawDecided(const RenderItem& item, const Mesh* mesh, bool opaque, bool fullSizeOnly,
                              const Math::Matrix4x4& worldMatrix, const Math::Matrix4x4& textureMatrix,
                              const Math::Matrix4x4& cameraView) {
  if (item.screenSpace) renderer->SetViewMatrix(Math::Matrix4x4());
  if ((item.spriteQuad || item.particle) && item.effect) item.effect->SetTexture(1, item.texture);

  Renderer::Effect* effect = item.effect.Get();
  if (item.primitiveType == Renderer::PrimitiveLines) effect = lineEffect.Get();
  if (item.primitiveType == Renderer::PrimitivePoints) effect = pointEffect.Get();
  const FirstPass states(effect);
  renderer->SetPrimitiveType(item.primitiveType);
  renderer->SetTexture(0, effect ? effect->GetTexture(1) : nullptr);
  if (item.particle && effect == particleEffect.Get()) {
    particleEffect->sourceBlend = item.sourceBlend;
    particleEffect->destinationBlend = item.destinationBlend;
    particleEffect->UpdateStates();
  }
  if (fullSizeOnly) renderer->SetFullSizeSampling(true);
  states.Begin();
  if (opaque) DrawOpaque(*renderer);

  if (mesh) {
    mesh->BindArrays(renderer, item.group);
    renderer->SetColor(item.color);
    renderer->SetWorldMatrix(worldMatrix);
    renderer->SetTextureMatrix(0, textureMatrix);
    mesh->DrawGroup(renderer, item.group);
    mesh->UnbindArrays(renderer, item.group);
  } else {
    renderer->SetWorldMatrix(worldMatrix);
    renderer->SetVertexArray(item.vertexArray);
    renderer->SetColor(item.color);
    renderer->DrawPrimitives(item.primitiveCount);
    renderer->SetVertexArray(nullptr);
    renderer->SetColorArray(nullptr);
  }

  if (fullSizeOnly) renderer->SetFullSizeSampling(false);
  states.End();
  renderer->SetTexture(0, nullptr);
  // The queue's own effects carry an item's texture for its draw only. Kept,
  // the last picture drawn would outlive everything that shows it: across a
  // level change, until the next level's first draw with that effect, on top
  // of the next level's pictures as they go up.
  if ((item.spriteQuad || item.particle) && item.effect) item.effect->SetTexture(1, nullptr);
  if (item.screenSpace) renderer->SetViewMatrix(cameraView);
}

void RenderQueue::DrawBackgrounds() {
  if (backgrounds.empty()) return;
  const Renderer::ViewportSettings viewport = renderer->GetViewport();
  const Math::Matrix4x4 savedView = renderer->GetViewMatrix();
  const Math::Matrix4x4 savedProjection = renderer->GetProjectionMatrix();
  renderer->SetViewMatrix(Math::Matrix4x4());
  renderer->SetProjectionMatrix(Math::Matrix4x4::Orthographic(
      static_cast<float>(viewport.x), static_cast<float>(viewport.x + viewport.width),
      static_cast<float>(viewport.y), static_cast<float>(viewport.y + viewport.height)));

  // Neighbours sharing texture, technique or pass skip the change between them.
  const std::size_t count = backgrounds.size();
  for (std::size_t i = 0; i < count; ++i) {
    const TextRenderContext& context = backgrounds[i];
    const TextRenderContext* previous = i > 0 ? &backgrounds[i - 1] : nullptr;
    const TextRenderContext* next = i + 1 < count ? &backgrounds[i + 1] : nullptr;
    const FirstPass states(context.effect.Get());
    const FirstPass previousStates(previous ? previous->effect.Get() : nullptr);
    const FirstPass nextStates(next ? next->effect.Get() : nullptr);
    Renderer::ITexture* texture = context.texture.Get();

    if (texture && (!previous || previous->texture.Get() != texture)) renderer->SetTexture(0, context.texture);
    if (states.technique && states.technique.Get() != previousStates.technique.Get()) {
      states.technique->SaveStates();
    }
    if (states.pass && states.pass.Get() != previousStates.pass.Get()) states.pass->Apply();

    BindScreenGeometry(*renderer, ScreenGeometry{context.worldMatrix, context.textureMatrix, context.GetVertices(),
                                                 context.GetIndices(), context.GetTexCoords(), context.color,
                                                 Renderer::PrimitiveTriangles});
    DrawIndices(*renderer, context.GetIndexCount());
    ArraysOff(*renderer);

    if (states.technique && states.technique.Get() != nextStates.technique.Get()) {
      states.technique->RestoreStates();
    }
    if (texture && (!next || next->texture.Get() != texture)) renderer->SetTexture(0, nullptr);
  }

  renderer->SetTextureMatrix(0, Math::Matrix4x4());
  renderer->SetProjectionMatrix(savedProjection);
  renderer->SetViewMatrix(savedView);
}

void RenderQueue::DrawHudItems() {
  const WholeWindowPass window(*renderer, WholeWindowPass::MatricesBack::ViewFirst);
  OrderByDepth(hudItems);
  const HudCamera camera(window.width, window.height);
  renderer->SetProjectionMatrix(camera.projection);
  renderer->SetViewMatrix(camera.view);
  DrawItemList(hudItems);
}

void RenderQueue::DrawScreenObjects() {
  if (!renderer) return;
  OrderScreenObjectsByDepth();
  {
    const WholeWindowPass window(*renderer, WholeWindowPass::MatricesBack::ProjectionFirst);
    renderer->SetViewMatrix(Math::Matrix4x4());
    renderer->SetProjectionMatrix(Math::Matrix4x4::Orthographic(0.0f, static_cast<float>(window.width), 0.0f,
                                                                static_cast<float>(window.height)));
    for (std::size_t position = 0; position < drawOrder.size();) {
      if (DrawsNothing(*screenObjects[drawOrder[position]])) {
        ++position;
        continue;
      }
      const std::size_t count = JoinScreenObjects(position);
      DrawScreenObjects(position, count);
      position += count;
    }
    renderer->SetTextureMatrix(0, Math::Matrix4x4());
  }
  screenObjects.clear();
}

std::size_t RenderQueue::JoinScreenObjects(std::size_t position) {
  const ScreenObject& first = *screenObjects[drawOrder[position]];
  if (!batching || !IsJoinable(first)) return 1;
  std::uint32_t vertices = VerticesReached(first);
  std::size_t count = 1;
  while (position + count < drawOrder.size()) {
    const ScreenObject& next = *screenObjects[drawOrder[position + count]];
    if (!CanShareDraw(first, next)) break;
    const std::uint32_t reached = VerticesReached(next);
    if (vertices + reached > MaxJoinedVertices) break;
    vertices += reached;
    ++count;
  }
  if (count == 1) return 1;

  joinedVertices.clear();
  joinedTexCoords.clear();
  joinedIndices.clear();
  for (std::size_t k = 0; k < count; ++k) {
    const ScreenObject& object = *screenObjects[drawOrder[position + k]];
    const auto base = static_cast<std::uint32_t>(joinedVertices.size() / 3);
    const std::uint32_t reached = VerticesReached(object);
    joinedVertices.insert(joinedVertices.end(), object.GetVertices(), object.GetVertices() + 3 * reached);
    joinedTexCoords.insert(joinedTexCoords.end(), object.GetTexCoords(), object.GetTexCoords() + 2 * reached);
    const std::uint16_t* indices = object.GetIndices();
    for (std::int32_t i = 0; i < object.GetIndexCount(); ++i) {
      joinedIndices.push_back(static_cast<std::uint16_t>(base + indices[i]));
    }
  }
  return count;
}

// A run of one is drawn from the object's own arrays; a longer run from the
// joined arrays, each object's effect prepared in drawing order first.
void RenderQueue::DrawScreenObjects(std::size_t position, std::size_t count) {
  ScreenObject& object = *screenObjects[drawOrder[position]];
  const Core::SmartPtr<Renderer::Effect> effect = object.GetEffect();
  const FirstPass states(effect.Get());
  const Core::SmartPtr<Renderer::ITexture> texture = object.GetTexture();
  for (std::size_t k = 0; k < count; ++k) screenObjects[drawOrder[position + k]]->PrepareEffect();
  if (texture) renderer->SetTexture(0, texture);
  states.Begin();

  Math::Color color;
  object.GetColor(color);
  ScreenGeometry geometry{object.GetWorldMatrix(), object.GetTextureMatrix(), object.GetVertices(),
                          object.GetIndices(),     object.GetTexCoords(),     color,
                          object.GetPrimitiveType()};
  std::int32_t indexCount = object.GetIndexCount();
  if (count > 1) {
    geometry.vertices = joinedVertices.data();
    geometry.indices = joinedIndices.data();
    geometry.texCoords = joinedTexCoords.data();
    indexCount = static_cast<std::int32_t>(joinedIndices.size());
  }
  BindScreenGeometry(*renderer, geometry);
  const auto* lines = object.GetKind() == ScreenObject::KindLines ? dynamic_cast<LineScreenObject*>(&object) : nullptr;
  const bool stippled = lines && lines->stipple;
  if (stippled) {
    renderer->SetLineStipplePattern(lines->stipplePattern);
    renderer->SetLineStippleFactor(lines->stippleFactor);
    renderer->SetLineStippleEnabled(true);
  }
  DrawIndices(*renderer, indexCount);
  if (stippled) renderer->SetLineStippleEnabled(false);
  ArraysOff(*renderer);

  states.End();
  if (texture) renderer->SetTexture(0, nullptr);
}

}  // namespace Engine
