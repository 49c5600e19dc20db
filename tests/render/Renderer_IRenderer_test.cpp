/*
 * Checks who keeps renderer objects alive and what display settings take from the desktop. The
 * renderer tests count references around a recording renderer, which keeps the blits it receives
 * for inspection. The settings tests choose a back end first, because the constructor asks it for
 * the depth and rate.
 */
#include "Renderer_IRenderer.h"

#include <gtest/gtest.h>

#include "OS_Backend.h"
#include "RecordingRenderer.h"
#include "Renderer_DisplaySettings.h"
#include "Renderer_DrawSurfaceCommand.h"

namespace {

using namespace Renderer;

TEST(RendererInstance, IsNullBeforeCreationAndAfterTheLastRelease) {
  EXPECT_FALSE(IRenderer::GetInstance());
  {
    const auto renderer = Testing::RecordingRenderer::Create();
    const Core::SmartPtr<IRenderer> instance = IRenderer::GetInstance();
    EXPECT_EQ(instance.Get(), renderer.Get());
    // The two are the local pointers, so the global access point adds no count of its own and the
    // renderer can die with the block.
    EXPECT_EQ(renderer->GetReferenceCount(), 2);
  }
  EXPECT_FALSE(IRenderer::GetInstance());
}

TEST(RendererInstance, ReplacingTheInstanceKeepsTheNewOneWhenTheOldDies) {
  auto first = Testing::RecordingRenderer::Create();
  const auto second = Testing::RecordingRenderer::Create();
  // The first renderer dies after the second has registered, so its destruction must not clear an
  // instance that is no longer itself.
  first = nullptr;
  EXPECT_EQ(IRenderer::GetInstance().Get(), second.Get());
}

TEST(DrawSurfaceCommand, HoldsItsSurfaceAndBlitsItWhenRun) {
  const auto renderer = Testing::RecordingRenderer::Create();
  SurfaceBlit blit;
  blit.surface = ENGINE_NEW Surface(4, 4, 0);
  blit.destX = 3;
  blit.sourceY = 1;
  blit.width = 2;
  blit.height = 2;
  blit.flipY = true;
  Core::SmartPtr<RasterCommand> command(ENGINE_NEW DrawSurfaceCommand(blit));
  EXPECT_EQ(blit.surface->GetReferenceCount(), 2);

  command->Execute(*renderer);
  ASSERT_EQ(renderer->blits.size(), 1u);
  const SurfaceBlit& drawn = renderer->blits[0];
  EXPECT_EQ(drawn.surface.Get(), blit.surface.Get());
  EXPECT_EQ(drawn.destX, 3);
  EXPECT_EQ(drawn.sourceY, 1);
  EXPECT_TRUE(drawn.flipY);
  EXPECT_FALSE(drawn.flipX);

  // The recorded blit holds the surface too, so it has to go before the count can fall to one. The
  // reference drawn dangles from here on.
  renderer->blits.clear();
  command = nullptr;
  EXPECT_EQ(blit.surface->GetReferenceCount(), 1);
}

// Selects a back end for one test and puts the previous one back.
class BackendScope {
 public:
  // The initializer reads the current kind before the body changes it.
  explicit BackendScope(OS::BackendKind kind) : previous(OS::GetBackendKind()) { OS::SelectBackend(kind); }
  ~BackendScope() { OS::SelectBackend(previous); }

 private:
  const OS::BackendKind previous;
};

TEST(DisplaySettings, FromASizeTakeTheDesktopDepthAndRate) {
  const BackendScope headless(OS::BackendKind::Headless);
  const DisplaySettings settings(800, 600);
  EXPECT_EQ(settings.width, 800);
  EXPECT_EQ(settings.height, 600);
  EXPECT_EQ(settings.refreshRate, 60);
  EXPECT_EQ(settings.colorBits, 32);
  EXPECT_EQ(settings.multisample, 0);
  EXPECT_EQ(settings.depthBits, 24);
  EXPECT_EQ(settings.stencilBits, 8);
  EXPECT_EQ(settings.window, nullptr);
  EXPECT_FALSE(settings.fullScreen);
  EXPECT_FALSE(settings.vsync);
}

TEST(DisplaySettings, OnTheDisplayBackEndTheDesktopAnswersWithOrWithoutADisplay) {
  const BackendScope sdl(OS::BackendKind::Sdl);
  const DisplaySettings settings(640, 480);
  // The machine's real desktop may answer here, so only lower bounds can be checked.
  EXPECT_GT(settings.refreshRate, 0);
  EXPECT_GE(settings.colorBits, 16);
  EXPECT_EQ(settings.width, 640);
}

}  // namespace
