/*
 * Draws through a real OpenGL renderer and checks the pixels that come out, for sprites,
 * viewports, backgrounds, the head-up display and screen objects. The fixture owns one queue, and
 * its RenderView takes a view through confine, project, queue, clear, flush and restore; the tests
 * then read single pixels back or compare whole pictures byte by byte. Several of them draw a
 * reference with an optimisation switched off and then the same scene with it on, so that a
 * difference points to the optimisation. Those switches are static, shared by all queues, so a
 * value left behind would reach the next test.
 */
#include "Internal_RenderQueue.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine_Sprite.h"
#include "Engine_SpriteAnimation.h"
#include "Engine_StringRenderContext.h"
#include "Engine_TextRenderContext.h"
#include "Engine_Viewport.h"
#include "GLRendererTest.h"
#include "Internal_TextureOGL.h"
#include "Renderer_PictureSheet.h"
#include "Renderer_ScissorState.h"
#include "Renderer_TextureManager.h"
#include "Renderer_StockEffects.h"

namespace {

using Engine::RenderItem;
using Engine::Viewport;

// What a test clears the window to before it draws. Pixels that must stay untouched are then
// expected to read back as Grey, which is distinct from the black a viewport without a clear
// colour of its own clears to.
const Math::Color GreyColour(0.25f, 0.25f, 0.25f, 1.0f);

// What the graphics library holds of the view: both matrices, the viewport
// and the scissor, read from OpenGL itself.
struct GLView {
  std::array<GLfloat, 16> projection{};
  std::array<GLint, 4> viewport{};
  std::array<GLint, 4> scissorBox{};
  GLboolean scissorTest = GL_FALSE;
  // Taken from the renderer's GetViewMatrix, while the other fields are filled by glGet calls and
  // glIsEnabled.
  Math::Matrix4x4 view;

  // Floats are compared exactly: a pass has to put back the very values it found, so a matrix that
  // was inverted or rebuilt with rounding on the way would count as changed.
  bool operator==(const GLView& other) const {
    return projection == other.projection && viewport == other.viewport && scissorBox == other.scissorBox &&
           scissorTest == other.scissorTest && view == other.view;
  }
};

// With one viewport and the current index at 0, the current viewport is also the last, so a HUD
// item queued by a test that changes nothing is accepted and drawn. Tests with two viewports call
// SetViewportCount(2) themselves and choose the index through RenderView.
class RenderQueueDrawing : public GLRendererTest {
 protected:
  void SetUp() override {
    GLRendererTest::SetUp();
    queue.SetRenderer(renderer.Get());
    queue.SetViewportCount(1);
    queue.SetCurrentViewport(0);
  }
  // Batching and trimming go back on here because a test may fail an ASSERT and return before its
  // own code restores them. The queue is emptied before the base fixture is torn down, so that no
  // texture is still held by a queued item at that point.
  void TearDown() override {
    Engine::RenderQueue::SetBatching(true);
    Engine::RenderQueue::SetTrimming(true);
    queue.Clear();
    queue.ClearScreenObjects();
    GLRendererTest::TearDown();
  }

  // All texels have one colour, so whichever of them a filtered sample mixes, the pixel read back
  // is that colour and a test needs no care about where in the texture it looks.
  Core::SmartPtr<Renderer::ITexture> Solid(const char* name, const Pixel& colour) {
    return Renderer::TextureOGL::Create(Core::String(WriteFilledPng(name, 4, 4, colour)), false);
  }

  // A square sprite of side `size` centred on (x, y) at depth z.
  static RenderItem Sprite(const Core::SmartPtr<Renderer::ITexture>& texture, float x, float y, float size, float z) {
    RenderItem item;
    // The flag stands in for a mesh: the queue supplies its own shared quad for such an item. The
    // group still has to be set, since a sprite whose group is -1 is dropped when it is added.
    item.spriteQuad = 1;
    item.group = 0;
    item.texture = texture;
    // The scale acts first on a unit quad centred on the origin, then the translation moves it:
    // size 200 at x 300 covers x from 200 to 400. In the other order the position would be scaled
    // as well.
    item.worldMatrix = Math::Matrix4x4::Translation(x, y, z) * Math::Matrix4x4::Scaling(size, size, 1.0f);
    return item;
  }

  // A white-tinted screen object showing the whole of `texture` over the
  // window rectangle from (left, top) to (right, bottom).
  static Core::SmartPtr<Engine::TextRenderContext> ScreenPicture(const Core::SmartPtr<Renderer::ITexture>& texture,
                                                                 float left, float top, float right, float bottom) {
    Core::SmartPtr<Engine::TextRenderContext> picture(ENGINE_NEW Engine::TextRenderContext());
    picture->effect = Renderer::CreateScreenTextEffect();
    picture->texture = texture;
    picture->color = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
    // The corners and the texture coordinates below run in the same order, so (0, 0) of the
    // texture lands on (left, top) and (1, 1) on (right, bottom).
    picture->corners = {{{left, top, 0.0f}, {right, top, 0.0f}, {right, bottom, 0.0f}, {left, bottom, 0.0f}}};
    picture->texCoords = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
    return picture;
  }

  // Called right before and right after a pass, so that the two results can be compared with
  // operator==. It reads and changes nothing.
  GLView ReadView() const {
    GLView view;
    glGetFloatv(GL_PROJECTION_MATRIX, view.projection.data());
    glGetIntegerv(GL_VIEWPORT, view.viewport.data());
    glGetIntegerv(GL_SCISSOR_BOX, view.scissorBox.data());
    view.scissorTest = glIsEnabled(GL_SCISSOR_TEST);
    view.view = renderer->GetViewMatrix();
    return view;
  }

