#pragma once

#include <memory>

#include "HeadlessTest.h"
#include "Internal_OGLRenderer.h"
#include "PAL_Window.h"

// The OpenGL renderer on a visible 800 x 600 window of the headless back end,
// asked for vsync. There is no OpenGL there: the renderer keeps its records,
// draws nothing, and textures decode for their sizes only.
class HeadlessRendererTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    window = std::make_unique<PAL::Window>(800, 600);
    window->SetVisible(true);
    Renderer::DisplaySettings settings(800, 600);
    settings.window = window.get();
    settings.vsync = true;
    renderer = Renderer::OGLRenderer::Create(settings);
  }

  void TearDown() override {
    renderer = nullptr;
    window.reset();
    HeadlessTest::TearDown();
  }

  std::unique_ptr<PAL::Window> window;
  Core::SmartPtr<Renderer::OGLRenderer> renderer;
};
