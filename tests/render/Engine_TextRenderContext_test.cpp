/*
 * Checks a render context that holds exactly one textured quad in fixed-size arrays, with its
 * effect, texture, matrices, colour and depth. A filled context is either reset and compared field
 * by field with a constructed one, or copied and compared with its source. Reference counts on the
 * shared effect and texture show who still holds them at each step.
 */
#include "Engine_TextRenderContext.h"

#include <gtest/gtest.h>

#include "FakeTexture.h"
#include "Renderer_StockEffects.h"

namespace {

using Engine::TextRenderContext;

void ExpectConstructed(const TextRenderContext& context) {
  EXPECT_EQ(context.effect, nullptr);
  EXPECT_EQ(context.texture, nullptr);
  EXPECT_EQ(context.worldMatrix, Math::Matrix4x4());
  EXPECT_EQ(context.textureMatrix, Math::Matrix4x4());
  for (const auto& corner : context.corners) EXPECT_EQ(corner, Math::Vector3());
  for (const float coordinate : context.texCoords) EXPECT_EQ(coordinate, 0.0f);
  EXPECT_EQ(context.color, Math::Color(0.0f, 0.0f, 0.0f, 1.0f));
  // The index pattern is part of the constructed state: two triangles sharing the diagonal from
  // corner 0 to corner 2.
  EXPECT_EQ(context.indices, (std::array<std::uint16_t, 6>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(context.depth, 0.0f);
  EXPECT_TRUE(context.IsVisible());
  EXPECT_EQ(context.GetPrimitiveType(), Renderer::PrimitiveTriangles);
  EXPECT_EQ(context.GetKind(), Engine::ScreenObject::KindQuad);
  EXPECT_EQ(context.GetIndexCount(), 6);
  EXPECT_FALSE(context.HasEffect());
}

// Gives the fields it touches values that differ from the constructed ones, so a later comparison
// can tell whether they were restored or copied.
TextRenderContext Filled(const Core::SmartPtr<Renderer::Effect>& effect,
                         const Core::SmartPtr<Renderer::ITexture>& texture) {
  TextRenderContext context;
  context.effect = effect;
  context.texture = texture;
  context.worldMatrix = Math::Matrix4x4::Translation(1.0f, 2.0f, 3.0f);
  context.corners[2] = Math::Vector3(4.0f, 5.0f, 0.0f);
  context.texCoords[3] = 0.5f;
  context.color = Math::Color(1.0f, 1.0f, 0.0f, 0.5f);
  context.depth = 2.0f;
  context.visible = 0;
  return context;
}

TEST(TextRenderContext, ResetReleasesEffectAndTextureAndRestoresEveryField) {
  const Core::SmartPtr<Renderer::Effect> effect = Renderer::CreateScreenTextEffect();
  const Core::SmartPtr<Renderer::ITexture> texture(ENGINE_NEW Testing::FakeTexture());
  TextRenderContext context = Filled(effect, texture);
  EXPECT_TRUE(context.HasEffect());
  // The test's pointer and the context's; the local inside Filled must leave no reference behind.
  EXPECT_EQ(effect->GetReferenceCount(), 2);
  context.Reset();
  ExpectConstructed(context);
  EXPECT_EQ(effect->GetReferenceCount(), 1);
  EXPECT_EQ(texture->GetReferenceCount(), 1);
  // The same check on an untouched object ties Reset to the constructor.
  ExpectConstructed(TextRenderContext());
}

TEST(TextRenderContext, CopiesShareEffectAndTextureButNotTheirOwnCount) {
  const Core::SmartPtr<Renderer::Effect> effect = Renderer::CreateScreenTextEffect();
  const Core::SmartPtr<Renderer::ITexture> texture(ENGINE_NEW Testing::FakeTexture());
  const Core::SmartPtr<TextRenderContext> source(ENGINE_NEW TextRenderContext(Filled(effect, texture)));
  const Core::SmartPtr<TextRenderContext> target(ENGINE_NEW TextRenderContext());
  *target = *source;
  // The count tells how many pointers hold target itself, so assigning new contents must leave it
  // at 1.
  EXPECT_EQ(target->GetReferenceCount(), 1);
  EXPECT_EQ(target->GetEffect().Get(), effect.Get());
  EXPECT_EQ(target->GetTexture().Get(), texture.Get());
  // Held by the test, by source and by target.
  EXPECT_EQ(effect->GetReferenceCount(), 3);
  EXPECT_EQ(target->corners[2], Math::Vector3(4.0f, 5.0f, 0.0f));
  EXPECT_FALSE(target->IsVisible());
  Math::Color color;
  target->GetColor(color);
  EXPECT_EQ(color, Math::Color(1.0f, 1.0f, 0.0f, 0.5f));

  // Assigning an object to itself must neither drop nor add a reference, and must keep the
  // contents.
  TextRenderContext& self = *target;
  *target = self;
  EXPECT_EQ(effect->GetReferenceCount(), 3);
  // Three floats per corner, so element 6 is the x of corner 2.
  EXPECT_EQ(target->GetVertices()[6], 4.0f);
  EXPECT_EQ(target->GetTexCoords()[3], 0.5f);
}

}  // namespace
