#include "Internal_OGLRenderer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <tuple>
#include <vector>

#include "GLRendererTest.h"
#include "Internal_LetterboxTarget.h"
#include "Internal_TextureOGL.h"
#include "OS_GL.h"
#include "OS_Image.h"
#include "OS_InputSystem.h"
#include "OS_Path.h"
#include "OS_WindowSystem.h"
#include "Renderer_CullingState.h"
#include "Renderer_DebugReports.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_StockEffects.h"
#include "Renderer_Surface.h"
#include "Renderer_SurfaceBlit.h"
#include "Renderer_TextureUnitState.h"

namespace {

const Math::Color ClearGrey(0.25f, 0.25f, 0.25f, 1.0f);

class OGLRendererDrawing : public GLRendererTest {
 protected:
  // 8 x 8 pixels in four single-coloured quadrants: red and green on top,
  // blue and white below.
  Core::SmartPtr<Renderer::ITexture> QuadrantTexture() {
    std::vector<Pixel> pixels;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) pixels.push_back(y < 4 ? (x < 4 ? Red : Green) : (x < 4 ? Blue : White));
    }
    return Renderer::TextureOGL::Create(Core::String(WritePng("quadrants.png", 8, 8, pixels)), false);
  }

  void DrawSprite(const Core::SmartPtr<Renderer::ITexture>& texture, const Quad& quad) {
    const Core::SmartPtr<Renderer::Effect> sprite = Renderer::CreateSpriteEffect();
    renderer->SetTexture(0, texture);
    DrawQuad(quad, *sprite);
  }
};

TEST_F(OGLRendererDrawing, ATexturedQuadWithTheSpriteStatesShowsItsTexture) {
  renderer->ClearBuffers(ClearGrey, 1.0f, 0);
  DrawSprite(QuadrantTexture(), MakeQuad(100, 100, 300, 300));
  EXPECT_TRUE(Near(ReadBack(150, 150), Blue));
  EXPECT_TRUE(Near(ReadBack(250, 150), White));
  EXPECT_TRUE(Near(ReadBack(150, 250), Red));
  EXPECT_TRUE(Near(ReadBack(250, 250), Green));
  EXPECT_TRUE(Near(ReadBack(50, 50), Grey));
  EXPECT_TRUE(Near(ReadBack(350, 350), Grey));
}

// A texture whose levels are stored beside it holds its full-size image alone
// while drawn at its full size; the first draw that samples it smaller finds
// its levels there (stored blue, the image red).
TEST_F(OGLRendererDrawing, AMipmappedTextureGetsItsLevelsAtTheFirstDrawThatSamplesThem) {
  const std::string path = WriteFilledPng("levels later.png", 16, 16, Red);
  OS::Bitmap strip;  // levels 1 to 4 of a 16 x 16 image, one below the other
  strip.width = 8;
  strip.height = 8 + 4 + 2 + 1;
  for (int i = 0; i < strip.width * strip.height; ++i) strip.pixels.insert(strip.pixels.end(), Blue.begin(), Blue.end());
  ASSERT_TRUE(OS::WritePng(PathFor("levels later.png.mips"), strip));
  const auto texture = Renderer::TextureOGL::Create(Core::String(path), true);
  renderer->ClearBuffers(ClearGrey, 1.0f, 0);

  renderer->SetFullSizeSampling(true);
  DrawSprite(texture, MakeQuad(100, 100, 116, 116));
  renderer->SetFullSizeSampling(false);
  EXPECT_TRUE(Near(ReadBack(108, 108), Red));
  EXPECT_FALSE(texture->HoldsMipLevels());

  DrawSprite(texture, MakeQuad(200, 200, 204, 204));
  EXPECT_TRUE(texture->HoldsMipLevels());
  EXPECT_TRUE(Near(ReadBack(202, 202), Blue));
}

// Mirrored sprites are drawn with their corners reversed, so their triangles
// turn the other way: the sprite states must not cull them.
TEST_F(OGLRendererDrawing, AMirroredQuadShowsItsTextureMirrored) {
  Renderer::CullingState culling;
  renderer->SetCullingState(culling);
  renderer->ClearBuffers(ClearGrey, 1.0f, 0);
  DrawSprite(QuadrantTexture(), MakeQuad(300, 100, 100, 300));
  EXPECT_TRUE(Near(ReadBack(150, 150), White));
  EXPECT_TRUE(Near(ReadBack(250, 150), Blue));
  EXPECT_TRUE(Near(ReadBack(150, 250), Green));
  EXPECT_TRUE(Near(ReadBack(250, 250), Red));
}

