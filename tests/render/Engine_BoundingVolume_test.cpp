/*
 * Tests a bounding volume's boxes and the coloured mesh that draws them. A local box is carried by
 * a transform into the world box, merging widens the world box around other volumes, and the mesh
 * takes its corners from the world box when updated. Corner 0 is the high corner of an
 * untransformed box and corner 6 the low one, and the checks rely on that order. The merge cases
 * compare exact bits, so a rewritten merge must also keep signed zeros and NaNs as they are.
 */
#include "Engine_BoundingVolume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Core_Random.h"

namespace {

using Engine::BoundingVolume;
using Math::Matrix4x4;
using Math::Vector3;

TEST(BoundingVolume, ANewVolumeIsACubeOfHalfSizeFiveInARandomHalfTransparentColour) {
  Core::SeedRand(77);
  // A second generator with the same seed predicts the three draws. They are taken in separate
  // statements because red, green and blue must come in that order.
  Core::Random expected(77);
  const BoundingVolume volume;
  const float r = static_cast<float>(expected.Next()) / 32767.0f;
  const float g = static_cast<float>(expected.Next()) / 32767.0f;
  const float b = static_cast<float>(expected.Next()) / 32767.0f;

  const Vector3 corners[8] = {{5, 5, 5},   {-5, 5, 5},   {-5, 5, -5},   {5, 5, -5},
                              {5, -5, 5}, {-5, -5, 5}, {-5, -5, -5}, {5, -5, -5}};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(volume.GetLocalBox().corners[i], corners[i]) << i;
    EXPECT_EQ(volume.GetWorldBox().corners[i], corners[i]) << i;
  }
  const Engine::Mesh& mesh = *volume.GetMesh();
  ASSERT_EQ(mesh.GetIndexGroupCount(), 1);
  // The group's last index is inclusive: six faces of two triangles need 36 indices, numbered 0 to
  // 35.
  EXPECT_EQ(mesh.GetIndexGroup(0).last, 35);
  EXPECT_EQ(mesh.GetIndexGroup(0).transparent, 1);
  EXPECT_EQ(mesh.GetVertices().size(), 8u);
  EXPECT_EQ(mesh.GetIndices().size(), 36u);
  ASSERT_EQ(mesh.GetColors().size(), 8u);
  for (const Math::Color& colour : mesh.GetColors()) EXPECT_EQ(colour, Math::Color(r, g, b, 0.5f));
}

TEST(BoundingVolume, TwoVolumesDrawIndependentColours) {
  const BoundingVolume first;
  const BoundingVolume second;
  EXPECT_NE(first.GetMesh()->GetColors()[0], second.GetMesh()->GetColors()[0]);
}

TEST(BoundingVolume, TransformCarriesTheLocalBoxIntoTheWorldBox) {
  BoundingVolume volume;
  volume.Transform(Matrix4x4::Translation(10, 0, 0));
  EXPECT_EQ(volume.GetWorldBox().corners[0], Vector3(15, 5, 5));
  EXPECT_EQ(volume.GetLocalBox().corners[0], Vector3(5, 5, 5));
  volume.UpdateMesh();
  // The low corner's x is -5 + 10 = 5, so the mesh follows the world box and not the unchanged
  // local one.
  EXPECT_EQ(volume.GetMesh()->GetVertices()[6], Vector3(5, -5, -5));
}

TEST(BoundingVolume, MergingATurnedBoxGivesTheAxisAlignedBoxAroundIt) {
  BoundingVolume volume;
  volume.Transform(Matrix4x4::RotationZ(45));
  // Turning the corner (5, 5) by 45 degrees puts it at (0, 7.07), so the box around the turned
  // cube reaches 7.07 along x and y.
  const float reach = 5.0f * std::sqrt(2.0f);
  EXPECT_NEAR(volume.GetWorldBox().corners[0].x, 0.0f, 1e-5f) << "turned, not axis-aligned";
  EXPECT_NEAR(volume.GetWorldBox().corners[0].y, reach, 1e-5f);
  BoundingVolume other;
  other.Transform(Matrix4x4::RotationZ(45));
  volume.Merge(other);
  EXPECT_NEAR(volume.GetWorldBox().corners[0].x, reach, 1e-5f);
  EXPECT_NEAR(volume.GetWorldBox().corners[6].x, -reach, 1e-5f);
  EXPECT_NEAR(volume.GetWorldBox().corners[6].y, -reach, 1e-5f);
  EXPECT_EQ(volume.GetWorldBox().corners[6].z, -5.0f);
}

