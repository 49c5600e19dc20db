#pragma once

#include <vector>

#include "Math_Plane.h"
#include "Math_Vector3.h"

namespace Math {

// The engine's general box: eight corners, a centre and six face planes.
// Corner order (signs of x, y, z), used by every producer and consumer,
// including the index lists of the bounds meshes:
//   0 +++  1 -++  2 -+-  3 ++-  4 +-+  5 --+  6 ---  7 +--
// Plane order: 0 top (+y), 1 bottom (-y), 2 front (+z), 3 back (-z),
// 4 right (+x), 5 left (-x).
class Frustum {
 public:
  static constexpr int CornerCount = 8;
  static constexpr int PlaneCount = 6;

  Frustum() = default;

  // The box around every corner of every record in the list, grown by
  // `margin` on each side (a negative margin counts as 0); origin is the
  // centre of the box before the margin. The face normals point outward and
  // are not normalised. An empty list gives the all-zero default.
  static Frustum Merge(const Frustum* list, int count, float margin);
  static Frustum Merge(const std::vector<Frustum>& list, float margin);
  // Through the shared two-record scratch list, so the per-node merge
  // allocates nothing.
  static Frustum Merge(const Frustum& a, const Frustum& b, float margin);

  // The steps of Merge, for a box grown one record at a time. Widen takes
  // the corners in order, each axis keeping the first of equal values as
  // std::min and std::max do; FromBounds builds the box from the result.
  static void Widen(const Frustum& box, Vector3& low, Vector3& high);
  static Frustum FromBounds(const Vector3& low, const Vector3& high, float margin);

  // The engine creates the scratch list at start-up and destroys it at
  // shutdown; both are safe to call twice.
  static void CreateMergeScratch();
  static void DestroyMergeScratch();

  Vector3 origin;
  Vector3 corners[CornerCount];
  Plane planes[PlaneCount];
};

}  // namespace Math
