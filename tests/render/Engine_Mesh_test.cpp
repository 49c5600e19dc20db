/*
 * Checks how a mesh keeps its vertex lists, hands them to a renderer and copies itself. A
 * recording renderer notes the name of each call and the last pointers it was given, so the tests
 * can check both the order of the calls and that the mesh passes its own storage rather than a
 * copy. Binding comes first, then drawing a group, then unbinding. The remaining tests cover reuse
 * of the storage after clearing and what a clone shares with its source.
 */
#include "Engine_Mesh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeTexture.h"
#include "RecordingRenderer.h"
#include "Renderer_StockEffects.h"

namespace {

using Engine::IndexGroup;
using Engine::Mesh;
using Engine::TexCoord;
using Strings = std::vector<std::string>;

// A triangle with one texture coordinate for each vertex and a single group running from 0 to 2,
// both ends included. It has no indices; a test that needs them adds them itself.
Core::SmartPtr<Mesh> Triangle() {
  Core::SmartPtr<Mesh> mesh(ENGINE_NEW Mesh());
  mesh->AddVertex(Math::Vector3(0.0f, 0.0f, 0.0f));
  mesh->AddVertex(Math::Vector3(1.0f, 0.0f, 0.0f));
  mesh->AddVertex(Math::Vector3(0.0f, 1.0f, 0.0f));
  mesh->AddTexCoord(TexCoord{0.0f, 0.0f});
  mesh->AddTexCoord(TexCoord{1.0f, 0.0f});
  mesh->AddTexCoord(TexCoord{0.0f, 1.0f});
  mesh->AddIndexGroup(IndexGroup{0, 2, -1, 1});
  return mesh;
}

class MeshTest : public ::testing::Test {
 protected:
  Core::SmartPtr<Testing::RecordingRenderer> renderer = Testing::RecordingRenderer::Create();
};

TEST_F(MeshTest, AnEmptyMeshBindsNoVerticesYetSetsTriangles) {
  // Leaves the renderer on lines so that finding triangles afterwards proves BindArrays set them.
  // The calls are cleared next to keep this one out of the list.
  renderer->SetPrimitiveType(Renderer::PrimitiveLines);
  renderer->ClearCalls();
  const Mesh mesh;
  mesh.BindArrays(renderer.Get(), 0);
  EXPECT_EQ(renderer->GetCalls(), (Strings{"SetNormalArray", "SetColorArray", "SetSecondaryColorArray",
                                           "SetTexCoordArray", "SetPrimitiveType"}));
  EXPECT_EQ(renderer->primitiveType, Renderer::PrimitiveTriangles);
}

TEST_F(MeshTest, BindingHandsTheRendererTheListsAndSwitchesUnusedArraysOff) {
  const auto mesh = Triangle();
  mesh->AddIndex(2);
  mesh->AddIndex(1);
  mesh->AddIndex(0);
  // Plants a leftover colour array, as an earlier mesh might leave one. The triangle has no
  // colours, so binding must reset the pointer to null, or the draw would read this stale array.
  renderer->SetColorArray(&mesh->GetVertices()[0].x);
  renderer->ClearCalls();

  mesh->BindArrays(renderer.Get(), 0);
  EXPECT_EQ(renderer->GetCalls(),
            (Strings{"SetVertexArray", "SetIndexArray32", "SetNormalArray", "SetColorArray", "SetSecondaryColorArray",
                     "SetTexCoordArray", "SetPrimitiveType"}));
  EXPECT_EQ(renderer->vertexArray, &mesh->GetVertices()[0].x);
  EXPECT_EQ(renderer->indexArray, mesh->GetIndices().data());
  EXPECT_FALSE(renderer->indices16);
  EXPECT_EQ(renderer->texCoordArray, &mesh->GetTexCoords()[0].u);
  EXPECT_EQ(renderer->colorArray, nullptr);

  mesh->DrawGroup(renderer.Get(), 0);
  ASSERT_EQ(renderer->draws.size(), 1u);
  EXPECT_STREQ(renderer->draws[0].operation, "DrawIndexedRange");
  EXPECT_EQ(renderer->draws[0].first, 0);
  // The group's last index is inclusive, so 0 to 2 draws 2 - 0 + 1 = 3 indices.
  EXPECT_EQ(renderer->draws[0].count, 3);

  renderer->ClearCalls();
  mesh->UnbindArrays(renderer.Get(), 0);
  // The same arrays as in binding, in the same order, but the primitive type is left alone.
  EXPECT_EQ(renderer->GetCalls(), (Strings{"SetVertexArray", "SetIndexArray32", "SetNormalArray", "SetColorArray",
                                           "SetSecondaryColorArray", "SetTexCoordArray"}));
  EXPECT_EQ(renderer->vertexArray, nullptr);
  EXPECT_EQ(renderer->indexArray, nullptr);
  EXPECT_EQ(renderer->texCoordArray, nullptr);
}

TEST_F(MeshTest, PerVertexColoursAreBoundWhenPresent) {
  const auto mesh = Triangle();
  for (int i = 0; i < 3; ++i) mesh->AddColor(Math::Color(1.0f, 0.0f, 0.0f, 1.0f));
  mesh->SetColor(1, Math::Color(0.0f, 1.0f, 0.0f, 0.5f));
  mesh->BindArrays(renderer.Get(), 0);
  ASSERT_NE(renderer->colorArray, nullptr);
  // The colours form one run of floats, four to a vertex, so vertex 1 starts at element 4: red is
  // 4, green 5 and alpha 7.
  EXPECT_EQ(renderer->colorArray[4], 0.0f);
  EXPECT_EQ(renderer->colorArray[5], 1.0f);
  EXPECT_EQ(renderer->colorArray[7], 0.5f);
}

TEST(Mesh, ClearKeepsTheStorageForTheNextBuild) {
  const auto mesh = Triangle();
  mesh->ReserveVertices(6);
  // Taken after the reservation, which may itself move the storage. The six vertices added later
  // fit into the reserved room, so the address must not change.
  const Math::Vector3* storage = mesh->GetVertices().data();
  mesh->Clear();
  EXPECT_TRUE(mesh->GetVertices().empty());
  EXPECT_EQ(mesh->GetIndexGroupCount(), 0);
  for (int i = 0; i < 6; ++i) mesh->AddVertex(Math::Vector3(static_cast<float>(i), 0.0f, 0.0f));
  EXPECT_EQ(mesh->GetVertices().data(), storage);
  mesh->SetVertex(5, Math::Vector3(9.0f, 8.0f, 7.0f));
  EXPECT_EQ(mesh->GetVertices()[5], Math::Vector3(9.0f, 8.0f, 7.0f));
}

TEST(Mesh, ACloneHasItsOwnListsAndItsOwnEffectsWithTheSameTextures) {
  const auto mesh = Triangle();
  const Core::SmartPtr<Renderer::ITexture> texture(ENGINE_NEW Testing::FakeTexture());
  const Core::SmartPtr<Renderer::Effect> effect = Renderer::CreateTextEffect();
  effect->SetTexture(1, texture);
  mesh->AddEffect(effect);

  const Core::SmartPtr<Mesh> copy(mesh->Clone());
  // Changing the original after the copy is made shows that the copy's lists are separate; shared
  // ones would show the new vertex and group end.
  mesh->SetVertex(0, Math::Vector3(5.0f, 5.0f, 5.0f));
  mesh->GetIndexGroup(0).last = 1;

  EXPECT_EQ(copy->GetVertices()[0], Math::Vector3(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(copy->GetIndexGroup(0).last, 2);
  EXPECT_EQ(copy->GetTexCoords().size(), 3u);
  ASSERT_EQ(copy->GetEffects().size(), 1u);
  // The effect is a new object, but slot 1 still points to the same texture, so textures are
  // shared and not duplicated.
  EXPECT_NE(copy->GetEffects()[0].Get(), effect.Get());
  EXPECT_EQ(copy->GetEffects()[0]->GetTexture(1).Get(), texture.Get());
  EXPECT_EQ(copy->GetPrimitiveType(), Renderer::PrimitiveTriangles);
}

}  // namespace
