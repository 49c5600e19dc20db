#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "Core_Object.h"
#include "Engine_Mesh.h"
#include "Engine_ScreenObject.h"
#include "Engine_TextRenderContext.h"
#include "Internal_JoinedDraws.h"
#include "Internal_QuadCoverage.h"
#include "Internal_RenderItem.h"
#include "Internal_SkippedDraws.h"
#include "Renderer_Effect.h"
#include "Renderer_IRenderer.h"
#include "Renderer_ParticleEffect.h"
#include "Renderer_ScissorState.h"

namespace Engine {

// Where every draw of a pass goes. Nodes queue render items while a viewport
// is rendered; Flush draws them in a fixed order (background, opaque items in
// state order, blended items back to front, and on the last viewport the
// head-up display over the whole window), each inside its effect's saved and
// restored states. Screen objects queued by the GUI are drawn last in the pass
// by DrawScreenObjects. Every list keeps its storage from pass to pass, so a
// steady pass allocates nothing. What need not be drawn is decided by
// Internal_SkippedDraws.h, what is drawn together by Internal_JoinedDraws.h;
// the queue adds, orders and draws.
class RenderQueue {
 public:
  // The newest queue becomes the one GetInstance answers.
  RenderQueue();
  // Forgets the instance when it is this queue.
  ~RenderQueue();
  RenderQueue(const RenderQueue&) = delete;
  RenderQueue& operator=(const RenderQueue&) = delete;

  static RenderQueue* GetInstance();

  // On (the default), screen objects next to each other in drawing order
  // that would be drawn with the same effect, texture, matrices and colour
  // share one draw, and so do neighbouring sprites showing pictures of one
  // picture sheet with one effect, colour and blending, where trimming is
  // on; off, each is drawn alone, as a picture to compare against.
  static void SetBatching(bool on);
  static bool IsBatching();
  // On (the default), a sprite is drawn as the parts of its quad its texture
  // shows (and not at all where it shows nothing), an opaque one without
  // blending, and what an opaque sprite over the whole viewport hides is not
  // drawn; a particle as the part of its quad that can move a channel; a
  // screen object whose texture shows nothing is left out; and a draw that
  // samples only its texture's full-size image skips the mipmaps. Off,
  // everything queued is drawn whole, as a picture to compare against.
  static void SetTrimming(bool on);
  static bool IsTrimming();

  // The head-up display's projection: a perspective of this field of view,
  // in degrees, from a camera that stands HudCameraHeight(height) units over
  // the plane z = 0, so that the plane shows `height` units from the
  // window's bottom to its top, one unit a pixel.
  static constexpr float HudFieldOfView = 45.0f;
  static float HudCameraHeight(std::int32_t height);

  // Not counted: the application owns the renderer and outlives the queue.
  void SetRenderer(Renderer::IRenderer* renderer) { this->renderer = renderer; }
  Renderer::IRenderer* GetRenderer() const { return renderer; }
  // The camera of the view being rendered.
  void SetCamera(const Core::SmartPtr<Core::Object>& camera) { this->camera = camera; }
  const Core::SmartPtr<Core::Object>& GetCamera() const { return camera; }

  // Head-up-display items are accepted, drawn and emptied only while the
  // current viewport is the last of the pass; the scene graph keeps both
  // values here as it renders its viewports in order.
  void SetViewportCount(std::int32_t count) { viewportCount = count; }
  std::int32_t GetViewportCount() const { return viewportCount; }
  void SetCurrentViewport(std::int32_t index) { currentViewport = index; }
  std::int32_t GetCurrentViewport() const { return currentViewport; }
  bool IsLastViewport() const { return currentViewport == viewportCount - 1; }

  // Routes a copy of the item to one of the item lists, or drops it. Sprite,
  // particle and HUD items get their effect (and sprites the quad) set in the
  // caller's item first.
  void AddItem(RenderItem& item);
  // A context without a texture is ignored; the queue's background effect is
  // set in the caller's context before the copy.
  void AddBackground(TextRenderContext& context);
  // Ignores objects that have no effect. Callers check visibility.
  void AddScreenObject(const Core::SmartPtr<ScreenObject>& object);

