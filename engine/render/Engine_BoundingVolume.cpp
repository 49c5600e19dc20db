#include "Engine_BoundingVolume.h"

#include <cstring>

#include "Core_Random.h"

namespace Engine {
namespace {

constexpr float DefaultHalfSize = 5.0f;
constexpr float MeshAlpha = 0.5f;

float RandomUnit() { return static_cast<float>(Core::Rand()) / static_cast<float>(Core::Random::MaxValue); }

// The three draws are sequenced here: argument evaluation order would not fix them.
Math::Color RandomBoundsColor() {
  const float r = RandomUnit();
  const float g = RandomUnit();
  const float b = RandomUnit();
  return Math::Color(r, g, b, MeshAlpha);
}

}  // namespace

const std::uint32_t BoundingVolume::BoxIndices[BoxIndexCount] = {
    0, 1, 5, 0, 5, 4, 3, 2, 1, 3, 1, 0, 3, 6, 2, 3, 7, 6, 5, 6, 4, 4, 6, 7, 0, 7, 3, 0, 4, 7, 2, 6, 1, 6, 5, 1,
};

BoundingVolume::BoundingVolume() { BuildMesh(RandomBoundsColor()); }

BoundingVolume::BoundingVolume(const BoundingVolume& other)
    : worldBox(other.GetWorldBox()), localBox(other.localBox), mesh(other.mesh ? other.mesh->Clone() : nullptr) {}

Math::Frustum BoundingVolume::MakeBox(const Math::Vector3& low, const Math::Vector3& high) {
  Math::Frustum box;
  box.corners[0] = Math::Vector3(high.x, high.y, high.z);
  box.corners[1] = Math::Vector3(low.x, high.y, high.z);
  box.corners[2] = Math::Vector3(low.x, high.y, low.z);
  box.corners[3] = Math::Vector3(high.x, high.y, low.z);
  box.corners[4] = Math::Vector3(high.x, low.y, high.z);
  box.corners[5] = Math::Vector3(low.x, low.y, high.z);
  box.corners[6] = Math::Vector3(low.x, low.y, low.z);
  box.corners[7] = Math::Vector3(high.x, low.y, low.z);
  return box;
}

void BoundingVolume::AddBoxGeometry(Mesh& target, const Math::Color& color) {
  target.AddIndexGroup(IndexGroup{0, BoxIndexCount - 1, -1, 1});
  for (int i = 0; i < Math::Frustum::CornerCount; ++i) {
    target.AddVertex(Math::Vector3());
    target.AddColor(color);
  }
  for (const std::uint32_t index : BoxIndices) target.AddIndex(index);
}

void BoundingVolume::BuildMesh(const Math::Color& color) {
  mesh = ENGINE_NEW Mesh();
  AddBoxGeometry(*mesh, color);
  const Math::Vector3 half(DefaultHalfSize, DefaultHalfSize, DefaultHalfSize);
  const Math::Frustum cube = MakeBox(half * -1.0f, half);
  for (int i = 0; i < Math::Frustum::CornerCount; ++i) localBox.corners[i] = cube.corners[i];
  merging = cornersCarried = false;
  worldBox = localBox;
}

void BoundingVolume::SetLocalBox(const Math::Frustum& box) {
  localBox = box;
  merging = cornersCarried = false;
  worldBox = box;
  UpdateMesh();
}

void BoundingVolume::Transform(const Math::Matrix4x4& matrix) {
  // A merge still pending is built first, so the box keeps the origin and
  // planes the merge gives it, as if it had been built at once.
  if (merging) BuildMergedBox();
  if (cornersCarried && std::memcmp(carriedBy.m, matrix.m, sizeof matrix.m) == 0) return;
  for (int i = 0; i < Math::Frustum::CornerCount; ++i) worldBox.corners[i] = matrix * localBox.corners[i];
  cornersCarried = true;
  carriedBy = matrix;
}

void BoundingVolume::Merge(const BoundingVolume& other) {
  const Math::Frustum& box = other.GetWorldBox();
  cornersCarried = false;
  if (merging) {
    ContinueFromMergedBounds();
  } else {
    mergedLow = mergedHigh = worldBox.corners[0];
    Math::Frustum::Widen(worldBox, mergedLow, mergedHigh);
  }
  Math::Frustum::Widen(box, mergedLow, mergedHigh);
  merging = true;
}

// Widening the corners the pending bounds would build, without building
// them: those corners hold each maximum plus zero (a -0 becomes +0) and each
// minimum, and the first corner, all maxima, seeds the widening, so an axis
// whose minimum is not below its maximum keeps the maximum there.
void BoundingVolume::ContinueFromMergedBounds() {
  Math::Vector3& low = mergedLow;
  Math::Vector3& high = mergedHigh;
  high = Math::Vector3(high.x + 0.0f, high.y + 0.0f, high.z + 0.0f);
  low = Math::Vector3(low.x < high.x ? low.x : high.x, low.y < high.y ? low.y : high.y,
                      low.z < high.z ? low.z : high.z);
}

void BoundingVolume::UpdateMesh() {
  const Math::Frustum& box = GetWorldBox();
  for (int i = 0; i < Math::Frustum::CornerCount; ++i) mesh->SetVertex(i, box.corners[i]);
}

void BoundingVolume::BuildMergedBox() const {
  worldBox = Math::Frustum::FromBounds(mergedLow, mergedHigh, 0.0f);
  merging = false;
}

}  // namespace Engine