  // One view as the scene graph renders it: confine, queue, clear, draw,
  // restore. The camera shows window pixels.
  void RenderView(Viewport& viewport, std::int32_t index, const std::vector<RenderItem>& items) {
    // The index comes first because AddItem depends on it: a HUD item is kept on the last viewport
    // and dropped on the earlier ones.
    queue.SetCurrentViewport(index);
    viewport.Apply(renderer.Get());
    const auto left = static_cast<float>(viewport.GetX());
    const auto bottom = static_cast<float>(viewport.GetY());
    // Spans the viewport's own rectangle in window coordinates. With an identity view, a sprite at
    // (500, 300) is therefore centred on window pixel (500, 300) whichever viewport draws it; one
    // outside the rectangle is clipped away.
    renderer->SetProjectionMatrix(Math::Matrix4x4::Orthographic(left, left + viewport.GetWidth(), bottom,
                                                                bottom + viewport.GetHeight()));
    // Copied item by item because AddItem writes the queue's mesh and effect into the item it is
    // given; the caller's list stays as it was and can be drawn a second time.
    for (RenderItem item : items) queue.AddItem(item);
    viewport.Clear(renderer.Get());
    viewport.QueueBackground();
    // Flush draws but leaves the lists filled, so Clear has to follow or the next view would draw
    // these items again. Restore comes last, since the viewport's confinement must hold until
    // everything is drawn.
    queue.Flush();
    queue.Clear();
    viewport.Restore(renderer.Get());
  }

  Engine::RenderQueue queue;
};

// The upper sprite covers x from 200 to 400 and the lower one from 300 to 500, both at y from 200
// to 400. The probes take the overlap at 350, a part of each alone at 250 and 450, and a spot at
// (100, 100) that neither reaches.
TEST_F(RenderQueueDrawing, OfTwoOverlappingSpritesTheOneAtTheGreaterZIsOnTop) {
  // The orthographic projection keeps eye z within [-1, 1]: z 1 and z 2 sit at -0.5 and 0.5.
  renderer->SetViewMatrix(Math::Matrix4x4::Translation(0.0f, 0.0f, -1.5f));
  renderer->ClearBuffers(GreyColour, 1.0f, 0);
  RenderItem upper = Sprite(Solid("upper.png", Blue), 300.0f, 300.0f, 200.0f, 2.0f);
  RenderItem lower = Sprite(Solid("lower.png", Red), 400.0f, 300.0f, 200.0f, 1.0f);
  // The sprite with the greater z is queued first on purpose: drawn in queue order, the red one
  // would come last and cover the overlap.
  queue.AddItem(upper);
  queue.AddItem(lower);
  queue.Flush();
  EXPECT_TRUE(Near(ReadBack(350, 300), Blue)) << "the overlap";
  EXPECT_TRUE(Near(ReadBack(250, 300), Blue));
  EXPECT_TRUE(Near(ReadBack(450, 300), Red));
  EXPECT_TRUE(Near(ReadBack(100, 100), Grey));
}

// Both views are drawn without items, so the clear colour is all that can change a pixel. A clear
// that ignored the viewport would already show at (600, 300) after the first view, where grey is
// still expected.
TEST_F(RenderQueueDrawing, SideBySideViewportsClearOnlyTheirOwnRectangles) {
  renderer->ClearColorBuffer(GreyColour);
  Viewport left(0, 0, 400, 600);
  left.SetClearColor(Math::Color(1.0f, 0.0f, 0.0f, 1.0f));
  Viewport right(400, 0, 400, 600);
  right.SetClearColor(Math::Color(0.0f, 0.0f, 1.0f, 1.0f));
  queue.SetViewportCount(2);

  RenderView(left, 0, {});
  EXPECT_TRUE(Near(ReadBack(200, 300), Red));
  EXPECT_TRUE(Near(ReadBack(600, 300), Grey));
  RenderView(right, 1, {});
  // Columns 399 and 400 are the last of the left viewport and the first of the right one, so an
  // overlap or a gap of a single pixel would be seen.
  EXPECT_TRUE(Near(ReadBack(399, 300), Red));
  EXPECT_TRUE(Near(ReadBack(400, 300), Blue));
  EXPECT_TRUE(Near(ReadBack(600, 300), Blue));
}

// The viewport covers x from 400 to 599 and y from 100 to 499. The picture is red on its left half
// and green on its right, so the probes tell whether it is stretched over the whole rectangle and
// not just drawn somewhere inside it.
TEST_F(RenderQueueDrawing, ABackgroundFillsExactlyItsViewportBehindTheScene) {
  std::vector<Pixel> halves;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) halves.push_back(x < 32 ? Red : Green);
  }
  Viewport viewport(400, 100, 200, 400);
  viewport.SetBackgroundTexture(Core::String(WritePng("halves.png", 64, 64, halves)));
  renderer->ClearColorBuffer(GreyColour);
  RenderView(viewport, 0, {Sprite(Solid("front.png", Blue), 500.0f, 300.0f, 20.0f, 0.0f)});
  // Column 430 is 30 of 200 pixels in, about texel 9.6 of 64 and so red; column 570 gives texel
  // 54.4, which is green. The three grey probes further down each lie one pixel outside an edge of
  // the viewport.
  EXPECT_TRUE(Near(ReadBack(430, 110), Red));
  EXPECT_TRUE(Near(ReadBack(570, 490), Green));
  EXPECT_TRUE(Near(ReadBack(500, 300), Blue)) << "the scene is drawn over the background";
  EXPECT_TRUE(Near(ReadBack(399, 300), Grey));
  EXPECT_TRUE(Near(ReadBack(500, 99), Grey));
  EXPECT_TRUE(Near(ReadBack(500, 500), Grey));
}