  // Draws everything queued for the current viewport.
  void Flush();
  // Empties the lists of the current viewport (the HUD list on the last one only).
  void Clear();
  // Draws the screen objects by ascending depth over the whole window, then
  // empties their list. The renderer's matrices, viewport and scissor are as
  // they were before.
  void DrawScreenObjects();
  void ClearScreenObjects() { screenObjects.clear(); }

  const std::vector<RenderItem>& GetOpaqueItems() const { return opaqueItems; }
  const std::vector<RenderItem>& GetBlendedItems() const { return blendedItems; }
  const std::vector<RenderItem>& GetHudItems() const { return hudItems; }
  const std::vector<TextRenderContext>& GetBackgrounds() const { return backgrounds; }
  const std::vector<Core::SmartPtr<ScreenObject>>& GetScreenObjects() const { return screenObjects; }
  const Core::SmartPtr<Mesh>& GetQuadMesh() const { return quadMesh; }
  const Core::SmartPtr<Renderer::Effect>& GetSpriteEffect() const { return spriteEffect; }
  const Core::SmartPtr<Renderer::Effect>& GetBackgroundEffect() const { return backgroundEffect; }
  const Core::SmartPtr<Renderer::ParticleEffect>& GetParticleEffect() const { return particleEffect; }

 private:
  void DrawBackgrounds();
  void DrawHudItems();
  // The window inside every head-up display frame, where the items of a
  // viewport need be drawn (FindFrameInterior).
  std::optional<Renderer::ScissorState> FindHudFrameInterior() const;
  // Fill drawOrder with the order in which a list is drawn. Ties keep the
  // order of queuing, which the GUI relies on for items of equal depth.
  void OrderByState(const std::vector<RenderItem>& items);
  // Gives every item the world z of its translation first.
  void OrderByDepth(std::vector<RenderItem>& items);
  void OrderScreenObjectsByDepth();
  // Draws `items` in drawOrder.
  void DrawItemList(const std::vector<RenderItem>& items);
  // Draws items[drawOrder[from]] to items[drawOrder[to - 1]], neighbours
  // that JoinSprites finds alike as one draw.
  void DrawItems(const std::vector<RenderItem>& items, std::size_t from, std::size_t to, const SpriteView& view);
  // Draws the item alone, as much of it as shows.
  void DrawItem(const RenderItem& item, const SpriteView& view, const Math::Matrix4x4& cameraView);
  // Draws `item` as decided: `mesh` in place of its own (null for a
  // raw-array item), blending off where `opaque`, at the given matrices.
  void DrawDecided(const RenderItem& item, const Mesh* mesh, bool opaque, bool fullSizeOnly,
                   const Math::Matrix4x4& worldMatrix, const Math::Matrix4x4& textureMatrix,
                   const Math::Matrix4x4& cameraView);
  void DrawScreenObjects(std::size_t position, std::size_t count);

  Renderer::IRenderer* renderer = nullptr;
  Core::SmartPtr<Core::Object> camera;
  std::int32_t viewportCount = 0;
  std::int32_t currentViewport = 0;
  std::vector<RenderItem> opaqueItems;
  std::vector<RenderItem> hudItems;
  std::vector<RenderItem> blendedItems;
  std::vector<Core::SmartPtr<ScreenObject>> screenObjects;
  std::vector<TextRenderContext> backgrounds;
  // Indices into the list being drawn, in drawing order; sorting indices
  // rather than items moves no references and needs no scratch buffer.
  std::vector<std::uint32_t> drawOrder;
  Core::SmartPtr<Renderer::Effect> lineEffect;
  Core::SmartPtr<Renderer::Effect> pointEffect;
  Core::SmartPtr<Renderer::Effect> spriteEffect;
  Core::SmartPtr<Renderer::Effect> backgroundEffect;
  Core::SmartPtr<Renderer::ParticleEffect> particleEffect;
  Core::SmartPtr<Mesh> quadMesh;
  // The parts of a sprite quad its texture shows, rebuilt for each sprite
  // drawn that way; its lists keep their storage.
  Core::SmartPtr<Mesh> trimmedQuad;
  // The whole quads of cells held inside their sheets, kept from pass to pass.
  HeldQuads heldQuads;
  JoinedSprites joinedSprites;
  // The geometry of screen objects drawn as one, kept from pass to pass.
  JoinedGeometry joinedGeometry;
};

}  // namespace Engine
