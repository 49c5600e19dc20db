#include "Math_Frustum.h"

#include <algorithm>
#include <memory>

namespace Math {

namespace {

// The two records the two-box Merge copies its inputs into; created at engine
// start-up so the per-node merge of every step allocates nothing.
std::unique_ptr<Frustum[]> mergeScratch;

// Each face: the corner its plane passes through and the two edges whose
// cross product is its outward normal (edge = corners[to] - corners[from]).
struct FaceEdges {
  int point;
  int edge1To, edge1From;
  int edge2To, edge2From;
};

constexpr FaceEdges Faces[Frustum::PlaneCount] = {
    {0, 3, 0, 1, 0},  // top
    {4, 5, 4, 7, 4},  // bottom
    {4, 0, 4, 5, 4},  // front
    {6, 2, 6, 7, 6},  // back
    {4, 7, 4, 0, 4},  // right
    {5, 1, 5, 6, 5},  // left
};

// Whether each corner takes the maximum (true) or the minimum on x, y and z.
struct CornerSigns {
  bool x, y, z;
};

constexpr CornerSigns Corners[Frustum::CornerCount] = {
    {true, true, true},   {false, true, true},   {false, true, false},   {true, true, false},
    {true, false, true},  {false, false, true},  {false, false, false},  {true, false, false},
};

}  // namespace

Frustum Frustum::Merge(const Frustum* list, int count, float margin) {
  if (count <= 0) return Frustum();
  Vector3 low = list[0].corners[0];
  Vector3 high = low;
  for (int i = 0; i < count; ++i) Widen(list[i], low, high);
  return FromBounds(low, high, margin);
}

void Frustum::Widen(const Frustum& box, Vector3& low, Vector3& high) {
  for (const Vector3& corner : box.corners) {
    low = Vector3(std::min(low.x, corner.x), std::min(low.y, corner.y), std::min(low.z, corner.z));
    high = Vector3(std::max(high.x, corner.x), std::max(high.y, corner.y), std::max(high.z, corner.z));
  }
}

Frustum Frustum::FromBounds(const Vector3& low, const Vector3& high, float margin) {
  margin = std::max(margin, 0.0f);
  Frustum result;
  result.origin = Vector3((low.x + high.x) / 2.0f, (low.y + high.y) / 2.0f, (low.z + high.z) / 2.0f);
  const Vector3 grownLow(low.x - margin, low.y - margin, low.z - margin);
  const Vector3 grownHigh(high.x + margin, high.y + margin, high.z + margin);
  for (int i = 0; i < CornerCount; ++i) {
    const CornerSigns& signs = Corners[i];
    result.corners[i] = Vector3(signs.x ? grownHigh.x : grownLow.x, signs.y ? grownHigh.y : grownLow.y,
                                signs.z ? grownHigh.z : grownLow.z);
  }
  for (int i = 0; i < PlaneCount; ++i) {
    const FaceEdges& face = Faces[i];
    const Vector3* c = result.corners;
    const Vector3 normal = Cross(c[face.edge1To] - c[face.edge1From], c[face.edge2To] - c[face.edge2From]);
    result.planes[i].SetFromPointNormal(c[face.point], normal);
  }
  return result;
}

Frustum Frustum::Merge(const std::vector<Frustum>& list, float margin) {
  return Merge(list.data(), static_cast<int>(list.size()), margin);
}

Frustum Frustum::Merge(const Frustum& a, const Frustum& b, float margin) {
  if (!mergeScratch) {
    // Outside a started engine (tools, tests) there is no scratch: a local
    // pair serves just as well.
    const Frustum pair[2] = {a, b};
    return Merge(pair, 2, margin);
  }
  mergeScratch[0] = a;
  mergeScratch[1] = b;
  return Merge(mergeScratch.get(), 2, margin);
}

void Frustum::CreateMergeScratch() {
  if (!mergeScratch) mergeScratch.reset(new Frustum[2]);
}

void Frustum::DestroyMergeScratch() { mergeScratch.reset(); }

}  // namespace Math
