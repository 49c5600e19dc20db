/*
 * Exercises the renderer and its adapter where no OpenGL is available, so the checks read recorded
 * state, window state and reference counts instead of pixels. Most tests use the fixture's
 * ready-made renderer and window; the factory and adapter tests build their own objects and check
 * that the global instances vanish with the last owner.
 */
#include "Internal_OGLRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "HeadlessRendererTest.h"
#include "OS_Backend.h"
#include "OS_WindowSystem.h"
#include "Renderer_AdapterLock.h"
#include "Renderer_Surface.h"
#include "Renderer_SurfaceBlit.h"
#include "Renderer_TextureManager.h"

namespace {

// Without OpenGL the renderer keeps its records, draws nothing and still
// switches the window between desktop and full screen.
using OGLRendererWithoutOpenGL = HeadlessRendererTest;

TEST_F(OGLRendererWithoutOpenGL, IsTheInstanceUntilItGoes) {
  EXPECT_EQ(Renderer::IRenderer::GetInstance().Get(), renderer.Get());
  EXPECT_FALSE(Renderer::OGLRenderer::IsGLExtensionSupported("GL_ARB_multitexture"));
  // The fixture's pointer is the last owner. GetInstance must not keep the renderer alive by
  // itself, or the next check would still find it.
  renderer = nullptr;
  EXPECT_EQ(Renderer::IRenderer::GetInstance().Get(), nullptr);
}

// The folders above the renderer make it through the interface alone.
TEST_F(HeadlessTest, TheInterfacesFactoryMakesTheOpenGLRendererWithItsTextureRegistry) {
  // Declared before the renderer pointer and so destroyed after it, because the settings carry
  // only the window's plain address.
  PAL::Window window(800, 600);
  Renderer::DisplaySettings settings(800, 600);
  settings.window = &window;
  Core::SmartPtr<Renderer::IRenderer> made = Renderer::IRenderer::Create(settings);
  EXPECT_NE(dynamic_cast<Renderer::OGLRenderer*>(made.Get()), nullptr);
  EXPECT_EQ(Renderer::IRenderer::GetInstance().Get(), made.Get());
  EXPECT_TRUE(Renderer::TextureManager::Exists());
  made = nullptr;
  EXPECT_EQ(Renderer::IRenderer::GetInstance().Get(), nullptr);
  EXPECT_FALSE(Renderer::TextureManager::Exists());
}

TEST_F(OGLRendererWithoutOpenGL, ProjectAndUnprojectRoundTrip) {
  // The viewport starts away from the origin, so a round trip holds only if both directions
  // account for its offset.
  renderer->SetViewport(Renderer::ViewportSettings{20, 10, 640, 480, 0.0f, 1.0f});
  renderer->SetProjectionMatrix(Math::Matrix4x4::Perspective(60.0f, 640.0f / 480.0f, 1.0f, 1000.0f));
  // Turning about z keeps depth, so the points lie 300, 280 and 340 in front of the eye, between
  // the planes at 1 and 1000. Depth values crowd towards 1 there: near 300, one float step is
  // about 0.005 units, hence the tolerance of 0.01.
  renderer->SetViewMatrix(Math::Matrix4x4::Translation(0.0f, 0.0f, -300.0f));
  renderer->SetWorldMatrix(Math::Matrix4x4::RotationZ(30.0f));
  const Math::Vector3 points[] = {{0, 0, 0}, {100, -50, 20}, {-120, 80, -40}};
  for (const Math::Vector3& point : points) {
    Math::Vector3 window;
    Math::Vector3 back;
    ASSERT_TRUE(renderer->Project(window, point));
    ASSERT_TRUE(renderer->Unproject(back, window));
    EXPECT_NEAR(back.x, point.x, 1e-2f);
    EXPECT_NEAR(back.y, point.y, 1e-2f);
    EXPECT_NEAR(back.z, point.z, 1e-2f);
  }
  Math::Vector3 untouched(7, 8, 9);
  // A projection scaled to zero has no inverse. Unproject must then report failure and leave its
  // output as the caller had it.
  renderer->SetProjectionMatrix(Math::Matrix4x4::Scaling(0.0f, 0.0f, 0.0f));
  EXPECT_FALSE(renderer->Unproject(untouched, Math::Vector3(1, 2, 0.5f)));
  EXPECT_EQ(untouched, Math::Vector3(7, 8, 9));
}

TEST_F(OGLRendererWithoutOpenGL, TogglingFullScreenTwiceRestoresTheWindow) {
  window->SetPosition(123, 45);
  OS::WindowSystem& windows = OS::GetWindowSystem();

  renderer->ToggleFullScreen();
  EXPECT_TRUE(renderer->GetDisplaySettings().fullScreen);
  OS::WindowState state = windows.GetState(window->GetHandle());
  EXPECT_FALSE(state.bordered);
  EXPECT_TRUE(state.topMost);
  EXPECT_TRUE(state.visible);
  // Starting at -1 keeps an output that was never written from passing as the expected 0.
  int x = -1;
  int y = -1;
  window->GetPosition(&x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);

  renderer->ToggleFullScreen();
  EXPECT_FALSE(renderer->GetDisplaySettings().fullScreen);
  // The state is a copy taken at the time of the call, so it has to be fetched again after the
  // second toggle.
  state = windows.GetState(window->GetHandle());
  EXPECT_TRUE(state.bordered);
  EXPECT_FALSE(state.topMost);
  EXPECT_TRUE(state.visible);
  window->GetPosition(&x, &y);
  EXPECT_EQ(x, 123);
  EXPECT_EQ(y, 45);
  int width = 0;
  int height = 0;
  windows.GetClientSize(window->GetHandle(), width, height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
}

TEST_F(OGLRendererWithoutOpenGL, PresentEmptiesTheBlitQueue) {
  const Core::SmartPtr<Renderer::Surface> surface(ENGINE_NEW Renderer::Surface(4, 4, 0));
  Renderer::SurfaceBlit blit;
  blit.surface = surface;
  blit.width = 4;
  blit.height = 4;
  renderer->DrawSurface(blit);
  renderer->DrawSurface(blit);
  // Drops this blit's own reference, leaving the local pointer and the two queued copies: 1 + 2 =
  // 3. Present must release both copies even though it draws nothing.
  blit.surface = nullptr;
  EXPECT_EQ(surface->GetReferenceCount(), 3);
  renderer->Present();
  EXPECT_EQ(surface->GetReferenceCount(), 1);
}

TEST_F(OGLRendererWithoutOpenGL, VSyncIsRecordedWithoutSwapControl) {
  EXPECT_FALSE(renderer->IsSwapControlSupported());
  EXPECT_TRUE(renderer->IsVSync());
  renderer->SetVSync(false);
  EXPECT_FALSE(renderer->IsVSync());
  EXPECT_FALSE(renderer->GetDisplaySettings().vsync);
}

TEST_F(OGLRendererWithoutOpenGL, ScissorRecordStartsAt640By480) {
  Renderer::ScissorState scissor;
  // Set to a wrong value first, so that 640 can only come from the renderer's record.
  scissor.width = 1;
  renderer->GetScissorState(scissor);
  EXPECT_EQ(scissor.width, 640);
  EXPECT_EQ(scissor.height, 480);
  EXPECT_FALSE(scissor.enabled);
}

TEST(AdapterLock, LocksShareOneAdapterWhichGoesWithTheLast) {
  // A plain pointer, so that it does not itself keep the adapter alive past the block. Afterwards
  // its value is not used.
  Renderer::Adapter* shared = nullptr;
  {
    const Renderer::AdapterLock first;
    const Renderer::AdapterLock second;
    shared = &*first;
    EXPECT_EQ(&*second, shared);
    EXPECT_EQ(Renderer::Adapter::GetInstance().Get(), shared);
  }
  EXPECT_EQ(Renderer::Adapter::GetInstance().Get(), nullptr);
}

}  // namespace
