/*
 * Checks how a camera turns its place in the scene and its field of view into the renderer's two
 * matrices and into the corners of the volume it sees. The fixture hangs the camera in the scene
 * and runs one update, since the stored world transform that the views are built from is filled in
 * by an update. The tests then set up a view and compare the renderer's matrices, the camera's
 * frustum or the queued debug meshes with values worked out separately from the same numbers.
 */
#include "Engine_Camera.h"

#include <gtest/gtest.h>

#include "SceneTest.h"

namespace {

using Engine::Camera;
using Math::Matrix4x4;
using Math::Vector3;
using Math::ViewFrustum;

constexpr float Near = 0.1f;
constexpr float Far = 10000.0f;

// Compares the projection as well as the corners, so two volumes count as equal only when lens and
// place both agree. The index is streamed to tell which corner differs.
void ExpectSameVolume(const ViewFrustum& actual, const ViewFrustum& expected) {
  EXPECT_EQ(actual.projection, expected.projection);
  for (int i = 0; i < ViewFrustum::CornerCount; ++i) EXPECT_EQ(actual.corners[i], expected.corners[i]) << i;
}

// The camera object's group stands at (400, 300, 500); the camera takes the
// group's world transform as its own.
class CameraTest : public SceneTest {
 protected:
  CameraTest() : camera(AddCamera(400.0f, 300.0f, 500.0f)) { scene->UpdateScene(0.0f); }

