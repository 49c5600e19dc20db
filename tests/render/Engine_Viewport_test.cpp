/*
 * Checks how a viewport confines drawing and clearing to its rectangle, and how it queues a
 * background picture. Apply changes the renderer's viewport and scissor, the clears run under
 * them, and Restore puts the earlier state back, so the calls belong in that order. A recording
 * renderer keeps the state and the clears for inspection. The background goes to the render queue
 * instead, as a quad in pixel units.
 */
#include "Engine_Viewport.h"

#include <gtest/gtest.h>

#include "FakeTexture.h"
#include "Internal_RenderQueue.h"
#include "RecordingRenderer.h"

namespace {

using Engine::Viewport;
using Testing::RecordingRenderer;

class ViewportTest : public ::testing::Test {
 protected:
  Core::SmartPtr<RecordingRenderer> renderer = RecordingRenderer::Create(800, 600);
};

TEST_F(ViewportTest, ApplyConfinesViewportAndScissorAndRestorePutsBackWhatWasThere) {
  // Values unlike those Apply sets, down to the depth range, so that Restore passes only by
  // bringing back the saved state and not some default.
  renderer->viewport = Renderer::ViewportSettings{5, 6, 700, 500, 0.25f, 0.75f};
  renderer->scissor.x = 1;
  renderer->scissor.width = 2;
  renderer->scissor.enabled = false;
  const Renderer::ScissorState scissorBefore = renderer->scissor;
  const Core::SmartPtr<Viewport> viewport(ENGINE_NEW Viewport(400, 0, 400, 300));

  viewport->Apply(renderer.Get());
  // The depth range becomes the full 0 to 1 whatever it was before.
  EXPECT_EQ(renderer->viewport, (Renderer::ViewportSettings{400, 0, 400, 300, 0.0f, 1.0f}));
  EXPECT_TRUE(renderer->scissor.enabled);
  EXPECT_EQ(renderer->scissor.x, 400);
  EXPECT_EQ(renderer->scissor.y, 0);
  EXPECT_EQ(renderer->scissor.width, 400);
  EXPECT_EQ(renderer->scissor.height, 300);

  viewport->Restore(renderer.Get());
  EXPECT_EQ(renderer->viewport, (Renderer::ViewportSettings{5, 6, 700, 500, 0.25f, 0.75f}));
  EXPECT_TRUE(renderer->scissor == scissorBefore);
}

TEST_F(ViewportTest, ClearsAreConfinedToTheRectangleAndUseTheClearColour) {
  const Core::SmartPtr<Viewport> viewport(ENGINE_NEW Viewport(0, 0, 400, 600));
  viewport->SetClearColor(Math::Color(0.5f, 0.25f, 1.0f, 1.0f));
  viewport->Apply(renderer.Get());
  viewport->Clear(renderer.Get());
  viewport->ClearColorBuffer(renderer.Get());
  viewport->Restore(renderer.Get());

  // The clears are recorded with the scissor in force at the time, so they can still be examined
  // after Restore. The scissor matters because an OpenGL clear is bounded by it and not by the
  // viewport.
  ASSERT_EQ(renderer->clears.size(), 2u);
  EXPECT_STREQ(renderer->clears[0].operation, "ClearBuffers");
  EXPECT_EQ(renderer->clears[0].color, viewport->GetClearColor());
  EXPECT_EQ(renderer->clears[0].depth, 1.0f);
  EXPECT_EQ(renderer->clears[0].stencil, 0);
  EXPECT_STREQ(renderer->clears[1].operation, "ClearColorBuffer");
  EXPECT_EQ(renderer->clears[1].color, viewport->GetClearColor());
  for (const auto& clear : renderer->clears) {
    EXPECT_TRUE(clear.scissor.enabled);
    EXPECT_EQ(clear.scissor.width, 400);
  }
}

TEST_F(ViewportTest, OnlyAViewportWithAPictureQueuesABackgroundFillingItsRectangle) {
  // QueueBackground is handed no queue, yet its item must arrive in this one, which therefore has
  // to exist before the call.
  Engine::RenderQueue queue;
  const Core::SmartPtr<Viewport> viewport(ENGINE_NEW Viewport(10, 20, 300, 200, 1));
  EXPECT_EQ(viewport->GetFlags(), 1);
  EXPECT_EQ(viewport->GetClearColor(), Math::Color(0.0f, 0.0f, 0.0f, 1.0f));
  // Without a picture the call must do nothing.
  viewport->QueueBackground();
  EXPECT_TRUE(queue.GetBackgrounds().empty());

  const Core::SmartPtr<Renderer::ITexture> picture(ENGINE_NEW Testing::FakeTexture(64, 32));
  viewport->SetBackgroundTexture(picture);
  viewport->QueueBackground();
  ASSERT_EQ(queue.GetBackgrounds().size(), 1u);
  const Engine::TextRenderContext& background = queue.GetBackgrounds()[0];
  EXPECT_EQ(background.texture.Get(), picture.Get());
  EXPECT_EQ(background.effect.Get(), queue.GetBackgroundEffect().Get());
  EXPECT_EQ(background.color, Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
  // The far corner is the origin plus the size: 10 + 300 = 310 and 20 + 200 = 220. The texture
  // coordinates span 0 to 1, so the 64 x 32 picture is stretched over the whole rectangle.
  const Math::Vector3 corners[] = {{10, 20, 0}, {310, 20, 0}, {310, 220, 0}, {10, 220, 0}};
  const float texCoords[] = {0, 0, 1, 0, 1, 1, 0, 1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(background.corners[static_cast<std::size_t>(i)], corners[i]) << i;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(background.texCoords[static_cast<std::size_t>(i)], texCoords[i]) << i;
  EXPECT_EQ(background.worldMatrix, Math::Matrix4x4());
  EXPECT_EQ(background.depth, 0.0f);
}

TEST_F(ViewportTest, AnUnreadableBackgroundFileStillGivesAPicture) {
  const Core::SmartPtr<Viewport> viewport(ENGINE_NEW Viewport(0, 0, 800, 600));
  viewport->SetBackgroundTexture(Core::String("\\Resources\\no such picture.png"));
  // A file that cannot be read still yields a texture with a real width, so code using the
  // background need not handle a null pointer after a failed load.
  ASSERT_NE(viewport->GetBackgroundTexture(), nullptr);
  EXPECT_GT(viewport->GetBackgroundTexture()->GetWidth(), 0);
  EXPECT_FALSE(viewport->GetBackgroundTexture()->HasMipmaps());
}

}  // namespace
