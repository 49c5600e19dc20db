/*
 * Implements a perspective camera that takes its place from its parent node. Update stores the
 * parent's world transform, and SetupView builds the view volume from that stored transform, so a
 * moved parent shows in the view only after the next Update. SetupView and RestoreView bracket the
 * drawing of one viewport. The gizmo mesh follows the volume that SetupView last computed.
 */
#include "Engine_Camera.h"

#include "Engine_BoundingVolume.h"
#include "Renderer_StockEffects.h"

namespace Engine {
namespace {

constexpr float LocalHalfSize = 1.0f;
// The box starts scaled up until the first Update carries it by the camera's place.
constexpr float InitialBoxScale = 10.0f;
const Math::Color GizmoColor(1.0f, 1.0f, 1.0f, 0.5f);

}  // namespace

Camera::Camera(float fieldOfView, float nearDistance, float farDistance)
    : effect(Renderer::CreateBoundsEffect()),
      fieldOfView(fieldOfView),
      frustumMesh(ENGINE_NEW Mesh()),
      nearDistance(nearDistance),
      farDistance(farDistance) {
  const Math::Vector3 half(LocalHalfSize, LocalHalfSize, LocalHalfSize);
  GetBoundingVolume().SetLocalBox(BoundingVolume::MakeBox(half * -1.0f, half));
  GetBoundingVolume().Transform(Math::Matrix4x4::Scaling(InitialBoxScale, InitialBoxScale, InitialBoxScale));
  // The eight vertices must exist before UpdateGizmo, which overwrites them by index; the black
  // given here is replaced there as well.
  BoundingVolume::AddBoxGeometry(*frustumMesh, Math::Color(0.0f, 0.0f, 0.0f, 1.0f));
  UpdateGizmo();
}

Camera::Camera(const Camera& other)
    : Node(other),
      effect(other.effect),
      fieldOfView(other.fieldOfView),
      savedProjection(other.savedProjection),
      savedView(other.savedView),
      viewFrustum(other.viewFrustum),
      frustumMesh(other.frustumMesh->Clone()),
      showFrustum(other.showFrustum),
      nearDistance(other.nearDistance),
      farDistance(other.farDistance) {}

Camera::~Camera() = default;

Camera* Camera::Clone() const { return ENGINE_NEW Camera(*this); }

void Camera::Update(float dt) {
  CallUpdateCallback(dt);
  UpdateControllers(dt);
  // The world transform is stored first, then carries the box, and only then does the box merge,
  // so the parent receives this step's bounds.
  SetStoredWorldTransform(ParentWorldTransform());
  GetBoundingVolume().Transform(GetStoredWorldTransform());
  MergeIntoParentBounds();
}

void Camera::Draw() {
  if (IsShowingBoundingVolume()) QueueBounds(effect);
  if (showFrustum) {
    UpdateGizmo();
    QueueMesh(effect, frustumMesh);
  }
}

Math::Matrix4x4 Camera::Projection(int width, int height) const {
  // Both sizes become floats before dividing: 800 by 600 gives about 1.33, where integer division
  // would give 1. The height must not be zero.
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  return Math::Matrix4x4::Perspective(fieldOfView, aspect, nearDistance, farDistance);
}

void Camera::ComputeFrustum(Math::ViewFrustum& out, int width, int height) const {
  out.SetProjection(Projection(width, height));
  out.Transform(GetStoredWorldTransform());
}

void Camera::SetupView(Renderer::IRenderer* renderer, int width, int height) {
  const Math::Matrix4x4 projection = Projection(width, height);
  viewFrustum.SetProjection(projection);
  viewFrustum.Transform(GetStoredWorldTransform());
  // Read before the setters below replace them. There is one saved pair per camera, so a second
  // SetupView before RestoreView would overwrite the outer matrices.
  savedProjection = renderer->GetProjectionMatrix();
  savedView = renderer->GetViewMatrix();
  renderer->SetProjectionMatrix(projection);
  renderer->SetViewMatrix(Math::Inverse(GetStoredWorldTransform()));
}

void Camera::RestoreView(Renderer::IRenderer* renderer) const {
  renderer->SetProjectionMatrix(savedProjection);
  renderer->SetViewMatrix(savedView);
}

// Carries the origin through the parent's transform directly, without waiting for Update to store
// it.
Math::Vector3 Camera::GetWorldPosition() const { return ParentWorldTransform() * Math::Vector3(); }

void Camera::UpdateGizmo() {
  for (int i = 0; i < Math::ViewFrustum::CornerCount; ++i) {
    frustumMesh->SetVertex(i, viewFrustum.corners[i]);
    frustumMesh->SetColor(i, GizmoColor);
  }
}

}  // namespace Engine
