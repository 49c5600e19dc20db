/*
 * Builds a camera's view volume from a perspective projection, moves it, and tests boxes against
 * it. SetProjection refills planes and corners in camera space; Transform then changes both in
 * place, so a second Transform adds to the first until SetProjection starts afresh. Classify and
 * IsOutside compare the planes with the box's corners, so the box must be in the same space as the
 * volume.
 */
#include "Math_ViewFrustum.h"

#include <cmath>

#include "Math_Vector4.h"

namespace Math {

namespace {

// The matrix is stored column by column, so the entries of one row lie four apart: row 1 is m[1],
// m[5], m[9], m[13].
Vector4 Row(const Matrix4x4& m, int row) { return Vector4(m.m[row], m.m[4 + row], m.m[8 + row], m.m[12 + row]); }

Vector4 Sum(const Vector4& p, const Vector4& q) { return Vector4(p.x + q.x, p.y + q.y, p.z + q.z, p.w + q.w); }

Vector4 Difference(const Vector4& p, const Vector4& q) { return Vector4(p.x - q.x, p.y - q.y, p.z - q.z, p.w - q.w); }

// Scales the equation so its normal has unit length; the point of the plane
// is then chosen by Plane::Set.
void SetNormalised(Plane& plane, const Vector4& equation) {
  const float length = std::sqrt(equation.x * equation.x + equation.y * equation.y + equation.z * equation.z);
  // The distance term is divided too, which keeps the plane where it was: (0, 0, 2, 4) has length
  // 2 and becomes (0, 0, 1, 2). The normal must not be all zero.
  plane.Set(equation.x / length, equation.y / length, equation.z / length, equation.w / length);
}

}  // namespace

void ViewFrustum::SetProjection(const Matrix4x4& newProjection) {
  projection = newProjection;
  const float* m = projection.m;
  // Solves the depth terms for the two distances. With m[10] = -2 and m[14] = -3, far is -3 / -1 =
  // 3 and near is -3 / -3 = 1.
  const float farDistance = m[14] / (m[10] + 1.0f);
  const float nearDistance = m[14] / (m[10] - 1.0f);
  const float wn = nearDistance * (m[8] + 1.0f) / m[0];
  const float hn = nearDistance * (m[9] + 1.0f) / m[5];
  // Extents grow in proportion to distance: 0.5 at near 1 becomes 1.5 at far 3.
  const float wf = wn * farDistance / nearDistance;
  const float hf = hn * farDistance / nearDistance;

  corners[0] = Vector3(wn, hn, -nearDistance);
  corners[1] = Vector3(-wn, hn, -nearDistance);
  corners[2] = Vector3(-wf, hf, -farDistance);
  corners[3] = Vector3(wf, hf, -farDistance);
  corners[4] = Vector3(wn, -hn, -nearDistance);
  corners[5] = Vector3(-wn, -hn, -nearDistance);
  corners[6] = Vector3(-wf, -hf, -farDistance);
  corners[7] = Vector3(wf, -hf, -farDistance);

  // Clip-space planes from the rows of the projection; normals point inward.
  const Vector4 row0 = Row(projection, 0);
  const Vector4 row1 = Row(projection, 1);
  const Vector4 row2 = Row(projection, 2);
  const Vector4 row3 = Row(projection, 3);
  // A clip-space point is inside while -w <= x, y, z <= w, so the top plane is w - y >= 0, row 3
  // minus row 1.
  SetNormalised(planes[0], Difference(row3, row1));  // top
  SetNormalised(planes[1], Sum(row3, row1));         // bottom
  SetNormalised(planes[2], Sum(row3, row2));         // near
  SetNormalised(planes[3], Difference(row3, row2));  // far
  SetNormalised(planes[4], Difference(row3, row0));  // right
  SetNormalised(planes[5], Sum(row3, row0));         // left
}

void ViewFrustum::Transform(const Matrix4x4& transform) {
  // Plane equations move by the inverse transpose of what moves the points.
  Matrix4x4 planeTransform = transform;
  planeTransform.Invert();
  planeTransform.Transpose();
  for (Plane& plane : planes) {
    // Scaling in the transform changes a normal's length, so each equation is normalised again.
    SetNormalised(plane, planeTransform * Vector4(plane.a, plane.b, plane.c, plane.d));
  }
  for (Vector3& corner : corners) corner = transform * corner;
}

int ViewFrustum::Classify(const Frustum& box) const {
  int answer = Classification3D::Inside;
  for (const Plane& plane : planes) {
    int behind = 0;
    for (const Vector3& corner : box.corners) {
      if (corner.ClassifyToPlane(plane) == Classification3D::Behind) ++behind;
    }
    if (behind == Frustum::CornerCount) return Classification3D::Outside;
    // No early return here: a later plane may still have all eight corners behind it and make the
    // answer Outside.
    if (behind > 0) answer = Classification3D::OnOrIntersecting;
  }
  return answer;
}

bool ViewFrustum::IsOutside(const Frustum& box) const {
  for (const Plane& plane : planes) {
    bool allBehind = true;
    for (const Vector3& corner : box.corners) {
      if (!corner.IsBehindPlane(plane)) {
        allBehind = false;
        break;
      }
    }
    if (allBehind) return true;
  }
  return false;
}

}  // namespace Math
