#pragma once

#include "Core_Object.h"
#include "Engine_Mesh.h"
#include "Engine_Node.h"
#include "Math_Matrix4x4.h"
#include "Math_Vector3.h"
#include "Math_ViewFrustum.h"
#include "Renderer_Effect.h"
#include "Renderer_IRenderer.h"

namespace Engine {

// The node through which the scene graph renders a viewport: a perspective
// projection, the view volume it makes at the camera's place, and room to
// save the renderer's matrices around one viewport. The camera sits under its
// camera object's transformation group and takes that group's world
// transform; it has no local transform of its own.
class Camera : public Node {
 public:
  // Field of view is the full vertical angle in degrees.
  Camera(float fieldOfView, float nearDistance, float farDistance);
  ~Camera() override;

  // Shares the effect; the view volume, saved matrices and gizmo are copied.
  Camera* Clone() const override;

  std::int32_t GetNodeType() const override { return TypeCamera; }
  void Update(float dt) override;
  // Cameras are drawn by the walk, never by Render.
  void Render(const Math::ViewFrustum&) override {}
  // The bounds and the frustum gizmo, when shown; neither the visible flag
  // nor the view is consulted.
  void Draw() override;
  void DrawSubtree() override { Draw(); }

  void SetFOV(float degrees) { fieldOfView = degrees; }
  float GetFOV() const { return fieldOfView; }
  float GetNear() const { return nearDistance; }
  float GetFar() const { return farDistance; }
  const Math::ViewFrustum* GetViewFrustum() const { return &viewFrustum; }
  // Fills `out` with the volume this camera would see through a viewport of
  // that size; the camera's own volume is left alone.
  void ComputeFrustum(Math::ViewFrustum& out, int width, int height) const;
  // Loads the projection and the inverse of the camera's world transform
  // into the renderer, saving what they replace, and recomputes the volume.
  void SetupView(Renderer::IRenderer* renderer, int width, int height);
  // Puts back the matrices SetupView saved.
  void RestoreView(Renderer::IRenderer* renderer) const;
  // The translation of the parent's world transform.
  Math::Vector3 GetWorldPosition() const;
  // The gizmo's corners follow the view volume, white and half transparent.
  void UpdateGizmo();

  void SetShowFrustum(bool show) { showFrustum = show; }
  bool IsShowingFrustum() const { return showFrustum; }
  const Core::SmartPtr<Mesh>& GetFrustumMesh() const { return frustumMesh; }
  const Core::SmartPtr<Renderer::Effect>& GetEffect() const { return effect; }

 protected:
  Camera(const Camera& other);

 private:
  Math::Matrix4x4 Projection(int width, int height) const;

  Core::SmartPtr<Renderer::Effect> effect;
  float fieldOfView;
  Math::Matrix4x4 savedProjection;
  Math::Matrix4x4 savedView;
  Math::ViewFrustum viewFrustum;
  // Counted, as every mesh handed to the render queue is.
  Core::SmartPtr<Mesh> frustumMesh;
  bool showFrustum = false;
  float nearDistance;
  float farDistance;
};

}  // namespace Engine
