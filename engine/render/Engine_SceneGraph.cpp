/*
 * Runs a node tree through update and drawing. An update makes the graph current and passes the
 * time step down the tree; a view then stores its camera's frustum, lets the nodes queue their
 * items and flushes the queue. The file-wide pointer to the current graph links the two, because
 * culling reads the frustum through it.
 */
#include "Engine_SceneGraph.h"

#include "Renderer_StockEffects.h"

namespace Engine {
namespace {

SceneGraph* current = nullptr;

}  // namespace

SceneGraph::SceneGraph(Renderer::IRenderer* renderer) : renderer(renderer) {
  renderQueue.SetRenderer(renderer);
  current = this;
}

// The view frustum is not copied, so the copy has none of the source's view until its first
// RenderView.
SceneGraph::SceneGraph(const SceneGraph& other)
    : Group(other), name(other.name), renderer(other.renderer), boundsEffect(Renderer::CreateBoundsEffect()) {
  // The copy's queue draws through the same renderer as the source's.
  renderQueue.SetRenderer(renderer);
  renderQueue.SetViewportCount(other.GetViewportCount());
  renderQueue.SetCurrentViewport(other.GetCurrentViewport());
  Group::PropagateSceneGraph(this);
  current = this;
}

// Destroying a current clone leaves no current graph; the source becomes current again only at its
// next UpdateScene.
SceneGraph::~SceneGraph() {
  // A dangling current scene graph would be culled against after its death.
  if (current == this) current = nullptr;
}

SceneGraph* SceneGraph::Clone() const { return ENGINE_NEW SceneGraph(*this); }

SceneGraph* SceneGraph::GetCurrent() { return current; }

bool SceneGraph::IsOutsideCurrentView(const Math::Frustum& box) {
  return current && current->viewFrustum.IsOutside(box);
}

void SceneGraph::Update(float dt) {
  CallUpdateCallback(dt);
  UpdateControllers(dt);
  GetBoundingVolume().Transform(GetStoredWorldTransform());
  UpdateChildren(dt);
}

void SceneGraph::Draw() {
  if (IsShowingBoundingVolume()) QueueBoundsWithEffect(boundsEffect);
}

// Clearing after the flush keeps one viewport's items out of the next one's draw.
void SceneGraph::FlushRenderQueue() {
  renderQueue.Flush();
  renderQueue.Clear();
}

void SceneGraph::UpdateScene(float dt) {
  current = this;
  Update(dt);
}

void SceneGraph::RenderView(const Core::SmartPtr<Camera>& camera, const Core::SmartPtr<Viewport>& viewport) {
  if (!camera || !viewport || !renderer) return;
  renderQueue.SetCamera(camera);
  viewport->Apply(renderer);
  camera->SetupView(renderer, viewport->GetWidth(), viewport->GetHeight());
  // Must precede Render, since IsOutsideCurrentView tests boxes against this stored copy.
  viewFrustum = *camera->GetViewFrustum();
  Render(viewFrustum);
  // Queuing drew nothing, so clearing after it is safe: all drawing happens in the flush.
  viewport->Clear(renderer);
  viewport->QueueBackground();
  FlushRenderQueue();
  // Undone in reverse order of setup: view first, then viewport.
  camera->RestoreView(renderer);
  viewport->Restore(renderer);
}

void SceneGraph::ClearScreen(const Math::Color& color) {
  if (!renderer) return;
  const Renderer::DisplaySettings settings = renderer->GetDisplaySettings();
  Viewport window(0, 0, settings.width, settings.height);
  window.Apply(renderer);
  window.SetClearColor(color);
  window.ClearColorBuffer(renderer);
  window.Restore(renderer);
}

}  // namespace Engine