TEST_F(OGLRendererDrawing, TranslucentTexelsBlendAndClearOnesAreDiscarded) {
  std::vector<Pixel> pixels(16 * 16, Pixel{255, 0, 0, 128});
  for (int i = 0; i < 16 * 8; ++i) pixels[i] = Pixel{255, 255, 255, 0};
  const auto texture =
      Renderer::TextureOGL::Create(Core::String(WritePng("translucent.png", 16, 16, pixels)), false);
  renderer->ClearBuffers(Math::Color(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
  DrawSprite(texture, MakeQuad(0, 0, 200, 200));
  EXPECT_TRUE(Near(ReadBack(100, 50), Pixel{128, 127, 0, 255}, 3));
  EXPECT_TRUE(Near(ReadBack(100, 150), Green));
}

// The draws are guarded by the renderer's own records: arrays another piece
// of code left enabled in OpenGL must not be drawn from.
TEST_F(OGLRendererDrawing, DrawsWithoutAVertexArrayOrWithAnEmptyRangeDrawNothing) {
  const Quad quad = MakeQuad(0, 0, Width, Height);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, quad.vertices);
  renderer->ClearColorBuffer(ClearGrey);
  renderer->SetColor(Math::Color(1.0f, 0.0f, 0.0f, 1.0f));
  renderer->SetPrimitiveType(Renderer::PrimitiveTriangleFan);
  renderer->DrawPrimitives(4);
  EXPECT_TRUE(Near(ReadBack(400, 300), Grey));

  renderer->SetVertexArray(quad.vertices);
  renderer->DrawIndexedRange(5, 4);
  EXPECT_TRUE(Near(ReadBack(400, 300), Grey));
  renderer->SetPrimitiveType(3);
  renderer->DrawPrimitives(4);
  EXPECT_TRUE(Near(ReadBack(400, 300), Grey));

  renderer->SetPrimitiveType(Renderer::PrimitiveTriangleFan);
  renderer->DrawIndexedRange(0, 3);
  EXPECT_TRUE(Near(ReadBack(400, 300), Red));
}

// Textures are bound only when something is drawn, and only where the
// context does not hold them already. Whatever binds or deletes a texture in
// between, outside the renderer's own setter, must not leave a draw showing
// another texture than the one set, nor a draw after an unset one textured.
TEST_F(OGLRendererDrawing, EachDrawShowsTheTextureSetForItWhateverHappenedBetween) {
  const auto filled = [this](const char* name, const Pixel& colour) {
    return Renderer::TextureOGL::Create(Core::String(WriteFilledPng(name, 4, 4, colour)), false);
  };
  const auto red = filled("red.png", Red);
  Core::SmartPtr<Renderer::ITexture> kept;
  struct Between {
    const char* what;
    std::function<void()> happen;
  };
  const Between cases[] = {
      {"nothing", [] {}},
      {"another texture loaded", [&] { kept = filled("green.png", Green); }},
      {"another texture loaded and released", [&] { filled("blue.png", Blue); }},
      {"the renderer's texture unset, then a texture loaded", [&] {
         renderer->SetTexture(0, nullptr);
         kept = filled("white.png", White);
       }},
  };
  for (const Between& between : cases) {
    renderer->ClearBuffers(ClearGrey, 1.0f, 0);
    DrawSprite(red, MakeQuad(100, 100, 200, 200));
    between.happen();
    DrawSprite(red, MakeQuad(300, 100, 400, 200));
    EXPECT_TRUE(Near(ReadBack(150, 150), Red)) << between.what;
    EXPECT_TRUE(Near(ReadBack(350, 150), Red)) << between.what;
  }

  // Unset, a draw with texturing on shows the pass's white, however the
  // texture it followed was bound.
  renderer->ClearBuffers(ClearGrey, 1.0f, 0);
  DrawSprite(red, MakeQuad(100, 100, 200, 200));
  DrawSprite(nullptr, MakeQuad(300, 100, 400, 200));
  EXPECT_TRUE(Near(ReadBack(350, 150), White));
  // And a texture deleted while bound leaves nothing bound that a later
  // texture under a reused name could be mistaken for.
  DrawSprite(filled("doomed.png", Green), MakeQuad(500, 100, 600, 200));
  renderer->SetTexture(0, nullptr);
  DrawSprite(filled("reborn.png", Red), MakeQuad(500, 300, 600, 400));
  EXPECT_TRUE(Near(ReadBack(550, 150), Green));
  EXPECT_TRUE(Near(ReadBack(550, 350), Red));
}

// The records start at the engine's values while OpenGL keeps its own until a
// kind is first set: culling and the depth test are recorded on and are off.
TEST_F(OGLRendererDrawing, InitialRecordsAreNotSentUntilFirstSet) {
  Renderer::CullingState culling;
  Renderer::DepthBufferState depth;
  renderer->GetCullingState(culling);
  renderer->GetDepthBufferState(depth);
  EXPECT_TRUE(culling.enabled);
  EXPECT_TRUE(depth.enabled);
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  renderer->SetCullingState(culling);
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

// Secondary colours are three floats per vertex, packed like every other array.
TEST_F(OGLRendererDrawing, SecondaryColoursArePackedTightly) {
  const float colours[] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  renderer->SetSecondaryColorArray(colours);
  EXPECT_TRUE(glIsEnabled(GL_SECONDARY_COLOR_ARRAY));
  GLint size = 0;
  GLint stride = -1;
  GLvoid* pointer = nullptr;
  glGetIntegerv(GL_SECONDARY_COLOR_ARRAY_SIZE, &size);
  glGetIntegerv(GL_SECONDARY_COLOR_ARRAY_STRIDE, &stride);
  glGetPointerv(GL_SECONDARY_COLOR_ARRAY_POINTER, &pointer);
  EXPECT_EQ(size, 3);
  EXPECT_EQ(stride, 0);
  EXPECT_EQ(pointer, colours);
  renderer->SetSecondaryColorArray(nullptr);
  EXPECT_FALSE(glIsEnabled(GL_SECONDARY_COLOR_ARRAY));
}

// The picture is scaled into its box and only the bars beside it are
// cleared, whatever scissor the game left on: a drawable half the window's
// height gets bars left and right of a 400 x 300 box, and the window above
// it is not touched. The scissor, its box and the clear colour stay as they were.
TEST_F(OGLRendererDrawing, TheLetterboxClearsOnlyTheBarsBesideThePicture) {
  renderer->ClearColorBuffer(ClearGrey);
  auto target = Renderer::LetterboxTarget::Create(Width, Height);
  if (!target) GTEST_SKIP() << "no framebuffer objects";
  target->Bind();
  renderer->ClearColorBuffer(Math::Color(1.0f, 0.0f, 0.0f, 1.0f));
  glEnable(GL_SCISSOR_TEST);
  glScissor(10, 20, 30, 40);
  target->CopyToWindow(Width, Height / 2);
  EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
  GLint box[4] = {};
  glGetIntegerv(GL_SCISSOR_BOX, box);
  EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{10, 20, 30, 40}));
  GLfloat clearColour[4] = {};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
  EXPECT_EQ(clearColour[0], 1.0f);
  glDisable(GL_SCISSOR_TEST);
  target.reset();  // back to the window's framebuffer
  for (const auto& [x, y, expected] : std::vector<std::tuple<int, int, Pixel>>{
           {100, 100, Black}, {700, 200, Black}, {400, 150, Red}, {250, 5, Red}, {400, 450, Grey}, {50, 500, Grey}}) {
    EXPECT_TRUE(Near(ReadBack(x, y), expected)) << x << ", " << y;
  }
}