TEST(BoundingVolume, ACopyDrawsItsOwnMesh) {
  BoundingVolume volume;
  volume.SetLocalBox(BoundingVolume::MakeBox(Vector3(0, 0, 0), Vector3(1, 2, 3)));
  const BoundingVolume copy(volume);
  // No transform has been applied, so setting the local box must have set the world box as well.
  EXPECT_EQ(copy.GetWorldBox().corners[0], Vector3(1, 2, 3));
  // Each volume needs its own mesh, or updating one would move the other's drawing. The colour is
  // copied, not drawn again.
  EXPECT_NE(copy.GetMesh().Get(), volume.GetMesh().Get());
  EXPECT_EQ(copy.GetMesh()->GetVertices(), volume.GetMesh()->GetVertices());
  EXPECT_EQ(copy.GetMesh()->GetColors(), volume.GetMesh()->GetColors());
}

// Comparing with == would treat -0 and +0 as equal and a NaN as different from itself. Comparing
// bytes does the opposite, which these cases need.
bool SameBits(const Math::Frustum& a, const Math::Frustum& b) {
  return std::memcmp(&a, &b, sizeof(Math::Frustum)) == 0;
}

// Children widen their parent's box and the box is built once when read: it
// must be the box, bit for bit, that merging the children one at a time
// built. Flat axes at -0 and +0 and a NaN corner are where a shortcut would
// show; the corner order matters for which of two equal values stays.
TEST(BoundingVolume, MergedChildrenBuildTheBoxOneMergeAtATimeBuilds) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    Matrix4x4 own;
    std::vector<Math::Frustum> children;
  };
  const auto box = [](Vector3 low, Vector3 high) { return BoundingVolume::MakeBox(low, high); };
  const Case cases[] = {
      {"three apart", Matrix4x4::Translation(1, 2, 3),
       {box({-9, 0, 0}, {-8, 1, 1}), box({2, 2, 2}, {30, 3, 3}), box({0, -40, 0}, {1, 0, 0.5f})}},
      {"turned parent", Matrix4x4::RotationZ(30), {box({0, 0, 0}, {1, 1, 1}), box({-1, -1, -1}, {0, 0, 0})}},
      {"flat at signed zeros", Matrix4x4::Scaling(0, 0, 0),
       {box({-0.0f, -0.0f, -0.0f}, {-0.0f, -0.0f, -0.0f}), box({0, 0, 0}, {0, 0, 0}),
        box({-0.0f, 0, -0.0f}, {-0.0f, 0, -0.0f})}},
      {"a NaN corner", Matrix4x4(), {box({0, 0, 0}, {nan, 1, 1}), box({-1, nan, -1}, {2, 2, 2})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoundingVolume parent;
    parent.Transform(c.own);
    Math::Frustum expected = parent.GetWorldBox();
    for (const Math::Frustum& childBox : c.children) {
      BoundingVolume child;
      child.SetLocalBox(childBox);
      // The parent's world box is not read inside this loop, so the merges pile up until the
      // comparison after it. In the first case x starts as -4 to 6 and the children widen it to -9
      // to 30.
      parent.Merge(child);
      expected = Math::Frustum::Merge(expected, childBox, 0.0f);
    }
    EXPECT_TRUE(SameBits(parent.GetWorldBox(), expected));
    // A new update starts again from the transformed local box.
    parent.Transform(c.own);
    // A volume that never had children shows what the parent must return to: nothing from the
    // earlier merges may survive a new transform.
    BoundingVolume fresh;
    fresh.Transform(c.own);
    for (int i = 0; i < Math::Frustum::CornerCount; ++i) {
      EXPECT_EQ(std::memcmp(&parent.GetWorldBox().corners[i], &fresh.GetWorldBox().corners[i], sizeof(Vector3)), 0)
          << i;
    }
  }
}

}  // namespace