// The same HUD item is offered to both viewports. Had it been drawn with each of them, a pixel
// would hold about 192 instead of 128: half of white over black gives 128, and half of white over
// that again gives 192.
TEST_F(RenderQueueDrawing, HudItemsAreDrawnOnceOverTheWholeWindowAfterTheLastViewport) {
  // Half-transparent white: drawn once over black it is mid grey, drawn twice lighter.
  const auto veil = Renderer::TextureOGL::Create(
      Core::String(WriteFilledPng("veil.png", 4, 4, Pixel{255, 255, 255, 128})), false);
  RenderItem hud = Sprite(veil, 0.0f, 0.0f, 100.0f, 0.0f);
  hud.hud = 1;
  Viewport left(0, 0, 400, 600);
  Viewport right(400, 0, 400, 600);
  queue.SetViewportCount(2);
  renderer->ClearColorBuffer(GreyColour);

  RenderView(left, 0, {hud});
  // The left viewport cleared itself to black, and the HUD item queued with it was dropped, so
  // nothing lies over it yet.
  EXPECT_TRUE(Near(ReadBack(380, 300), Black)) << "no HUD during the first viewport";
  RenderView(right, 1, {hud});
  const Pixel once{128, 128, 128, 255};
  // The HUD's origin is the middle of the window, (400, 300), so a sprite of side 100 covers x
  // from 350 to 450 and y from 250 to 350. Column 380 belongs to the left viewport and 420 to the
  // right. The tolerance of 3 allows for rounding in the blend.
  EXPECT_TRUE(Near(ReadBack(380, 300), once, 3)) << "the HUD centres on the window, across both viewports";
  EXPECT_TRUE(Near(ReadBack(420, 300), once, 3));
  EXPECT_TRUE(Near(ReadBack(352, 252), once, 3));
  // Columns 347 and 453 lie three pixels beyond the two sides; a scale that was slightly too large
  // would reach them.
  EXPECT_TRUE(Near(ReadBack(347, 300), Black)) << "one unit is one pixel";
  EXPECT_TRUE(Near(ReadBack(453, 300), Black));
}

// The view matrix is moved by (50, 70) so that a pass using it would be noticed: the picture would
// then start at (150, 170) and the probe at (102, 102) would find grey.
TEST_F(RenderQueueDrawing, AScreenObjectIsDrawnAtWindowPixels) {
  renderer->SetViewMatrix(Math::Matrix4x4::Translation(50.0f, 70.0f, 0.0f));
  renderer->ClearBuffers(GreyColour, 1.0f, 0);
  queue.AddScreenObject(ScreenPicture(Solid("picture.png", Green), 100.0f, 100.0f, 200.0f, 150.0f));
  queue.DrawScreenObjects();
  EXPECT_TRUE(Near(ReadBack(102, 102), Green));
  EXPECT_TRUE(Near(ReadBack(197, 147), Green));
  // The picture ends at x 100 on this side and at y 150 on the other, so these two probes fall
  // three pixels outside it, as the two above fall just inside opposite corners.
  EXPECT_TRUE(Near(ReadBack(97, 125), Grey));
  EXPECT_TRUE(Near(ReadBack(150, 153), Grey));
}

// One object of each kind is queued, since each kind is drawn with matrices of its own and could
// leave them behind. What the picture looks like is not examined, so the overlay is given no
// corners or colour.
TEST_F(RenderQueueDrawing, EveryPassLeavesMatricesViewportAndScissorAsItFoundThem) {
  renderer->SetViewMatrix(Math::Matrix4x4::Translation(1.0f, 2.0f, -1.0f));
  // Viewport, scissor and view all differ from what the whole-window passes use, namely the full
  // window, no scissor and, for screen objects, an identity view. Left at those values, a pass
  // that failed to restore would look the same as one that did.
  Renderer::ViewportSettings confined;
  confined.x = 100;
  confined.y = 50;
  confined.width = 500;
  confined.height = 400;
  renderer->SetViewport(confined);
  Renderer::ScissorState scissor;
  scissor.x = 100;
  scissor.y = 50;
  scissor.width = 500;
  scissor.height = 400;
  scissor.enabled = true;
  renderer->SetScissorState(scissor);

  Engine::TextRenderContext background;
  background.texture = Solid("background.png", Red);
  queue.AddBackground(background);
  RenderItem sprite = Sprite(Solid("sprite.png", Blue), 300.0f, 300.0f, 50.0f, 0.0f);
  queue.AddItem(sprite);
  RenderItem screenSpace = sprite;
  screenSpace.screenSpace = 1;
  queue.AddItem(screenSpace);
  RenderItem hud = sprite;
  hud.hud = 1;
  queue.AddItem(hud);
  Core::SmartPtr<Engine::TextRenderContext> overlay(ENGINE_NEW Engine::TextRenderContext());
  overlay->effect = Renderer::CreateScreenTextEffect();
  overlay->texture = background.texture;
  queue.AddScreenObject(overlay);

  // Read after everything is queued and just before the flush, so only the drawing itself can make
  // a difference.
  const GLView before = ReadView();
  queue.Flush();
  EXPECT_TRUE(ReadView() == before) << "after the background, item and HUD passes";
  queue.DrawScreenObjects();
  EXPECT_TRUE(ReadView() == before) << "after the screen-object pass";
  // The call before emptied the list, so this one runs the pass with no objects: the early way out
  // must leave the state alone too.
  queue.DrawScreenObjects();
  EXPECT_TRUE(ReadView() == before) << "after a screen-object pass with nothing to draw";
}

