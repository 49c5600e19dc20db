#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "BackBufferPixels.h"
#include "Engine_FontCache.h"
#include "Gui_HUD.h"
#include "Input_Mouse.h"
#include "Internal_RenderQueue.h"
#include "Math_Color.h"
#include "OS_Backend.h"
#include "PAL_Window.h"
#include "Renderer_IRenderer.h"

// The GUI drawn as the game draws it: the OpenGL renderer on a visible
// 800 x 600 window, a render queue and the generated fonts. The test display
// cannot read a front buffer back, so a pass's picture is read from the back
// buffer before it would be presented.
class GuiDisplayTest : public ::testing::Test {
 public:
  using Rgb = Testing::BackBufferPixels::Rgb;

 protected:
  static constexpr int Width = 800;
  static constexpr int Height = 600;

  void SetUp() override {
    ASSERT_EQ(OS::GetBackendKind(), OS::BackendKind::Sdl);
    window = std::make_unique<PAL::Window>(Width, Height);
    window->SetVisible(true);
    while (!PAL::PumpMessages()) {
    }
    Renderer::DisplaySettings settings(Width, Height);
    settings.window = window.get();
    renderer = Renderer::IRenderer::Create(settings);
    queue = std::make_unique<Engine::RenderQueue>();
    queue->SetRenderer(renderer.Get());
    Engine::FontCache::SetInstance(&fonts);
  }

  void TearDown() override {
    Engine::FontCache::SetInstance(nullptr);
    fonts.Clear();
    queue.reset();
    renderer = nullptr;
    window.reset();
  }

  void ReadPicture() { picture.Read(Width, Height); }
  Rgb At(int x, int y) const { return picture.At(x, y); }
  static ::testing::AssertionResult Near(const Rgb& actual, const Rgb& expected, int tolerance = 3) {
    return Testing::BackBufferPixels::Near(actual, expected, tolerance);
  }

  std::unique_ptr<PAL::Window> window;
  Core::SmartPtr<Renderer::IRenderer> renderer;
  std::unique_ptr<Engine::RenderQueue> queue;
  Engine::FontCache fonts;
  Testing::BackBufferPixels picture;
  const Math::Color background{0.0f, 0.5f, 0.0f, 1.0f};
};

// A HUD on that display, run and drawn as the game runs it, with the local
// mouse on the window.
class HudDisplayTest : public GuiDisplayTest {
 protected:
  void SetUp() override {
    GuiDisplayTest::SetUp();
    if (HasFatalFailure()) return;
    mouse = Input::Mouse::CreateLocal();
    mouse->SetWindow(window->GetHandle());
    hud = std::make_unique<GUI::HUD>();
  }

  void TearDown() override {
    hud.reset();
    mouse = nullptr;
    GuiDisplayTest::TearDown();
  }

  // Passes with the pointer held at (x, y) (client pixels, y up) until the
  // mouse has settled there; the last one is read back.
  void RunPassesPointingAt(int x, int y) {
    for (int pass = 0; pass < 5; ++pass) {
      mouse->SetPosition(x, y);
      PAL::PumpMessages();
      mouse->Update();
      renderer->ClearBuffers(background, 1.0f, 0);
      hud->Update(1.0f / 60.0f);
      hud->Render();
    }
    ReadPicture();
  }

  Core::SmartPtr<Input::Mouse> mouse;
  std::unique_ptr<GUI::HUD> hud;
};
