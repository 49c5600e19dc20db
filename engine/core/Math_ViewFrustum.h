#pragma once

#include "Math_Frustum.h"
#include "Math_Matrix4x4.h"
#include "Math_Plane.h"
#include "Math_Vector3.h"

namespace Math {

// A camera's view volume: the projection it was built from, six planes with
// their normals pointing inward (top, bottom, near, far, right, left) and the
// eight corners in the Frustum corner order, the near plane as the +z face.
class ViewFrustum {
 public:
  static constexpr int CornerCount = Frustum::CornerCount;
  static constexpr int PlaneCount = Frustum::PlaneCount;

  ViewFrustum() = default;

  // `projection` must be a perspective projection (m[10] != +-1).
  void SetProjection(const Matrix4x4& projection);
  // Carries the volume by `transform` (the camera's world transform); the
  // stored projection is kept.
  void Transform(const Matrix4x4& transform);
  // 3 inside, 2 wholly outside (all eight corners behind one plane), 0 crossing.
  int Classify(const Frustum& box) const;
  // Classify(box) == 2, answered at the first plane with every corner behind
  // it; a plane is left at its first corner that is not.
  bool IsOutside(const Frustum& box) const;

  Matrix4x4 projection;
  Plane planes[PlaneCount];
  Vector3 corners[CornerCount];
};

}  // namespace Math