// The renderer skips states the context holds and binds textures only when
// something is drawn, and the queue joins screen objects into one draw. A
// drawing of every kind of pass, with runs of one texture, textures taking
// turns, untextured lines between textured items, blending, a confined and
// scissored view and the screen objects (translucent ones overlapping within
// a joined draw, a glyph string joined to quads), must come out pixel for
// pixel as it does with every setter sending at once and every object drawn
// alone; and again in a second drawing, which starts from what the first left
// bound and set.
TEST_F(RenderQueueDrawing, ADrawingIsPixelIdenticalWithStateTrackingAndBatchingOnAndOff) {
  // These textures are shared by all three drawings below, so a drawing differs from the one
  // before it in the switches and in the state left behind, not in its textures.
  const auto red = Solid("red.png", Red);
  const auto blue = Solid("blue.png", Blue);
  const auto veil = Renderer::TextureOGL::Create(
      Core::String(WriteFilledPng("veil.png", 4, 4, Pixel{255, 255, 255, 128})), false);
  std::vector<Pixel> halves;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) halves.push_back(x < 32 ? Green : Blue);
  }
  const std::string backgroundFile = WritePng("halves.png", 64, 64, halves);
  // Two points of three floats. The item keeps a pointer to this array, so the array has to live
  // until the last flush.
  const float line[] = {120.0f, 120.0f, 0.0f, 680.0f, 480.0f, 0.0f};
  const auto screenEffect = Renderer::CreateScreenTextEffect();
  // All quads made here share one effect object, one colour and unit matrices; the texture is the
  // only thing that can part neighbours, which lets batching join runs of the same texture.
  const auto screenQuad = [&](const Core::SmartPtr<Renderer::ITexture>& texture, float x, float y, float side) {
    Core::SmartPtr<Engine::TextRenderContext> quad(ENGINE_NEW Engine::TextRenderContext());
    quad->effect = screenEffect;
    quad->texture = texture;
    quad->color = Math::Color(1.0f, 0.9f, 0.8f, 0.75f);
    quad->corners = {{{x, y, 0.0f}, {x + side, y, 0.0f}, {x + side, y + side, 0.0f}, {x, y + side, 0.0f}}};
    quad->texCoords = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
    return quad;
  };
  // Glyph-like quads of a third of a pixel's offsets and texture coordinates.
  const auto glyphs = [&](const Core::SmartPtr<Renderer::ITexture>& texture, float x, float y) {
    Core::SmartPtr<Engine::StringRenderContext> string(ENGINE_NEW Engine::StringRenderContext());
    string->effect = screenEffect;
    string->texture = texture;
    string->color = Math::Color(1.0f, 0.9f, 0.8f, 0.75f);
    for (int g = 0; g < 5; ++g) {
      const float left = x + 13.3333f * g;
      // Indices count from the string's own first vertex: the glyph with g 2 starts at 8 and lists
      // 8, 9, 10, 8, 10, 11. When the queue joins the string to quads before it, these have to be
      // moved on by the number of vertices already there.
      const auto base = static_cast<std::uint16_t>(4 * g);
      string->vertices.insert(string->vertices.end(), {{left, y, 0.0f}, {left + 11.0f, y, 0.0f},
                                                       {left + 11.0f, y + 17.0f, 0.0f}, {left, y + 17.0f, 0.0f}});
      string->texCoords.insert(string->texCoords.end(), {0.1f, 0.2f, 0.7f, 0.2f, 0.7f, 0.9f, 0.1f, 0.9f});
      for (const int corner : {0, 1, 2, 0, 2, 3}) string->indices.push_back(static_cast<std::uint16_t>(base + corner));
    }
    return string;
  };

  // Builds the scene from the beginning on each call, so the three drawings receive the same
  // input. The clear at the start wipes the picture before, but not the texture bindings and
  // states it left, which the second tracked drawing is meant to start from.
  const auto drawPicture = [&] {
    renderer->ClearBuffers(GreyColour, 1.0f, 0);
    Viewport left(0, 0, 400, 600);
    left.SetClearColor(Math::Color(0.1f, 0.1f, 0.1f, 1.0f));
    Viewport right(400, 100, 400, 400);
    right.SetBackgroundTexture(Core::String(backgroundFile));
    queue.SetViewportCount(2);
    std::vector<RenderItem> items;
    for (int i = 0; i < 6; ++i) {
      // Gives red, red, red, blue, red, blue: a run that needs one binding, then a change at every
      // sprite. The depth grows by 0.01 with i, so sorting by z keeps this order.
      const auto& texture = i < 3 ? red : (i % 2 ? blue : red);
      items.push_back(Sprite(texture, 60.0f + 60.0f * i, 300.0f, 50.0f, 0.01f * i));
    }
    // The half-transparent veil covers x from 50 to 350 at a greater z than the six sprites, so it
    // blends over them; a wrong order or a missed blend state changes the colours there.
    items.push_back(Sprite(veil, 200.0f, 300.0f, 300.0f, 0.5f));
    RenderItem lines;
    // Has no texture and no mesh. A texture still bound from the sprite before it would tint the
    // line, which is what skipping redundant bindings could cause.
    lines.primitiveType = Renderer::PrimitiveLines;
    lines.vertexArray = line;
    lines.primitiveCount = 2;
    lines.color = Math::Color(1.0f, 1.0f, 0.0f, 1.0f);
    items.push_back(lines);
    items.push_back(Sprite(blue, 150.0f, 150.0f, 40.0f, 0.6f));
    RenderItem hud = Sprite(veil, 0.0f, -200.0f, 100.0f, 0.0f);
    hud.hud = 1;
    items.push_back(hud);
    RenderView(left, 0, items);
    // Moves the whole list into the right viewport, the HUD item with it. That item is dropped in
    // the left view and drawn here, from (0, -200) moved to (400, -150), which is window position
    // (800, 150): half of it falls off the window.
    for (RenderItem& item : items) item.worldMatrix = Math::Matrix4x4::Translation(400.0f, 50.0f, 0.0f) * item.worldMatrix;
    RenderView(right, 1, items);
    queue.AddScreenObject(ScreenPicture(red, 10.0f, 10.0f, 90.0f, 50.0f));
    // Steps of 23.5 and 7.25 with a side of 60 make each quad overlap the next. As they are
    // translucent, the overlaps show the order they are blended in, so a joined draw has to keep
    // the queue's order. The glyph string after them has the same effect, texture and colour and
    // can join them.
    for (int i = 0; i < 4; ++i) queue.AddScreenObject(screenQuad(veil, 500.0f + 23.5f * i, 420.0f + 7.25f * i, 60.0f));
    queue.AddScreenObject(glyphs(veil, 520.0f, 440.0f));
    queue.AddScreenObject(screenQuad(red, 560.0f, 450.0f, 30.0f));
    queue.AddScreenObject(screenQuad(red, 575.0f, 455.0f, 30.0f));
    queue.DrawScreenObjects();
    return ReadWholePicture();
  };

  // The reference is drawn the plain way, with every setter sent and each object drawn by itself.
  // Both switches are static, so they apply to the renderer and queue the fixture already made.
  Renderer::OGLRenderer::SetStateTracking(false);
  Engine::RenderQueue::SetBatching(false);
  const std::vector<std::uint8_t> reference = drawPicture();
  Renderer::OGLRenderer::SetStateTracking(true);
  Engine::RenderQueue::SetBatching(true);
  const std::vector<std::uint8_t> first = drawPicture();
  // Drawn without touching the switches: the renderer begins with whatever the first drawing left
  // bound, and a state wrongly believed to be set would show here and not in the first.
  const std::vector<std::uint8_t> second = drawPicture();
  // Guards the comparisons below, which two empty pictures would also pass. The first sprite
  // covers x from 35 to 85 and the veil begins at 50, so at 60 red lies under half white: (255,
  // 128, 128).
  ASSERT_TRUE(Near(ReadBack(60, 300), Pixel{255, 128, 128, 255}, 3)) << "a sprite under the veil";
  // Finds the first differing byte, or the full size when the pictures agree. With four bytes to a
  // pixel, byte 1203 would be reported as pixel 300, which is easier to place than a failed
  // comparison of whole pictures.
  std::size_t firstDifferent = 0;
  while (firstDifferent < reference.size() && reference[firstDifferent] == first[firstDifferent]) ++firstDifferent;
  EXPECT_EQ(firstDifferent, reference.size()) << "first drawing, pixel " << firstDifferent / 4;
  EXPECT_TRUE(second == reference) << "second drawing";
}

