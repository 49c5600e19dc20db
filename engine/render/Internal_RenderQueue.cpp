#include "Internal_RenderQueue.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

#include "Engine_LineScreenObject.h"
#include "Internal_QuadCoverage.h"
#include "Renderer_AlphaBlendingState.h"
#include "Renderer_AlphaTestingState.h"
#include "Renderer_ScissorState.h"
#include "Renderer_StockEffects.h"
#include "Renderer_ViewportSettings.h"

namespace Engine {
namespace {

RenderQueue* currentQueue = nullptr;
bool batching = true;
bool trimming = true;

constexpr double Pi = 3.141592653589793;
constexpr float HudNear = 1.0f;
constexpr float HudFar = 10000.0f;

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

// The head-up display's camera for a window of `width` x `height`: the plane
// z = 0 shows exactly `height` units from bottom to top, one unit a pixel,
// the origin at the window's centre, y up.
struct HudCamera {
  HudCamera(std::int32_t width, std::int32_t height) {
    const float aspect = height != 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    projection = Math::Matrix4x4::Perspective(RenderQueue::HudFieldOfView, aspect, HudNear, HudFar);
    view = Math::Matrix4x4::Translation(0.0f, 0.0f, -RenderQueue::HudCameraHeight(height));
  }
  Math::Matrix4x4 projection;
  Math::Matrix4x4 view;
};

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

}  // namespace

RenderQueue::RenderQueue()
    : lineEffect(Renderer::CreateLineEffect()),
      pointEffect(Renderer::CreatePointEffect()),
      spriteEffect(Renderer::CreateSpriteEffect()),
      backgroundEffect(Renderer::CreateBackgroundEffect()),
      particleEffect(Renderer::CreateParticleEffect()),
      quadMesh(CreateQuadMesh()),
      trimmedQuad(ENGINE_NEW Mesh()),
      joinedSprites{Core::SmartPtr<Mesh>(ENGINE_NEW Mesh())} {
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

float RenderQueue::HudCameraHeight(std::int32_t height) {
  const double halfAngle = HudFieldOfView * 0.5 * Pi / 180.0;
  return static_cast<float>(height / (2.0 * std::tan(halfAngle)));
}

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
  const SpriteView view(renderer->GetProjectionMatrix(), renderer->GetViewMatrix(), renderer->GetViewport());
  // Where an item may write depth, a later item may lose pixels to it, so no
  // item is known to hide another: no cover and no frame.
  const bool hides = trimming && !AnyMayWriteDepth(opaqueItems) && !AnyMayWriteDepth(blendedItems);
  std::optional<std::uint32_t> cover;
  if (hides) cover = FindCover(blendedItems, view);
  {
    const ConfinedDrawing underHud(*renderer, IsLastViewport() && hides ? FindHudFrameInterior() : std::nullopt);
    if (!cover) {
      DrawBackgrounds();
      OrderByState(opaqueItems);
      DrawItemList(opaqueItems);
    }
    OrderByDepth(blendedItems);
    if (cover) drawOrder.erase(drawOrder.begin(), std::find(drawOrder.begin(), drawOrder.end(), *cover));
    // The blended items drawn before the last frame among them need only its inside.
    const BlendedFrame frame = hides ? FindLastBlendedFrame(blendedItems, drawOrder, view) : BlendedFrame{};
    {
      const ConfinedDrawing underFrame(*renderer, frame.interior);
      DrawItems(blendedItems, 0, frame.position, view);
    }
    DrawItems(blendedItems, frame.position, drawOrder.size(), view);
  }
  if (IsLastViewport()) DrawHudItems();
}

// The head-up display is drawn over the whole window through its own camera.
std::optional<Renderer::ScissorState> RenderQueue::FindHudFrameInterior() const {
  const Renderer::DisplaySettings settings = renderer->GetDisplaySettings();
  Renderer::ViewportSettings window;
  window.width = settings.width;
  window.height = settings.height;
  const HudCamera camera(settings.width, settings.height);
  return FindFrameInterior(hudItems, camera.projection * camera.view, window);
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
  DrawItems(items, 0, drawOrder.size(),
            SpriteView(renderer->GetProjectionMatrix(), renderer->GetViewMatrix(), renderer->GetViewport()));
}

void RenderQueue::DrawItems(const std::vector<RenderItem>& items, std::size_t from, std::size_t to,
                            const SpriteView& view) {
  const Math::Matrix4x4 cameraView = renderer->GetViewMatrix();
  for (std::size_t position = from; position < to;) {
    const std::size_t count =
        batching && trimming ? JoinSprites(items, drawOrder, position, to, view, joinedSprites) : 1;
    const RenderItem& first = items[drawOrder[position]];
    if (count == 1) {
      DrawItem(first, view, cameraView);
    } else if (!joinedSprites.quads->GetIndices().empty()) {
      // Every joined sprite was seen whole on the screen, so each samples
      // only its texture's full-size image.
      DrawDecided(first, joinedSprites.quads.Get(), joinedSprites.opaque, first.texture->HasMipmaps(),
                  Math::Matrix4x4(), Math::Matrix4x4(), cameraView);
    }
    position += count;
  }
}

void RenderQueue::DrawItem(const RenderItem& item, const SpriteView& view, const Math::Matrix4x4& cameraView) {
  if (trimming && DrawsFadedOut(item)) return;
  // A sprite is drawn as the parts of its quad where its texture shows; one
  // that shows nothing is not drawn, and an opaque one is drawn without
  // blending or the alpha test, which would change none of its pixels.
  const std::optional<SpriteSight> sight = trimming ? SeeSprite(item, view) : std::nullopt;
  // A cell among others of its texture is drawn held inside itself, trimmed
  // or whole: whole, by the held quad made for its hold the first time.
  const CellHold hold{item.spriteQuad ? item.innerSides : std::uint8_t{0}, item.halfTexelU, item.halfTexelV};
  const std::vector<Renderer::TextureCoverage::Rect>* rects = nullptr;
  if (sight) {
    rects = &sight->coverage->VisibleRects(sight->quad.s0, sight->quad.t0, sight->quad.s1, sight->quad.t1);
    if (rects->empty()) return;
  }
  const Mesh* mesh = item.mesh.Get();
  if (rects && !IsWholeQuad(*rects)) {
    BuildRectMesh(*rects, *trimmedQuad, hold);
    mesh = trimmedQuad.Get();
  } else if (hold.sides != 0) {
    mesh = &heldQuads.Of(hold);
  }
  const bool opaque = sight && IsOpaqueSprite(item, *sight);
  // Where only the full-size image is sampled, the filter need not choose a
  // level; a held cell must not, as the smaller levels blend its neighbours in.
  const bool fullSizeOnly =
      (sight || item.fullSizeOnly || hold.sides != 0) && item.texture && item.texture->HasMipmaps();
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
      if (trimming && DrawsNothing(*screenObjects[drawOrder[position]])) {
        ++position;
        continue;
      }
      const std::size_t count = batching ? JoinScreenObjects(screenObjects, drawOrder, position, joinedGeometry) : 1;
      DrawScreenObjects(position, count);
      position += count;
    }
    renderer->SetTextureMatrix(0, Math::Matrix4x4());
  }
  screenObjects.clear();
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
    geometry.vertices = joinedGeometry.vertices.data();
    geometry.indices = joinedGeometry.indices.data();
    geometry.texCoords = joinedGeometry.texCoords.data();
    indexCount = static_cast<std::int32_t>(joinedGeometry.indices.size());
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
