#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Engine_Camera.h"
#include "Engine_SceneGraph.h"
#include "Engine_TransformationGroup.h"
#include "Engine_Viewport.h"
#include "Internal_RenderItem.h"
#include "Math_Matrix4x4.h"
#include "RecordingRenderer.h"

// The translation a transform carries: its last column.
inline Math::Vector3 Translation(const Math::Matrix4x4& m) { return Math::Vector3(m.m[12], m.m[13], m.m[14]); }

// A drawable leaf built as the engine's drawables are: hidden, or wholly
// outside the current view, it queues nothing; a head-up-display leaf skips
// the view test and marks its item. It queues one line from its parent's
// origin, so the render queue keeps it without a mesh or an effect.
class MarkLeaf : public Engine::Node {
 public:
  MarkLeaf() {
    GetBoundingVolume().SetLocalBox(
        Engine::BoundingVolume::MakeBox(Math::Vector3(-1.0f, -1.0f, -1.0f), Math::Vector3(1.0f, 1.0f, 1.0f)));
  }
  void Render(const Math::ViewFrustum&) override { Draw(); }
  void DrawSubtree() override { Draw(); }
  void Draw() override {
    const Math::Matrix4x4& world = ParentWorldTransform();
    if (!IsVisible() || IsCulled(world)) return;
    Engine::RenderItem item;
    item.worldMatrix = world;
    item.primitiveType = Renderer::PrimitiveLines;
    item.vertexArray = line;
    item.primitiveCount = 2;
    item.hud = IsHudObject() ? 1 : 0;
    Queue(item);
  }

 private:
  const float line[6] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
};

// A scene graph over the recording renderer with one viewport. Nodes hang
// under transformation groups added here; a camera at (0, 0, 500) looking
// down -z sees the plane z = 0 within about 276 units across and 207 up and
// down of the origin through an 800 x 600 viewport.
class SceneTest : public ::testing::Test {
 protected:
  SceneTest() : renderer(Testing::RecordingRenderer::Create()), scene(ENGINE_NEW Engine::SceneGraph(renderer.Get())) {
    scene->SetViewportCount(1);
    scene->SetCurrentViewport(0);
  }
  ~SceneTest() override { scene->RemoveAllChildren(); }

  static Core::SmartPtr<Engine::TransformationGroup> AddGroup(Engine::Group& parent, float x, float y, float z) {
    Core::SmartPtr<Engine::TransformationGroup> group(ENGINE_NEW Engine::TransformationGroup());
    group->SetLocalTransform(Math::Matrix4x4::Translation(x, y, z));
    parent.AddChild(group);
    return group;
  }

  // `node` under a new group at (x, y, z) in the scene.
  template <typename T>
  Core::SmartPtr<T> Place(const Core::SmartPtr<T>& node, float x, float y, float z) {
    AddGroup(*scene, x, y, z)->AddChild(node);
    return node;
  }

  Core::SmartPtr<Engine::Camera> AddCamera(float x, float y, float z = 500.0f) {
    return Place(Core::SmartPtr<Engine::Camera>(ENGINE_NEW Engine::Camera(45.0f, 0.1f, 10000.0f)), x, y, z);
  }

  // Updates the scene and renders it through `camera` into the whole window.
  void UpdateAndRender(const Core::SmartPtr<Engine::Camera>& camera) {
    scene->UpdateScene(0.0f);
    scene->RenderView(camera, Core::SmartPtr<Engine::Viewport>(ENGINE_NEW Engine::Viewport(0, 0, 800, 600)));
  }

  // Queues what the tree draws without a view to cull against.
  const std::vector<Engine::RenderItem>& QueueTree() {
    scene->UpdateScene(0.0f);
    scene->DrawSubtree();
    return scene->GetRenderQueue().GetBlendedItems();
  }

  const std::vector<Engine::RenderItem>& Blended() { return scene->GetRenderQueue().GetBlendedItems(); }
  const std::vector<Engine::RenderItem>& Hud() { return scene->GetRenderQueue().GetHudItems(); }

  Core::SmartPtr<Testing::RecordingRenderer> renderer;
  Core::SmartPtr<Engine::SceneGraph> scene;
};
