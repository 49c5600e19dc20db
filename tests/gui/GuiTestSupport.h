#pragma once

#include <memory>

#include "Engine_FontCache.h"
#include "Gui_Graphics.h"
#include "HeadlessTest.h"
#include "Input_Mouse.h"
#include "Internal_RenderQueue.h"
#include "PAL_Window.h"
#include "RecordingRenderer.h"
#include "Renderer_TextureManager.h"

// What the GUI draws through, as the HUD finds it in the game: an 800 x 600
// recording renderer with the texture registry a real renderer makes, a render queue, a font cache, a local mouse over an
// 800 x 600 window and a published drawing object. Fonts and skins are the
// generated ones beside the test binary.
class GuiDrawingTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    renderer = Testing::RecordingRenderer::Create(800, 600);
    Renderer::TextureManager::Create();
    queue = std::make_unique<Engine::RenderQueue>();
    queue->SetRenderer(renderer.Get());
    Engine::FontCache::SetInstance(&fonts);
    window = std::make_unique<PAL::Window>(800, 600);
    mouse = Input::Mouse::CreateLocal();
    mouse->SetWindow(window->GetHandle());
    graphics = std::make_unique<GUI::Graphics>();
    GUI::Graphics::SetInstance(graphics.get());
  }

  void TearDown() override {
    GUI::Graphics::SetInstance(nullptr);
    graphics.reset();
    mouse = nullptr;
    window.reset();
    Engine::FontCache::SetInstance(nullptr);
    fonts.Clear();
    queue.reset();
    Renderer::TextureManager::Destroy();
    renderer = nullptr;
    HeadlessTest::TearDown();
  }

  Core::SmartPtr<Engine::BitmapFont> DefaultFont() { return fonts.GetFont(GUI::GetFontPath("DefaultFont")); }
  const std::vector<Core::SmartPtr<Engine::ScreenObject>>& Queued() const { return queue->GetScreenObjects(); }

  Core::SmartPtr<Testing::RecordingRenderer> renderer;
  std::unique_ptr<Engine::RenderQueue> queue;
  Engine::FontCache fonts;
  std::unique_ptr<PAL::Window> window;
  Core::SmartPtr<Input::Mouse> mouse;
  std::unique_ptr<GUI::Graphics> graphics;
};