TEST_F(OGLRendererDrawing, GetViewportReadsOpenGL) {
  renderer->SetViewport(Renderer::ViewportSettings{10, 20, 300, 200, 0.25f, 0.75f});
  glViewport(1, 2, 3, 4);
  const Renderer::ViewportSettings viewport = renderer->GetViewport();
  EXPECT_EQ(viewport, (Renderer::ViewportSettings{1, 2, 3, 4, 0.25f, 0.75f}));
}

// ---------------------------------------------------------------- queued blits

class OGLRendererBlits : public GLRendererTest {
 protected:
  // 4 x 2 pixels; the bottom row red, green, blue, white from the left, the
  // top row black.
  static Core::SmartPtr<Renderer::Surface> StripSurface() {
    Core::SmartPtr<Renderer::Surface> surface(ENGINE_NEW Renderer::Surface(4, 2, 0));
    const Pixel bottom[4] = {Red, Green, Blue, White};
    std::uint8_t* pixels = surface->GetPixelData();
    for (int x = 0; x < 4; ++x) {
      std::copy(bottom[x].begin(), bottom[x].end(), pixels + x * 4);
      std::copy(Black.begin(), Black.end(), pixels + 16 + x * 4);
    }
    return surface;
  }

  Renderer::SurfaceBlit Blit(int destX, int destY, bool flipX = false) const {
    Renderer::SurfaceBlit blit;
    blit.surface = StripSurface();
    blit.destX = destX;
    blit.destY = destY;
    blit.width = 4;
    blit.height = 2;
    blit.flipX = flipX;
    return blit;
  }

