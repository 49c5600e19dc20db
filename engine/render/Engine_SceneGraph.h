#pragma once

#include <cstdint>

#include "Core_Object.h"
#include "Core_String.h"
#include "Engine_Camera.h"
#include "Engine_Group.h"
#include "Engine_Viewport.h"
#include "Internal_RenderQueue.h"
#include "Math_Color.h"
#include "Math_Frustum.h"
#include "Math_ViewFrustum.h"
#include "Renderer_Effect.h"
#include "Renderer_IRenderer.h"

namespace Engine {

// The root of the node tree and the owner of the render queue. The game
// updates it once every step (UpdateScene) and, every pass, renders each of
// its viewports in order through that viewport's camera (RenderView);
// head-up-display items are drawn after the last one. It saves and loads
// nothing and is written under the group's class name.
class SceneGraph : public Group {
 public:
  // Makes a new render queue (the one RenderQueue::GetInstance answers) and
  // becomes the current scene graph. The renderer is not counted: the
  // application owns it and outlives the scene graph.
  explicit SceneGraph(Renderer::IRenderer* renderer);
  ~SceneGraph() override;

  // A new scene graph over the same renderer with cloned children and a
  // render queue of its own; the copy becomes current.
  SceneGraph* Clone() const override;
  void Save(Core::File&) override {}
  void Load(Core::File&) override {}

  std::int32_t GetNodeType() const override { return TypeSceneGraph; }
  // The root reads no parent and merges into nothing; its world transform stays identity.
  void Update(float dt) override;
  void Draw() override;

  void FlushRenderQueue();
  // Becomes the current scene graph, then updates the tree.
  void UpdateScene(float dt);
  // Renders the tree through `camera` into `viewport`: the leaves cull
  // against the camera's view and queue their items, the viewport is cleared
  // and its background queued, the queue is drawn, and the renderer's view,
  // projection, viewport and scissor are put back.
  void RenderView(const Core::SmartPtr<Camera>& camera, const Core::SmartPtr<Viewport>& viewport);
  // Clears the colour buffer of the whole window; the renderer's viewport and
  // scissor are as they were afterwards.
  void ClearScreen(const Math::Color& color);

  // The queue keeps both, for its rule that head-up-display items belong to
  // the last viewport a pass draws.
  void SetViewportCount(std::int32_t count) { renderQueue.SetViewportCount(count); }
  std::int32_t GetViewportCount() const { return renderQueue.GetViewportCount(); }
  void SetCurrentViewport(std::int32_t index) { renderQueue.SetCurrentViewport(index); }
  std::int32_t GetCurrentViewport() const { return renderQueue.GetCurrentViewport(); }

  // A name of the scene graph's own, apart from the node's name: a clone
  // copies it, and nothing else reads it.
  void SetSceneName(const Core::String& value) { name = value; }
  const Core::String& GetSceneName() const { return name; }

  const Math::ViewFrustum& GetViewFrustum() const { return viewFrustum; }
  Renderer::IRenderer* GetRenderer() const { return renderer; }
  // Draws through another renderer from now on, the queue too (tests record
  // a game's frames this way). The renderer is not counted.
  void SetRenderer(Renderer::IRenderer* other) {
    renderer = other;
    renderQueue.SetRenderer(other);
  }
  RenderQueue& GetRenderQueue() { return renderQueue; }
  const Core::SmartPtr<Renderer::Effect>& GetBoundsEffect() const { return boundsEffect; }

  // The scene graph being updated and rendered; null when there is none.
  static SceneGraph* GetCurrent();
  // True when `box` lies wholly outside the current scene graph's view;
  // nothing is outside while there is no scene graph.
  static bool IsOutsideCurrentView(const Math::Frustum& box);

 protected:
  SceneGraph(const SceneGraph& other);

 private:
  Math::ViewFrustum viewFrustum;
  Core::String name;
  Renderer::IRenderer* renderer;
  Core::SmartPtr<Renderer::Effect> boundsEffect;
  RenderQueue renderQueue;
};

}  // namespace Engine
