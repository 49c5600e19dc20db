/*
 * Checks a render context whose vertex, texture coordinate and index arrays grow by one quad at a
 * time. A helper states what a fresh context looks like and serves both for a newly built object
 * and for one that was reset, so the two states are held to the same rules. Another appends glyph
 * quads straight into the public arrays, and the getters must then expose those same arrays. The
 * render queue tests cover both ends: a context that is not ready is left out, a ready one is
 * drawn in a single call.
 */
#include "Engine_StringRenderContext.h"

#include <gtest/gtest.h>

#include "FakeTexture.h"
#include "Internal_RenderQueue.h"
#include "RecordingRenderer.h"
#include "Renderer_StockEffects.h"

namespace {

using Engine::StringRenderContext;

// An empty array must be reported as a null pointer, not merely as a count of zero.
void ExpectFresh(const StringRenderContext& context) {
  EXPECT_EQ(context.GetKind(), Engine::ScreenObject::KindString);
  EXPECT_FALSE(context.HasEffect());
  EXPECT_EQ(context.GetVertices(), nullptr);
  EXPECT_EQ(context.GetTexCoords(), nullptr);
  EXPECT_EQ(context.GetIndices(), nullptr);
  EXPECT_EQ(context.GetIndexCount(), 0);
  Math::Color color;
  context.GetColor(color);
  EXPECT_EQ(color, Math::Color(0, 0, 0, 1));
  EXPECT_EQ(context.GetDepth(), 0.0f);
  EXPECT_TRUE(context.IsVisible());
  EXPECT_EQ(context.GetWorldMatrix(), Math::Matrix4x4());
  EXPECT_EQ(context.GetTextureMatrix(), Math::Matrix4x4());
  EXPECT_EQ(context.GetPrimitiveType(), Renderer::PrimitiveTriangles);
}

// One glyph quad, as the GUI lays it out.
void AddQuad(StringRenderContext& context) {
  // Taken before the new vertices go in, so the indices point at this quad: the second quad starts
  // at 4 and gets 4, 5, 6, 4, 6, 7.
  const auto first = static_cast<std::uint16_t>(context.vertices.size());
  for (int k = 0; k < 4; ++k) {
    context.vertices.emplace_back(static_cast<float>(k), 1.0f, 0.0f);
    context.texCoords.push_back(0.5f);
    context.texCoords.push_back(0.25f);
  }
  for (const std::uint16_t offset : {0, 1, 2, 0, 2, 3}) context.indices.push_back(static_cast<std::uint16_t>(first + offset));
}

TEST(StringRenderContext, AFreshContextIsNotReadyAndHasNoArrays) {
  const Core::SmartPtr<StringRenderContext> context(ENGINE_NEW StringRenderContext());
  ExpectFresh(*context);
  const Core::SmartPtr<Testing::RecordingRenderer> renderer = Testing::RecordingRenderer::Create();
  Engine::RenderQueue queue;
  queue.SetRenderer(renderer.Get());
  // The context has neither effect nor texture, so the queue must drop it instead of keeping it
  // for drawing.
  queue.AddScreenObject(context);
  EXPECT_TRUE(queue.GetScreenObjects().empty());
}

TEST(StringRenderContext, ReadyOnlyWithBothEffectAndTexture) {
  StringRenderContext context;
  context.effect = Renderer::CreateScreenTextEffect();
  EXPECT_FALSE(context.HasEffect()) << "effect without texture";
  context.effect = nullptr;
  context.texture = ENGINE_NEW Testing::FakeTexture();
  EXPECT_FALSE(context.HasEffect()) << "texture without effect";
  context.effect = Renderer::CreateScreenTextEffect();
  EXPECT_TRUE(context.HasEffect());
}

TEST(StringRenderContext, ReportsItsArraysAndResetsToTheConstructedState) {
  const Core::SmartPtr<Renderer::Effect> effect = Renderer::CreateScreenTextEffect();
  const Core::SmartPtr<Renderer::ITexture> texture(ENGINE_NEW Testing::FakeTexture());
  StringRenderContext context;
  context.effect = effect;
  context.texture = texture;
  AddQuad(context);
  AddQuad(context);
  context.color = Math::Color(1, 1, 1, 0.5f);
  context.depth = 3;
  context.visible = 0;
  context.worldMatrix = Math::Matrix4x4::Translation(1, 2, 3);
  EXPECT_EQ(context.GetIndexCount(), 12);
  EXPECT_EQ(context.GetVertices(), &context.vertices[0].x);
  // Element 3 is the x of the second vertex, which AddQuad sets to k = 1.
  EXPECT_EQ(context.GetVertices()[3], 1.0f) << "xyz triples, packed";
  EXPECT_EQ(context.GetTexCoords(), context.texCoords.data());
  EXPECT_EQ(context.GetIndices()[11], 7);
  EXPECT_EQ(context.GetQuadCount(), 2);
  // One reference is the local pointer, the other the context's. Reset must give up the latter,
  // which brings the count back to 1.
  EXPECT_EQ(effect->GetReferenceCount(), 2);

  context.Reset();
  ExpectFresh(context);
  EXPECT_EQ(effect->GetReferenceCount(), 1);
  EXPECT_EQ(texture->GetReferenceCount(), 1);
}

TEST(StringRenderContext, TheQueueDrawsAllItsIndices) {
  const Core::SmartPtr<Testing::RecordingRenderer> renderer = Testing::RecordingRenderer::Create();
  Engine::RenderQueue queue;
  queue.SetRenderer(renderer.Get());
  const Core::SmartPtr<StringRenderContext> context(ENGINE_NEW StringRenderContext());
  context->effect = Renderer::CreateScreenTextEffect();
  context->texture = ENGINE_NEW Testing::FakeTexture();
  AddQuad(*context);
  AddQuad(*context);
  AddQuad(*context);
  queue.AddScreenObject(context);
  queue.DrawScreenObjects();
  ASSERT_EQ(renderer->draws.size(), 1u);
  EXPECT_EQ(renderer->draws[0].count, 18);
  // Pointer equality shows the indices reach the renderer uncopied, so the context's arrays must
  // stay alive and unchanged until the queue has drawn.
  EXPECT_EQ(renderer->draws[0].indexArray, context->GetIndices());
}

}  // namespace