// Sprites drawn as the parts of their quads their textures show, opaque
// ones without blending, and with what an opaque wall hides left out, come
// out as the whole quads do: sparse sprites at fractions of a pixel,
// magnified, flipped, from a sheet's cell, on the head-up display, behind and
// in front of the wall, and a screen object whose texture shows nothing.
TEST_F(RenderQueueDrawing, SpritesTrimmedToWhatTheyShowArePixelIdenticalToWholeQuads) {
  // A texture that is empty but for a diagonal stroke, a patch in one corner and the lone texel
  // (5, 60), so that the part shown is small and ragged and a cut one texel too tight loses
  // something.
  std::vector<Pixel> sparse;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 96; ++x) {
      const bool stroke = std::abs(x - y - 10) < 3 || (x > 70 && y > 50) || (x == 5 && y == 60);
      // Shown texels get an alpha from 60 to 249, so none is fully opaque and the blending is
      // tested everywhere. Red and green follow x and y, which makes a shift by one texel visible.
      const auto alpha = static_cast<std::uint8_t>(stroke ? 60 + (x * 7 + y * 3) % 190 : 0);
      sparse.push_back(Pixel{static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y * 4), 90, alpha});
    }
  }
  const auto patches = Renderer::TextureOGL::Create(Core::String(WritePng("patches.png", 96, 64, sparse)), true);
  std::vector<Pixel> bricks;
  for (int y = 0; y < 600; ++y) {
    // The casts wrap at 256, so x 300 is stored as 44. All that matters is that neighbouring
    // texels differ and that alpha is 255 throughout, which lets the wall hide what is behind it.
    for (int x = 0; x < 800; ++x) bricks.push_back(Pixel{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 40, 255});
  }
  const auto wall = Renderer::TextureOGL::Create(Core::String(WritePng("wall.png", 800, 600, bricks)), true);
  const auto clear = Renderer::TextureOGL::Create(
      Core::String(WriteFilledPng("clear.png", 64, 64, Pixel{255, 255, 255, 0})), true);
  // Runs the same scene with trimming on or off. The place of the wall is a parameter because it
  // decides whether the items behind it may be left out.
  const auto drawPicture = [&](bool trimming, float wallX) {
    Engine::RenderQueue::SetTrimming(trimming);
    renderer->ClearBuffers(GreyColour, 1.0f, 0);
    Viewport whole(0, 0, Width, Height);
    whole.SetClearColor(Math::Color(0.1f, 0.2f, 0.3f, 1.0f));
    std::vector<RenderItem> items;
    // Eye depths from -1 to 1 are drawn.
    items.push_back(Sprite(patches, 200.0f, 200.0f, 150.0f, -0.8f));
    // Covers x from -10 to 50. Under a wall centred on 400 it is wholly hidden; with the wall at
    // 430, which begins at x 30, a strip 30 pixels wide stays visible.
    items.push_back(Sprite(Solid("behind.png", Red), 20.0f, 300.0f, 60.0f, -0.8f));
    items.push_back(Sprite(wall, wallX, 300.0f, 1.0f, -0.5f));
    // Replaces the square matrix Sprite made: 800 by 600 gives one texel to one pixel, so the wall
    // spans the window exactly when wallX is 400.
    items.back().worldMatrix =
        Math::Matrix4x4::Translation(wallX, 300.0f, -0.5f) * Math::Matrix4x4::Scaling(800.0f, 600.0f, 1.0f);
    const auto drawn = [&](float x, float y, float z, float sx, float sy) {
      RenderItem item = Sprite(patches, 0.0f, 0.0f, 1.0f, z);
      item.worldMatrix = Math::Matrix4x4::Translation(x, y, z) * Math::Matrix4x4::Scaling(sx, sy, 1.0f);
      return item;
    };
    items.push_back(drawn(123.37f, 211.6f, 0.0f, 96.0f, 64.0f));
    items.push_back(drawn(400.5f, 150.25f, 0.1f, 240.0f, 160.0f));
    // A negative width mirrors the quad, so its left side has the greater x. The part cut from it
    // has to be mirrored along with it.
    items.push_back(drawn(600.0f, 420.0f, 0.2f, -96.0f, 64.0f));
    RenderItem cell = drawn(300.0f, 450.0f, 0.3f, 48.0f, 64.0f);
    // Maps the quad to the right half of the texture, from 0.5 to 1 across. At 48 by 64 pixels
    // that half is still drawn one texel to one pixel.
    cell.textureMatrix = Math::Matrix4x4::Translation(0.5f, 0.0f, 0.0f) * Math::Matrix4x4::Scaling(0.5f, 1.0f, 1.0f);
    items.push_back(cell);
    // HUD positions count from the middle of the window, so this one is centred on (299.75,
    // 350.5), a quarter and a half pixel off the grid.
    RenderItem hud = drawn(-100.25f, 50.5f, 0.0f, 96.0f, 64.0f);
    hud.hud = 1;
    items.push_back(hud);
    RenderView(whole, 0, items);
    // The texture has alpha 0 throughout, so this object over the whole window must change no
    // pixel, whether it is drawn or skipped.
    queue.AddScreenObject(ScreenPicture(clear, 0.0f, 0.0f, 800.0f, 600.0f));
    queue.DrawScreenObjects();
    return ReadWholePicture();
  };
  // A wall over the whole window, then one a little aside that hides nothing wholly.
  renderer->SetViewMatrix(Math::Matrix4x4());
  // At 400 the wall covers columns 0 to 799 and everything behind it may be skipped; at 430 the
  // columns 0 to 29 are open and skipping the red sprite would be wrong.
  for (const float wallX : {400.0f, 430.0f}) {
    const std::vector<std::uint8_t> whole = drawPicture(false, wallX);
    const std::vector<std::uint8_t> trimmed = drawPicture(true, wallX);
    std::size_t firstDifferent = 0;
    while (firstDifferent < whole.size() && whole[firstDifferent] == trimmed[firstDifferent]) ++firstDifferent;
    EXPECT_EQ(firstDifferent, whole.size()) << "wall at " << wallX << ", pixel " << firstDifferent / 4;
  }
  // Reads the last picture drawn, the trimmed one with the wall at 430, so the red strip beside
  // the wall must still be there.
  EXPECT_TRUE(Near(ReadBack(5, 300), Red)) << "a sprite behind the wall, beside it";
  // Column 700 is texel 670 of a wall that begins at 30, and 670 wraps to 158. Rows of the file
  // count from the top and window rows from the bottom, so y 100 is row 499, which wraps to 243.
  EXPECT_TRUE(Near(ReadBack(700, 100), Pixel{158, 243, 40, 255}, 1)) << "the wall";
}