  Core::SmartPtr<Camera> camera;
};

TEST_F(CameraTest, SetupViewLoadsTheProjectionAndTheInverseOfTheCamerasPlace) {
  camera->SetupView(renderer.Get(), 800, 600);
  EXPECT_EQ(renderer->GetProjectionMatrix(), Matrix4x4::Perspective(45.0f, 800.0f / 600.0f, Near, Far));
  const Matrix4x4 view = renderer->GetViewMatrix();
  // Elements 12 to 14 hold the translation. The camera is moved but not turned, so the inverse of
  // its transform is just the negated position, and the camera's own place maps to the origin.
  EXPECT_EQ(Vector3(view.m[12], view.m[13], view.m[14]), Vector3(-400, -300, -500));
  EXPECT_EQ(view * Vector3(400, 300, 500), Vector3(0, 0, 0));

  // A frustum given only the projection sits at the origin. As the camera has no rotation, adding
  // its position to each corner gives the expected world volume.
  ViewFrustum unmoved;
  unmoved.SetProjection(Matrix4x4::Perspective(45.0f, 800.0f / 600.0f, Near, Far));
  for (int i = 0; i < ViewFrustum::CornerCount; ++i) {
    Vector3 expected = unmoved.corners[i];
    expected += Vector3(400, 300, 500);
    EXPECT_EQ(camera->GetViewFrustum()->corners[i], expected) << i;
  }
  EXPECT_EQ(camera->GetWorldPosition(), Vector3(400, 300, 500));
}

TEST_F(CameraTest, RestoreViewPutsBackTheMatricesBitForBit) {
  const Matrix4x4 projection = Matrix4x4::Orthographic(0, 800, 0, 600);
  const Matrix4x4 view = Matrix4x4::RotationZ(33.0f) * Matrix4x4::Translation(1.5f, -2.25f, 7.0f);
  renderer->SetProjectionMatrix(projection);
  renderer->SetViewMatrix(view);
  camera->SetupView(renderer.Get(), 800, 600);
  // Without this the test would also pass if SetupView had never replaced the matrices, and
  // RestoreView would have nothing to prove.
  ASSERT_NE(renderer->GetViewMatrix(), view);
  camera->RestoreView(renderer.Get());
  EXPECT_EQ(renderer->GetProjectionMatrix(), projection);
  EXPECT_EQ(renderer->GetViewMatrix(), view);
}

TEST_F(CameraTest, ComputeFrustumGivesSetupViewsVolumeAndLeavesTheCamerasOwn) {
  // This is a copy, not a reference, because the later SetupView overwrites the camera's frustum
  // in place.
  const ViewFrustum before = *camera->GetViewFrustum();
  ViewFrustum computed;
  camera->ComputeFrustum(computed, 800, 600);
  ExpectSameVolume(*camera->GetViewFrustum(), before);
  camera->SetupView(renderer.Get(), 800, 600);
  ExpectSameVolume(computed, *camera->GetViewFrustum());
}

TEST_F(CameraTest, TheFieldOfViewSetIsTheOneTheNextViewUses) {
  camera->SetFOV(90.0f);
  camera->SetupView(renderer.Get(), 800, 600);
  // Element 5 is 1 / tan(fov / 2): 90 degrees give 1 / tan(45) = 1, while 45 degrees would give
  // about 2.41.
  EXPECT_EQ(renderer->GetProjectionMatrix().m[5], 1.0f);
}

using CameraBox = SceneTest;

TEST_F(CameraBox, StartsAtTenAndFollowsTheCameraAtOneAfterItsFirstUpdate) {
  const Core::SmartPtr<Camera> camera(ENGINE_NEW Camera(45.0f, Near, Far));
  // Corners 0 and 6 are the highest and lowest of the box. Before an update they lie 10 from the
  // origin; afterwards they lie 1 from the camera, so x runs from 399 to 401.
  EXPECT_EQ(camera->GetBoundingVolume().GetWorldBox().corners[0], Vector3(10, 10, 10));
  EXPECT_EQ(camera->GetBoundingVolume().GetWorldBox().corners[6], Vector3(-10, -10, -10));
  Place(camera, 400, 300, 500);
  scene->UpdateScene(0.0f);
  EXPECT_EQ(camera->GetBoundingVolume().GetWorldBox().corners[0], Vector3(401, 301, 501));
  EXPECT_EQ(camera->GetBoundingVolume().GetWorldBox().corners[6], Vector3(399, 299, 499));
}

// The camera's bounds and its view volume are drawn whatever its visible
// flag says, with its own effect.
TEST_F(CameraTest, DrawQueuesItsBoundsAndItsVolumeEvenWhenHidden) {
  camera->SetVisible(false, false);
  camera->SetShowBoundingVolume(true, false);
  camera->SetShowFrustum(true);
  camera->SetupView(renderer.Get(), 800, 600);
  camera->DrawSubtree();
  const auto& items = Blended();
  ASSERT_EQ(items.size(), 2u);
  // The order is fixed: the bounds are queued first, the view volume second.
  EXPECT_EQ(items[0].mesh.Get(), camera->GetBoundingVolume().GetMesh().Get());
  EXPECT_EQ(items[0].mesh->GetVertices()[0], Vector3(401, 301, 501));
  EXPECT_EQ(items[1].mesh.Get(), camera->GetFrustumMesh().Get());
  for (int i = 0; i < ViewFrustum::CornerCount; ++i) {
    EXPECT_EQ(items[1].mesh->GetVertices()[i], camera->GetViewFrustum()->corners[i]) << i;
    EXPECT_EQ(items[1].mesh->GetColors()[i], Math::Color(1, 1, 1, 0.5f)) << i;
  }
  for (const auto& item : items) {
    EXPECT_EQ(item.effect.Get(), camera->GetEffect().Get());
    EXPECT_EQ(item.group, 0);
  }
  // Six faces of two triangles with three indices each make 36.
  EXPECT_EQ(camera->GetFrustumMesh()->GetIndices().size(), 36u);
}

TEST_F(CameraTest, ACloneSharesTheEffectAndCopiesTheView) {
  camera->SetFOV(60.0f);
  camera->SetupView(renderer.Get(), 800, 600);
  const Core::SmartPtr<Camera> copy(camera->Clone());
  EXPECT_EQ(copy->GetNodeType(), Engine::Node::TypeCamera);
  EXPECT_EQ(copy->GetFOV(), 60.0f);
  EXPECT_EQ(copy->GetNear(), Near);
  EXPECT_EQ(copy->GetFar(), Far);
  EXPECT_EQ(copy->GetEffect().Get(), camera->GetEffect().Get());
  ExpectSameVolume(*copy->GetViewFrustum(), *camera->GetViewFrustum());
  // The effect is shared, but the frustum mesh is not: the copy has its own mesh with equal
  // vertices, so moving one camera's volume cannot change the other's.
  EXPECT_NE(copy->GetFrustumMesh().Get(), camera->GetFrustumMesh().Get());
  EXPECT_EQ(copy->GetFrustumMesh()->GetVertices(), camera->GetFrustumMesh()->GetVertices());
}

}  // namespace