  void BlitNow(const Renderer::SurfaceBlit& blit) {
    renderer->SetProjectionMatrix(Math::Matrix4x4::Orthographic(0.0f, Width, 0.0f, Height));
    renderer->BlitSurface(blit);
  }
};

TEST_F(OGLRendererBlits, BlitsClipAtTheViewportAndSkipTheHiddenColumnsAndRows) {
  renderer->ClearColorBuffer(ClearGrey);
  BlitNow(Blit(-2, 10));
  EXPECT_TRUE(Near(ReadBack(0, 10), Blue));
  EXPECT_TRUE(Near(ReadBack(1, 10), White));
  EXPECT_TRUE(Near(ReadBack(0, 11), Black));
  BlitNow(Blit(20, -1));
  EXPECT_TRUE(Near(ReadBack(20, 0), Black));
  EXPECT_TRUE(Near(ReadBack(20, 1), Grey));
  BlitNow(Blit(-2, 30, true));
  EXPECT_TRUE(Near(ReadBack(0, 30), Green));
  EXPECT_TRUE(Near(ReadBack(1, 30), Red));
  BlitNow(Blit(Width - 1, 40, true));
  EXPECT_TRUE(Near(ReadBack(Width - 1, 40), White));
  BlitNow(Blit(Width, 50));
  EXPECT_TRUE(Near(ReadBack(Width - 1, 50), Grey));
}

// A front buffer cannot be read back under the test display, but a full
// screen of another size keeps the picture offscreen after Present, where
// ReadPixels finds it.
TEST_F(OGLRendererBlits, PresentDrawsTheQueueOverThePictureAndLeavesItsStateAsItWas) {
  renderer->ToggleFullScreen();
  if (!renderer->IsLetterboxed()) GTEST_SKIP() << "the display took 800 x 600 itself: no offscreen picture to read";
  Renderer::DepthBufferState depth;
  depth.compareFunction = Renderer::CompareLessEqual;
  renderer->SetDepthBufferState(depth);
  renderer->SetWorldMatrix(Math::Matrix4x4::Translation(5.0f, 6.0f, 0.0f));
  glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 7);
  glPixelZoom(2.0f, 3.0f);
  GLfloat modelView[16];
  GLfloat projection[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
  glGetFloatv(GL_PROJECTION_MATRIX, projection);

  renderer->ClearBuffers(ClearGrey, 0.0f, 0);
  renderer->DrawSurface(Blit(100, 100));
  renderer->Present();

  std::vector<std::uint8_t> front;
  renderer->ReadPixels(front);
  const auto frontPixel = [&](int x, int y) {
    const std::size_t offset = static_cast<std::size_t>(y) * Width * 3 + static_cast<std::size_t>(x) * 3;
    return Pixel{front[offset], front[offset + 1], front[offset + 2], 255};
  };
  EXPECT_TRUE(Near(frontPixel(100, 100), Red)) << "drawn although the depth buffer holds 0";
  EXPECT_TRUE(Near(frontPixel(103, 100), White));
  EXPECT_TRUE(Near(frontPixel(99, 100), Grey));

  Renderer::DepthBufferState after;
  renderer->GetDepthBufferState(after);
  EXPECT_EQ(after, depth);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  GLboolean depthWrites = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  EXPECT_TRUE(depthWrites);
  GLfloat modelViewAfter[16];
  GLfloat projectionAfter[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, modelViewAfter);
  glGetFloatv(GL_PROJECTION_MATRIX, projectionAfter);
  EXPECT_TRUE(std::equal(modelView, modelView + 16, modelViewAfter));
  EXPECT_TRUE(std::equal(projection, projection + 16, projectionAfter));
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  const std::array<std::pair<GLenum, GLint>, 4> store{
      {{GL_UNPACK_ALIGNMENT, 2}, {GL_UNPACK_ROW_LENGTH, 7}, {GL_UNPACK_SKIP_PIXELS, 0}, {GL_UNPACK_SKIP_ROWS, 0}}};
  for (const auto& [name, value] : store) {
    GLint actual = -1;
    glGetIntegerv(name, &actual);
    EXPECT_EQ(actual, value) << "pixel-store value " << name;
  }
  GLfloat zoom[2] = {0.0f, 0.0f};
  glGetFloatv(GL_ZOOM_X, &zoom[0]);
  glGetFloatv(GL_ZOOM_Y, &zoom[1]);
  EXPECT_EQ(zoom[0], 2.0f);
  EXPECT_EQ(zoom[1], 3.0f);
}