// Items under a frame's opaque edges are kept inside the frame, and the
// frame then covers the rest: the picture is the one every item drawn whole
// gives, for a frame in the scene set a fraction of a pixel aside and one on
// the head-up display, over sprites along every edge of the window.
TEST_F(RenderQueueDrawing, ItemsKeptInsideAFramesOpaqueEdgesArePixelIdentical) {
  // Makes an opaque border of `band` texels around a wholly clear middle. Drawn at 800 by 600 each
  // texel is 4 pixels wide, so a band of 6 is 24 pixels deep and one of 3 is 12.
  const auto frameTexture = [&](const char* name, int band, Pixel colour) {
    std::vector<Pixel> texels;
    for (int y = 0; y < 150; ++y) {
      for (int x = 0; x < 200; ++x) {
        const bool edge = x < band || y < band || x >= 200 - band || y >= 150 - band;
        texels.push_back(edge ? colour : Pixel{0, 0, 0, 0});
      }
    }
    return Renderer::TextureOGL::Create(Core::String(WritePng(name, 200, 150, texels)), true);
  };
  const auto sceneFrame = frameTexture("scene-frame.png", 6, Pixel{10, 20, 30, 255});
  const auto hudFrame = frameTexture("hud-frame.png", 3, Pixel{200, 10, 10, 255});
  std::vector<Pixel> puff;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // A round puff: d is the squared distance from the middle, so alpha falls from 255 there to
      // 191 eight texels out and is 0 from sixteen texels on. Being translucent, a puff blended
      // twice or cut short changes the picture.
      const int d = (x - 16) * (x - 16) + (y - 16) * (y - 16);
      puff.push_back(Pixel{static_cast<std::uint8_t>(x * 8), 90, static_cast<std::uint8_t>(y * 8),
                           static_cast<std::uint8_t>(d < 256 ? 255 - d : 0)});
    }
  }
  const auto puffs = Renderer::TextureOGL::Create(Core::String(WritePng("puff.png", 32, 32, puff)), true);
  const auto drawPicture = [&](bool trimming) {
    Engine::RenderQueue::SetTrimming(trimming);
    renderer->ClearBuffers(GreyColour, 1.0f, 0);
    Viewport whole(0, 0, Width, Height);
    whole.SetClearColor(Math::Color(0.1f, 0.2f, 0.3f, 1.0f));
    std::vector<RenderItem> items;
    for (int k = 0; k < 40; ++k) {
      const float x = static_cast<float>((k * 97) % 800) + 0.37f;
      // A quarter of the puffs sit on the bottom edge and a quarter on the top, the rest are
      // scattered by the remainder: k 5 lands at (485.37, 596.25). With sides of 40 to 68 those on
      // the edges reach under the frames and beyond the window.
      const float y = k % 4 == 0 ? 3.5f : k % 4 == 1 ? 596.25f : static_cast<float>((k * 53) % 600);
      items.push_back(Sprite(puffs, x, y, 40.0f + static_cast<float>(k % 5) * 7.0f, -0.8f + 0.01f * k));
    }
    RenderItem frame = Sprite(sceneFrame, 0.0f, 0.0f, 1.0f, 0.5f);
    // The frame is 0.3 and 0.2 of a pixel off the grid, so its texel borders do not coincide with
    // pixel borders and the hidden margin has to be worked out from what the samples really show.
    frame.worldMatrix = Math::Matrix4x4::Translation(400.3f, 300.2f, 0.5f) * Math::Matrix4x4::Scaling(800.0f, 600.0f, 1.0f);
    items.push_back(frame);
    // Lies in front of the scene's frame, over its corner, so it must not be kept inside that
    // frame; the part beyond the HUD frame's 12 pixels remains visible.
    RenderItem onTop = Sprite(puffs, 2.0f, 2.0f, 30.0f, 0.7f);
    items.push_back(onTop);
    RenderItem hud = Sprite(hudFrame, 0.0f, 0.0f, 1.0f, 0.0f);
    // No translation is needed, since the HUD's origin is the middle of the window: this scale
    // alone spreads the frame over all of it.
    hud.worldMatrix = Math::Matrix4x4::Scaling(800.0f, 600.0f, 1.0f);
    hud.hud = 1;
    items.push_back(hud);
    RenderView(whole, 0, items);
    return ReadWholePicture();
  };
  renderer->SetViewMatrix(Math::Matrix4x4());
  const std::vector<std::uint8_t> whole = drawPicture(false);
  const std::vector<std::uint8_t> kept = drawPicture(true);
  std::size_t firstDifferent = 0;
  while (firstDifferent < whole.size() && whole[firstDifferent] == kept[firstDifferent]) ++firstDifferent;
  EXPECT_EQ(firstDifferent, whole.size()) << "pixel " << firstDifferent / 4;
  EXPECT_TRUE(Near(ReadBack(400, 1), Pixel{200, 10, 10, 255})) << "the head-up display's frame";
  // At y 16 the HUD frame, 12 pixels deep, has ended and the scene's, 24 deep, has not, so this
  // probe sees the lower frame through the upper one's clear middle.
  EXPECT_TRUE(Near(ReadBack(400, 16), Pixel{10, 20, 30, 255})) << "the scene's frame";
}

