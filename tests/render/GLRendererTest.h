#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Internal_OGLRenderer.h"
#include "Math_Matrix4x4.h"
#include "OS_Backend.h"
#include "PAL_Window.h"
#include "RenderTestFiles.h"
#include "Renderer_Effect.h"
#include "Renderer_Pass.h"
#include "Renderer_Technique.h"

// A visible 800 x 600 window on the display with the OpenGL renderer on it,
// an orthographic projection of one unit per pixel from the lower left corner,
// and the back buffer read back pixel by pixel. Derived fixtures may hide
// driver extensions before the renderer is made.
class GLRendererTest : public ::testing::Test, protected RenderTestFiles {
 protected:
  static constexpr int Width = 800;
  static constexpr int Height = 600;

  // Four corners counter-clockwise from (x0, y0), texture coordinates (0, 0)
  // to (1, 1) from there, two triangles.
  struct Quad {
    float vertices[12];
    float uv[8];
    std::uint16_t indices[6];
  };

  explicit GLRendererTest(Renderer::OGLRenderer::ExtensionFilter filter = nullptr)
      : RenderTestFiles("gl_test_"), filter(filter) {}

  void SetUp() override {
    ASSERT_EQ(OS::GetBackendKind(), OS::BackendKind::Sdl);
    window = std::make_unique<PAL::Window>(Width, Height);
    window->SetVisible(true);
    while (!PAL::PumpMessages()) {
    }
    Renderer::DisplaySettings settings(Width, Height);
    settings.window = window.get();
    Renderer::OGLRenderer::SetExtensionFilter(filter);
    renderer = Renderer::OGLRenderer::Create(settings);
    Renderer::OGLRenderer::SetExtensionFilter(nullptr);
    renderer->SetProjectionMatrix(Math::Matrix4x4::Orthographic(0.0f, Width, 0.0f, Height));
  }

  void TearDown() override {
    renderer = nullptr;
    window.reset();
  }

  static Quad MakeQuad(float x0, float y0, float x1, float y1) {
    return Quad{{x0, y0, 0, x1, y0, 0, x1, y1, 0, x0, y1, 0}, {0, 0, 1, 0, 1, 1, 0, 1}, {0, 1, 2, 0, 2, 3}};
  }

  // Draws the quad inside the effect's first technique, as the render queue does.
  void DrawQuad(const Quad& quad, Renderer::Effect& effect) {
    const Core::SmartPtr<Renderer::Technique> technique = effect.GetTechnique(0);
    technique->SaveStates();
    technique->GetPass(0)->Apply();
    renderer->SetVertexArray(quad.vertices);
    renderer->SetTexCoordArray(0, quad.uv);
    renderer->SetIndexArray16(quad.indices);
    renderer->SetPrimitiveType(Renderer::PrimitiveTriangles);
    renderer->DrawIndexedRange(0, 5);
    renderer->SetVertexArray(nullptr);
    renderer->SetTexCoordArray(0, nullptr);
    renderer->SetIndexArray16(nullptr);
    technique->RestoreStates();
  }

  static Pixel ReadBack(int x, int y, GLenum buffer = GL_BACK) {
    Pixel pixel{};
    glReadBuffer(buffer);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
  }

  // The whole back buffer, rows from the bottom, RGBA bytes packed.
  static std::vector<std::uint8_t> ReadWholePicture() {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(Width) * Height * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }

  // Colour channels within `tolerance` of the expected ones; alpha is not compared.
  static ::testing::AssertionResult Near(const Pixel& actual, const Pixel& expected, int tolerance = 2) {
    for (int c = 0; c < 3; ++c) {
      if (std::abs(actual[c] - expected[c]) > tolerance) {
        return ::testing::AssertionFailure() << "got (" << int{actual[0]} << ", " << int{actual[1]} << ", "
                                             << int{actual[2]} << "), expected (" << int{expected[0]} << ", "
                                             << int{expected[1]} << ", " << int{expected[2]} << ")";
      }
    }
    return ::testing::AssertionSuccess();
  }

  std::unique_ptr<PAL::Window> window;
  Core::SmartPtr<Renderer::OGLRenderer> renderer;

 private:
  Renderer::OGLRenderer::ExtensionFilter filter;
};
