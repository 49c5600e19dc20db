/*
 * Checks which leaves a scene draws, through which camera and viewport and in what order, and how
 * scenes become current, are cloned and clear the window. Leaves are placed in the tree, the scene
 * is updated and rendered, and the renderer's recorded draws and clears are compared with the
 * expected ones. For several viewports the scene is updated once, then told the viewport count,
 * and each view is rendered after its index is set. The current scene is global state that
 * construction, updating, cloning and destruction change.
 */
#include "Engine_SceneGraph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneTest.h"

namespace {

using Engine::SceneGraph;
using Engine::Viewport;
using Math::Matrix4x4;
using Math::Vector3;
using Renderer::ViewportSettings;

class SceneGraphTest : public SceneTest {
 protected:
  Core::SmartPtr<MarkLeaf> AddLeaf(float x, float y, float z, bool hud = false) {
    Core::SmartPtr<MarkLeaf> leaf(ENGINE_NEW MarkLeaf());
    leaf->SetHudObject(hud);
    return Place(leaf, x, y, z);
  }

  // Where each leaf was drawn, in drawing order.
  struct Drawn {
    Vector3 at;
    ViewportSettings viewport;
    Vector3 viewTranslation;
  };
  // Keeps the order of the recorded calls and passes over operations other than DrawPrimitives.
  // The name is wrapped in a std::string because comparing C strings with != would compare
  // addresses.
  std::vector<Drawn> DrawnLeaves() const {
    std::vector<Drawn> drawn;
    for (const auto& draw : renderer->draws) {
      if (std::string(draw.operation) != "DrawPrimitives") continue;
      drawn.push_back({Translation(draw.worldMatrix), draw.viewport, Translation(draw.viewMatrix)});
    }
    return drawn;
  }
};

// The camera at (0, 0, 500) sees the plane z = 0 out to x = +-276 through an
// 800 x 600 viewport; each leaf's box is 2 units wide.
TEST_F(SceneGraphTest, ALeafWhollyOutsideTheViewIsNotDrawnUnlessItBelongsToTheHud) {
  struct Case {
    const char* what;
    Vector3 at;
    bool hud;
    bool visible;
    bool drawn;
  };
  // With a box 2 units wide, a leaf at x = 276 spans 275 to 277 and crosses the edge, while one at
  // 280 starts at 279 and is outside. The leaf at z = -9600 is 10100 units from the camera at z =
  // 500.
  const Case cases[] = {
      {"in the middle", {0, 0, 0}, false, true, true},
      {"across the right edge", {276, 0, 0}, false, true, true},
      {"beyond the right edge", {280, 0, 0}, false, true, false},
      {"behind the camera", {0, 0, 600}, false, true, false},
      {"beyond the far plane", {0, 0, -9600}, false, true, false},
      {"far outside on the HUD", {1000, 0, 0}, true, true, true},
      {"hidden in the middle", {0, 0, 0}, false, false, false},
  };
  for (const Case& c : cases) {
    const auto camera = AddCamera(0, 0);
    AddLeaf(c.at.x, c.at.y, c.at.z, c.hud)->SetVisible(c.visible, false);
    UpdateAndRender(camera);
    EXPECT_EQ(DrawnLeaves().size(), c.drawn ? 1u : 0u) << c.what;
    // Leaves and recorded draws both pile up otherwise, and the next case would count this one's.
    scene->RemoveAllChildren();
    renderer->draws.clear();
  }
}

// Left camera at x 0, right camera at x 100, each seeing +-138 about its own
// x through a 400 x 600 half of the window.
TEST_F(SceneGraphTest, EachViewportDrawsWhatItsCameraSeesAndTheHudComesOnceAfterTheLast) {
  const auto left = AddCamera(0, 0);
  const auto right = AddCamera(100, 0);
  // The left camera covers x -138 to 138 and the right one -38 to 238, so 0 falls in both, -100
  // only in the left and 200 only in the right. Later leaves lie nearer the cameras, so the order
  // added is also back to front.
  AddLeaf(0, 0, 0);      // both
  AddLeaf(-100, 0, 1);   // left only
  AddLeaf(200, 0, 2);    // right only
  AddLeaf(0, 100, 0, true);
  const Core::SmartPtr<Viewport> viewports[] = {ENGINE_NEW Viewport(0, 0, 400, 600),
                                                ENGINE_NEW Viewport(400, 0, 400, 600)};
  const Core::SmartPtr<Engine::Camera> cameras[] = {left, right};
  // These four states are compared again at the end, since rendering the views and the HUD must
  // leave the renderer as it was.
  const ViewportSettings windowBefore = renderer->GetViewport();
  Renderer::ScissorState scissorBefore;
  renderer->GetScissorState(scissorBefore);
  const Matrix4x4 viewBefore = renderer->GetViewMatrix();
  const Matrix4x4 projectionBefore = renderer->GetProjectionMatrix();

  scene->UpdateScene(0.0f);
  scene->SetViewportCount(2);
  for (int i = 0; i < 2; ++i) {
    scene->SetCurrentViewport(i);
    scene->RenderView(cameras[i], viewports[i]);
  }

  const ViewportSettings leftHalf{0, 0, 400, 600, 0.0f, 1.0f};
  const ViewportSettings rightHalf{400, 0, 400, 600, 0.0f, 1.0f};
  const ViewportSettings window{0, 0, 800, 600, 0.0f, 1.0f};
  const std::vector<Drawn> drawn = DrawnLeaves();
  ASSERT_EQ(drawn.size(), 5u);
  // The view translation is the camera's position negated, hence -100 for the right camera. The
  // HUD's 724.264 is 300 / tan(22.5 degrees), the distance at which a 45-degree view shows one
  // unit per pixel in a window 600 high.
  const Drawn expected[] = {
      {{0, 0, 0}, leftHalf, {0, 0, -500}},    {{-100, 0, 1}, leftHalf, {0, 0, -500}},
      {{0, 0, 0}, rightHalf, {-100, 0, -500}}, {{200, 0, 2}, rightHalf, {-100, 0, -500}},
      {{0, 100, 0}, window, {0, 0, -724.264f}},
  };
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_EQ(drawn[i].at, expected[i].at) << i;
    EXPECT_EQ(drawn[i].viewport, expected[i].viewport) << i;
    EXPECT_NEAR(drawn[i].viewTranslation.x, expected[i].viewTranslation.x, 1e-3f) << i;
    EXPECT_NEAR(drawn[i].viewTranslation.z, expected[i].viewTranslation.z, 1e-3f) << i;
  }
  ASSERT_EQ(renderer->clears.size(), 2u);
  EXPECT_EQ(renderer->clears[0].scissor.x, 0);
  EXPECT_EQ(renderer->clears[1].scissor.x, 400);
  EXPECT_TRUE(renderer->clears[1].scissor.enabled);
  // The queue still names the last view's camera, although the HUD was drawn after it through
  // another view.
  EXPECT_EQ(scene->GetRenderQueue().GetCamera().Get(), right.Get());