// Two pictures, each a file of its own and again in a picture sheet, drawn
// as the game draws its sprites: through a perspective camera showing one
// unit a pixel, one texel to one pixel on whole and half pixels, and
// magnified, a picture swapped for the other in place (a button lit up). From
// the sheet they come out as from their own files, pixel for pixel, whether
// the queue draws the sheet's neighbours as one or each alone.
TEST_F(RenderQueueDrawing, PicturesFromASheetAreDrawnAsTheirOwnFilesAreAndShareOneDraw) {
  // Edges of strong colour and alpha, unlike their neighbours in the sheet.
  const auto picture = [](int width, int height, int seed) {
    // Colours step by 37 across and 53 down, so neighbouring texels are far apart and a sample
    // that slips by a fraction of a texel shows. Edge texels have an alpha from 90 to 249, the
    // inner ones 255.
    std::vector<Pixel> texels;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
        texels.push_back(Pixel{static_cast<std::uint8_t>((x * 37 + seed) % 256),
                               static_cast<std::uint8_t>((y * 53 + seed) % 256), static_cast<std::uint8_t>(seed),
                               static_cast<std::uint8_t>(edge ? 90 + (x + y) % 160 : 255)});
      }
    }
    return texels;
  };
  struct Part {
    const char* name;
    int width, height, x, y;
    std::vector<Pixel> texels;
  };
  // The numbers are width, height and then the place in the sheet. With its ring the first picture
  // takes columns 0 to 38 and the second 39 to 60, so they fit side by side in a sheet 61 wide
  // without sharing a texel.
  std::vector<Part> parts = {{"sheet_a.png", 37, 23, 1, 1, picture(37, 23, 11)},
                             {"sheet_b.png", 20, 31, 40, 1, picture(20, 31, 200)}};
  // The sheet: each picture ringed by copies of its edge texels, the rest a
  // colour that would show wherever the ring failed.
  constexpr int SheetWidth = 61;
  constexpr int SheetHeight = 40;
  std::vector<Pixel> sheet(SheetWidth * SheetHeight, Pixel{0, 255, 0, 255});
  std::string index;
  for (const Part& part : parts) {
    // Runs one texel beyond the picture on all sides. The clamp sends x -1 to column 0 and x 37 of
    // the first picture to column 36, so a filtered sample at the border mixes an edge texel with
    // its own copy.
    for (int y = -1; y <= part.height; ++y) {
      for (int x = -1; x <= part.width; ++x) {
        const int from = std::clamp(y, 0, part.height - 1) * part.width + std::clamp(x, 0, part.width - 1);
        sheet[(part.y + y) * SheetWidth + part.x + x] = part.texels[from];
      }
    }
    // Writes one line for each picture: place, size and file name, as in "1 1 37 23
    // gl_test_sheet_a.png". The name has to match the one fromSheet asks for, since that is how
    // the picture is found in the sheet.
    index += std::to_string(part.x) + " " + std::to_string(part.y) + " " + std::to_string(part.width) + " " +
             std::to_string(part.height) + " gl_test_" + part.name + "\n";
  }
  const std::string sheetPath = WritePng("pictures.png", SheetWidth, SheetHeight, sheet);
  WriteBytes("pictures.png.pictures", std::vector<std::uint8_t>(index.begin(), index.end()));
  Renderer::PictureSheets::Forget();
  // Written under a name beginning with own_, which the index does not list, so these textures
  // come from files of their own.
  const auto own = [&](const Part& part) {
    return Renderer::TextureOGL::Create(
        Core::String(WritePng(std::string("own_") + part.name, part.width, part.height, part.texels)), false);
  };
  // Asks for a file this test does not write; the name exists just as an entry in the sheet's
  // index.
  const auto fromSheet = [&](const Part& part) {
    return Renderer::TextureManager::CreateTexture(Core::String(OS::ExecutableFolder() + "/gl_test_" + part.name),
                                                   false);
  };
  const Core::SmartPtr<Renderer::ITexture> owned[] = {own(parts[0]), own(parts[1])};
  const Core::SmartPtr<Renderer::ITexture> sheeted[] = {fromSheet(parts[0]), fromSheet(parts[1])};
  ASSERT_EQ(sheeted[0]->GetWidth(), 37);
  ASSERT_EQ(sheeted[1]->GetHeight(), 31);
  // Compares addresses: both pictures must refer to one sheet object, without which the queue
  // could not draw them together.
  ASSERT_EQ(&sheeted[0]->GetSheet(), &sheeted[1]->GetSheet());
  EXPECT_EQ(sheeted[0]->GetSheet().GetFileName(), Core::String(sheetPath));
  EXPECT_FALSE(sheeted[0]->HasMipmaps()) << "a sheet's smaller levels would blend its pictures";

  // The sprite's own item: its frame's quad at (x, y), its cell of the texture.
  const auto sprite = [&](const Core::SmartPtr<Renderer::ITexture>& texture, float x, float y, float scale) {
    const std::vector<Engine::AnimationFrame> frames = {{0, 0, 1.0f}};
    Core::SmartPtr<Engine::SpriteAnimation> animation(
        ENGINE_NEW Engine::SpriteAnimation(texture, texture->GetWidth(), texture->GetHeight(), frames));
    Core::SmartPtr<Engine::Sprite> drawn(ENGINE_NEW Engine::Sprite(Engine::Sprite::AnimationList{animation}));
    RenderItem item = Sprite(texture, 0.0f, 0.0f, 1.0f, 0.0f);
    item.worldMatrix = Math::Matrix4x4::Translation(x, y, 0.0f) *
                       Math::Matrix4x4::Scaling(scale * static_cast<float>(texture->GetWidth()),
                                                scale * static_cast<float>(texture->GetHeight()), 1.0f);
    item.textureMatrix = drawn->GetFrameTextureTransform();
    return item;
  };
  const auto drawPicture = [&](const Core::SmartPtr<Renderer::ITexture> (&textures)[2], bool batching) {
    Engine::RenderQueue::SetBatching(batching);
    renderer->ClearBuffers(GreyColour, 1.0f, 0);
    Viewport whole(0, 0, Width, Height);
    queue.SetCurrentViewport(0);
    whole.Apply(renderer.Get());
    renderer->SetProjectionMatrix(Math::Matrix4x4::Perspective(45.0f, 800.0f / 600.0f, 1.0f, 10000.0f));
    // Half the window's height, 300, seen under half of the 45 degree angle gives 300 / tan(22.5)
    // = 724.264. From that distance one unit at z 0 is one pixel, with the origin in the middle of
    // the window.
    const float distance = static_cast<float>(300.0 / std::tan(22.5 * 3.141592653589793 / 180.0));
    renderer->SetViewMatrix(Math::Matrix4x4::Translation(0.0f, 0.0f, -distance));
    // An odd width decides where texel borders fall: the picture 37 wide runs from -303.5 to
    // -266.5 around -285, through the middles of pixels, but from 27 to 64 around 45.5, along
    // their borders. The last two are magnified two and three times.
    std::vector<RenderItem> items = {
        sprite(textures[0], -285.0f, 204.0f, 1.0f), sprite(textures[1], -122.0f, 204.0f, 1.0f),
        sprite(textures[0], 45.5f, 58.5f, 1.0f),    sprite(textures[1], 209.0f, -85.5f, 1.0f),
        sprite(textures[0], -6.0f, -249.0f, 2.0f),  sprite(textures[1], 300.0f, 100.0f, 3.0f),
    };
    // The fourth lit up: the other picture in its place.
    items[3] = sprite(textures[0], 209.0f, -85.5f, 1.0f);
    for (RenderItem& item : items) queue.AddItem(item);
    whole.Clear(renderer.Get());
    queue.Flush();
    queue.Clear();
    whole.Restore(renderer.Get());
    renderer->SetViewMatrix(Math::Matrix4x4());
    return ReadWholePicture();
  };
  // Own files without batching serve as the reference for both runs from the sheet, so the two
  // ways of drawing are also known to agree with each other.
  const std::vector<std::uint8_t> reference = drawPicture(owned, false);
  for (const bool batching : {false, true}) {
    const std::vector<std::uint8_t> drawn = drawPicture(sheeted, batching);
    std::size_t firstDifferent = 0;
    while (firstDifferent < reference.size() && reference[firstDifferent] == drawn[firstDifferent]) ++firstDifferent;
    EXPECT_EQ(firstDifferent, reference.size()) << "batching " << batching << ", pixel " << firstDifferent / 4;
  }
  // The first item's centre, (-285, 204) from the middle of the window, is window pixel (115,
  // 504).
  EXPECT_FALSE(Near(ReadBack(400 - 285, 300 + 204), Grey)) << "a picture is drawn";
}

}  // namespace
