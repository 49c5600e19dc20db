#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Engine_FontCache.h"
#include "Internal_OGLRenderer.h"
#include "Internal_RenderQueue.h"
#include "Math_Color.h"
#include "OS_Backend.h"
#include "PAL_Window.h"

// The GUI drawn as the game draws it: the OpenGL renderer on a visible
// 800 x 600 window, a render queue and the generated fonts. The test display
// cannot read a front buffer back, so a frame is read from the back buffer
// before it would be presented.
class GuiDisplayTest : public ::testing::Test {
 public:
  using Rgb = std::array<int, 3>;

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
    renderer = Renderer::OGLRenderer::Create(settings);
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

  // The back buffer as RGB rows, bottom row first.
  void ReadFrame() {
    pixels.assign(static_cast<std::size_t>(Width) * Height * 3, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  }

  Rgb At(int x, int y) const {
    const std::size_t at = static_cast<std::size_t>(y) * Width * 3 + static_cast<std::size_t>(x) * 3;
    return Rgb{pixels[at], pixels[at + 1], pixels[at + 2]};
  }

  static ::testing::AssertionResult Near(const Rgb& actual, const Rgb& expected, int tolerance = 3) {
    for (std::size_t c = 0; c < 3; ++c) {
      if (std::abs(actual[c] - expected[c]) > tolerance) {
        return ::testing::AssertionFailure() << "got (" << actual[0] << ", " << actual[1] << ", " << actual[2]
                                             << "), expected (" << expected[0] << ", " << expected[1] << ", "
                                             << expected[2] << ")";
      }
    }
    return ::testing::AssertionSuccess();
  }

  std::unique_ptr<PAL::Window> window;
  Core::SmartPtr<Renderer::OGLRenderer> renderer;
  std::unique_ptr<Engine::RenderQueue> queue;
  Engine::FontCache fonts;
  std::vector<std::uint8_t> pixels;
  const Math::Color background{0.0f, 0.5f, 0.0f, 1.0f};
};