  Renderer::ScissorState scissorAfter;
  renderer->GetScissorState(scissorAfter);
  EXPECT_EQ(renderer->GetViewport(), windowBefore);
  EXPECT_EQ(scissorAfter, scissorBefore);
  EXPECT_EQ(renderer->GetViewMatrix(), viewBefore);
  EXPECT_EQ(renderer->GetProjectionMatrix(), projectionBefore);
}

TEST_F(SceneGraphTest, ClearScreenClearsTheWholeWindowAndPutsTheViewportBack) {
  // A viewport unlike the window shows both halves of the rule: the clear covers 800 x 600 rather
  // than 30 x 40, and this rectangle is back afterwards.
  const ViewportSettings applied{10, 20, 30, 40, 0.0f, 1.0f};
  renderer->SetViewport(applied);
  scene->ClearScreen(Math::Color(1, 0, 0, 1));
  ASSERT_EQ(renderer->clears.size(), 1u);
  EXPECT_STREQ(renderer->clears[0].operation, "ClearColorBuffer");
  EXPECT_EQ(renderer->clears[0].color, Math::Color(1, 0, 0, 1));
  EXPECT_EQ(renderer->clears[0].scissor.width, 800);
  EXPECT_EQ(renderer->clears[0].scissor.height, 600);
  EXPECT_EQ(renderer->GetViewport(), applied);
}

TEST_F(SceneGraphTest, UpdatingASceneMakesItCurrentAndADestroyedOneIsCurrentNoMore) {
  Core::SmartPtr<SceneGraph> later(ENGINE_NEW SceneGraph(renderer.Get()));
  EXPECT_EQ(SceneGraph::GetCurrent(), later.Get());
  scene->UpdateScene(0.0f);
  EXPECT_EQ(SceneGraph::GetCurrent(), scene.Get());
  later->UpdateScene(0.0f);
  // This drops the reference to the scene that is current at this point. The pointer must become
  // null and not fall back to the older scene, which is still alive.
  later = nullptr;
  EXPECT_EQ(SceneGraph::GetCurrent(), nullptr);
}

TEST_F(SceneGraphTest, ACloneHasItsOwnQueueAndBoundsEffectKeepsTheSceneNameAndBecomesCurrent) {
  AddGroup(*scene, 1, 2, 3)->SetName("layer");
  // Count 2 and index 1 are set before cloning so that the copy is seen to take both over.
  scene->SetViewportCount(2);
  scene->SetCurrentViewport(1);
  EXPECT_EQ(scene->GetSceneName(), "");
  scene->SetSceneName("level one");
  const Core::SmartPtr<SceneGraph> copy(scene->Clone());
  EXPECT_EQ(copy->GetSceneName(), "level one");
  EXPECT_EQ(copy->GetName(), "") << "the scene's name is not the node's";
  EXPECT_EQ(SceneGraph::GetCurrent(), copy.Get());
  EXPECT_EQ(Engine::RenderQueue::GetInstance(), &copy->GetRenderQueue());
  EXPECT_EQ(copy->GetRenderer(), renderer.Get());
  EXPECT_EQ(copy->GetViewportCount(), 2);
  EXPECT_EQ(copy->GetCurrentViewport(), 1);
  ASSERT_EQ(copy->GetChildCount(), 1);
  // The children are cloned too: the copy's child is another node with the same name, and its
  // parent is the copy.
  EXPECT_NE(copy->GetChild(0).Get(), scene->GetChild(0).Get());
  EXPECT_EQ(copy->GetChild(0)->GetName(), "layer");
  EXPECT_EQ(copy->GetChild(0)->GetParent(), copy.Get());
  ASSERT_TRUE(copy->GetBoundsEffect());

  copy->SetShowBoundingVolume(true, false);
  copy->UpdateScene(0.0f);
  // The copy's bounding volume was switched on before the update, so queuing its subtree yields a
  // single item: its own box mesh with its own bounds effect.
  copy->DrawSubtree();
  const auto& items = copy->GetRenderQueue().GetBlendedItems();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].effect.Get(), copy->GetBoundsEffect().Get());
  EXPECT_EQ(items[0].mesh.Get(), copy->GetBoundingVolume().GetMesh().Get());
  copy->RemoveAllChildren();
}

}  // namespace
