#include "Engine_BoundingVolume.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Core_Random.h"

namespace {

using Engine::BoundingVolume;
using Math::Matrix4x4;
using Math::Vector3;

TEST(BoundingVolume, ANewVolumeIsACubeOfHalfSizeFiveInARandomHalfTransparentColour) {
  Core::SeedRand(77);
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
  EXPECT_EQ(volume.GetMesh()->GetVertices()[6], Vector3(5, -5, -5));
}

TEST(BoundingVolume, MergingATurnedBoxGivesTheAxisAlignedBoxAroundIt) {
  BoundingVolume volume;
  volume.Transform(Matrix4x4::RotationZ(45));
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
  EXPECT_EQ(copy.GetWorldBox().corners[0], Vector3(1, 2, 3));
  EXPECT_NE(copy.GetMesh().Get(), volume.GetMesh().Get());
  EXPECT_EQ(copy.GetMesh()->GetVertices(), volume.GetMesh()->GetVertices());
  EXPECT_EQ(copy.GetMesh()->GetColors(), volume.GetMesh()->GetColors());
}

}  // namespace
