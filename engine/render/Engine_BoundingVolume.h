#pragma once

#include <cstdint>

#include "Core_Object.h"
#include "Engine_Mesh.h"
#include "Math_Color.h"
#include "Math_Frustum.h"
#include "Math_Matrix4x4.h"
#include "Math_Vector3.h"

namespace Engine {

// A node's box in its own space and in world space, with a small translucent
// mesh that draws the world box when the node's bounds are shown. The world
// box is rebuilt every step: the local box carried by the node's world
// transform, then grown by every child that merges into it. The children
// only widen its bounds; the box's corners and planes are built from them
// once, when the box is next read. It is not part of any saved form.
class BoundingVolume {
 public:
  static constexpr std::int32_t BoxIndexCount = 36;
  // Twelve triangles over the eight box corners (Math::Frustum corner order);
  // the camera's frustum gizmo draws the same list.
  static const std::uint32_t BoxIndices[BoxIndexCount];

  // Both boxes +-5 on each axis; the mesh in a colour whose red, green and
  // blue are drawn from the engine generator in that order, half transparent.
  BoundingVolume();
  // The boxes are copied; the mesh is a clone, so the copy draws on its own.
  BoundingVolume(const BoundingVolume& other);
  BoundingVolume& operator=(const BoundingVolume&) = delete;

  // The axis-aligned box from `low` to `high` in the corner order every box
  // uses; origin and planes stay zero, as nothing that reads a box needs them.
  static Math::Frustum MakeBox(const Math::Vector3& low, const Math::Vector3& high);
  // One transparent index group over the box, eight vertices at the origin in
  // `color` and the box indices: the geometry of every box-shaped gizmo.
  static void AddBoxGeometry(Mesh& mesh, const Math::Color& color);

  // A new mesh in `color`; the local box becomes the cube of half-size 5 and
  // the world box a copy of it.
  void BuildMesh(const Math::Color& color);

  const Math::Frustum& GetWorldBox() const {
    if (merging) BuildMergedBox();
    return worldBox;
  }
  const Math::Frustum& GetLocalBox() const { return localBox; }
  const Core::SmartPtr<Mesh>& GetMesh() const { return mesh; }

  // Both boxes become `box`, and the mesh follows.
  void SetLocalBox(const Math::Frustum& box);
  // World corners = `matrix` x local corners. The world box's origin and
  // planes are left as they were: culling reads the corners only. A box
  // that already holds the local box carried by this very matrix (bit for
  // bit) is left alone, as a still drawable's is from step to step.
  void Transform(const Math::Matrix4x4& matrix);
  // The world box grows to the axis-aligned box around both world boxes,
  // the same box as Math::Frustum::Merge of the two.
  void Merge(const BoundingVolume& other);
  // Copies the world corners into the mesh's vertices.
  void UpdateMesh();

 private:
  void BuildMergedBox() const;
  void ContinueFromMergedBounds();

  // Built on demand from the merged bounds, hence mutable.
  mutable Math::Frustum worldBox;
  Math::Frustum localBox;
  Core::SmartPtr<Mesh> mesh;
  // Since the last Transform, other boxes have merged in: the world box is
  // mergedLow..mergedHigh, not yet built.
  mutable bool merging = false;
  Math::Vector3 mergedLow;
  Math::Vector3 mergedHigh;
  // The matrix the world corners were carried by, while they are exactly that.
  bool cornersCarried = false;
  Math::Matrix4x4 carriedBy;
};

}  // namespace Engine