// ---------------------------------------------------------------- texture units

bool WithoutMultitexturing(const Core::String& name) { return name != "GL_ARB_multitexture"; }

class OGLRendererWithOneTextureUnit : public GLRendererTest {
 protected:
  OGLRendererWithOneTextureUnit() : GLRendererTest(&WithoutMultitexturing) {}
};

TEST_F(OGLRendererWithOneTextureUnit, UnitSettersBeyondTheUnitCountApplyToUnitZero) {
  ASSERT_FALSE(renderer->IsMultitextureSupported());
  ASSERT_EQ(renderer->GetTextureUnitCount(), 1);
  const auto texture = Renderer::TextureOGL::Create(Core::String(WriteFilledPng("unit.png", 4, 4, Red)), false);
  renderer->SetTexture(0, texture);
  Renderer::TextureUnit3State unit3;
  unit3.enabled = true;
  unit3.filter = 1;
  unit3.wrapS = 2;
  renderer->SetTextureUnit3State(unit3);

  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  GLint magnification = 0;
  GLint wrap = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magnification);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
  EXPECT_EQ(magnification, GL_LINEAR);
  EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
  Renderer::TextureUnit3State recorded3;
  Renderer::TextureUnit0State recorded0;
  renderer->GetTextureUnit3State(recorded3);
  renderer->GetTextureUnit0State(recorded0);
  EXPECT_EQ(recorded3, unit3);
  EXPECT_EQ(recorded0, Renderer::TextureUnit0State());
}

// ---------------------------------------------------------------- full screen

class OGLRendererFullScreen : public GLRendererTest {
 protected:
  struct Placement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool bordered = false;
  };

  Placement Current() const {
    Placement placement;
    window->GetPosition(&placement.x, &placement.y);
    OS::GetWindowSystem().GetClientSize(window->GetHandle(), placement.width, placement.height);
    placement.bordered = OS::GetWindowSystem().GetState(window->GetHandle()).bordered;
    return placement;
  }

  void Settle() const {
    for (int i = 0; i < 10; ++i) PAL::PumpMessages();
  }
};

TEST_F(OGLRendererFullScreen, TogglingTwiceRestoresBorderSizeAndPosition) {
  window->SetPosition(60, 40);
  Settle();
  const Placement before = Current();

  renderer->ToggleFullScreen();
  Settle();
  ASSERT_TRUE(renderer->GetDisplaySettings().fullScreen);

  renderer->ToggleFullScreen();
  Settle();
  EXPECT_FALSE(renderer->GetDisplaySettings().fullScreen);
  EXPECT_FALSE(renderer->IsLetterboxed());
  const Placement after = Current();
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
  EXPECT_EQ(after.width, Width);
  EXPECT_EQ(after.height, Height);
  EXPECT_TRUE(after.bordered);
}

// The display under test offers only its own 1024 x 768 mode: the 800 x 600
// picture is drawn offscreen at its own size and scaled into the screen, and
// the window and pointer still read as 800 x 600.
TEST_F(OGLRendererFullScreen, AFullScreenOfAnotherSizeKeepsTheLogicalPicture) {
  renderer->ToggleFullScreen();
  Settle();
  ASSERT_TRUE(renderer->GetDisplaySettings().fullScreen);
  ASSERT_TRUE(renderer->IsLetterboxed());

  renderer->SetViewport(Renderer::ViewportSettings{0, 0, Width, Height, 0.0f, 1.0f});
  EXPECT_EQ(renderer->GetViewport().width, Width);
  renderer->ClearColorBuffer(ClearGrey);
  renderer->SetColor(Math::Color(0.0f, 0.0f, 1.0f, 1.0f));
  renderer->DrawRect(Width - 10, Height - 10, Width, Height);
  EXPECT_TRUE(Near(ReadBack(Width - 1, Height - 1, GL_COLOR_ATTACHMENT0), Blue));
  EXPECT_TRUE(Near(ReadBack(Width - 11, Height - 11, GL_COLOR_ATTACHMENT0), Grey));
  renderer->Present();
  EXPECT_TRUE(renderer->IsLetterboxed());

  int width = 0;
  int height = 0;
  ASSERT_TRUE(OS::GetWindowSystem().GetClientSize(window->GetHandle(), width, height));
  EXPECT_EQ(width, Width);
  EXPECT_EQ(height, Height);
  int clientX = 0;
  int clientY = 0;
  ASSERT_TRUE(OS::GetWindowSystem().GetClientOrigin(window->GetHandle(), clientX, clientY));
  OS::InputSystem& input = OS::GetInputSystem();
  for (const auto& [x, y] : std::array<std::pair<int, int>, 3>{{{0, 0}, {400, 300}, {Width - 1, Height - 1}}}) {
    input.WarpCursor(clientX + x, clientY + y);
    Settle();
    int readX = -1;
    int readY = -1;
    input.GetCursorPosition(readX, readY);
    EXPECT_EQ(readX - clientX, x);
    EXPECT_EQ(readY - clientY, y);
  }

  renderer->ToggleFullScreen();
  EXPECT_FALSE(renderer->IsLetterboxed());
}

}  // namespace

// ---------------------------------------------------------------- debug reports

namespace {

const char* const ReportFiles[] = {"/OpenGL Information.txt", "/OpenGLErrors.txt", "/DisplayModes.txt"};

bool ReportExists(const char* name) {
  std::FILE* file = std::fopen((OS::ExecutableFolder() + name).c_str(), "rb");
  if (file) std::fclose(file);
  return file != nullptr;
}

void RemoveReports() {
  for (const char* name : ReportFiles) std::remove((OS::ExecutableFolder() + name).c_str());
}

// Builds the whole set-up, adapter included, with the reports switched as asked.
void CreateRendererWithReports(bool on) {
  Renderer::SetDebugReports(on);
  {
    PAL::Window window(320, 240);
    Renderer::DisplaySettings settings(320, 240);
    settings.window = &window;
    const Renderer::AdapterLock adapter;
    Renderer::OGLRenderer::Create(settings);
  }
  Renderer::SetDebugReports(false);
}

TEST(OGLRendererReports, AreWrittenOnlyUnderTheDebugSwitch) {
  RemoveReports();
  CreateRendererWithReports(false);
  for (const char* name : ReportFiles) EXPECT_FALSE(ReportExists(name)) << name;
  CreateRendererWithReports(true);
  for (const char* name : ReportFiles) EXPECT_TRUE(ReportExists(name)) << name;
  RemoveReports();
}

}  // namespace

// ---------------------------------------------------------------- multisampling

namespace {

// No driver offers 64 samples: window and context come without multisampling
// rather than not at all.
TEST(OGLRendererMultisampling, ASampleCountTheDriverRefusesFallsBackToNone) {
  OS::SetGLMultisample(64);
  {
    PAL::Window window(320, 240);
    window.SetVisible(true);
    Renderer::DisplaySettings settings(320, 240);
    settings.multisample = 64;
    settings.window = &window;
    const Renderer::AdapterLock adapter;
    const Core::SmartPtr<Renderer::OGLRenderer> renderer = Renderer::OGLRenderer::Create(settings);
    ASSERT_EQ(adapter->GetPixelFormats().size(), 1u);
    EXPECT_FALSE(adapter->GetPixelFormats()[0].multisample);
    EXPECT_TRUE(adapter->GetSampleCounts().empty());
    renderer->ClearColorBuffer(Math::Color(1.0f, 0.0f, 0.0f, 1.0f));
    Pixel pixel{};
    glReadBuffer(GL_BACK);
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    EXPECT_EQ(pixel, Red);
  }
  OS::SetGLMultisample(0);
}

}  // namespace
