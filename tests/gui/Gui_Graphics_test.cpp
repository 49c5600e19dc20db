/*
 * Checks the GUI's drawing layer against exact numbers: folder paths, clipped quads, glyph
 * positions, the saved state record and the mouse position. The drawing tests set state on one
 * Graphics object, call DrawImage or DrawText to fill a context that the test owns, and call
 * Submit or SubmitText to put that context in the render queue, which Queued() shows. Filling and
 * queueing are separate steps, so a context can be checked without being queued. The path and
 * screen tests stand outside the fixtures and set up no renderer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ByteImage.h"
#include "Core_File.h"
#include "Engine_GlyphMetrics.h"
#include "FakeTexture.h"
#include "GuiTestSupport.h"
#include "PAL_FileSystem.h"

namespace {

using Engine::StringRenderContext;
using Engine::TextRenderContext;
using GUI::Graphics;
using GUI::NRectangle;
using GUI::TRectangle;

// The length test has to come first: with a suffix longer than the text, the subtraction that
// gives the start position would wrap round to a huge number.
bool EndsWith(const Core::String& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

TEST(GuiPaths, EveryFolderLiesUnderTheExecutablesResources) {
  const std::string exe = PAL::GetExecutableDirectory();
  const std::string skins = exe + "\\Resources\\Skins";
  struct Case {
    Core::String path;
    std::string expected;
  };
  // A font or skin path repeats the name, once as the folder and once as the file stem without
  // extension. That is why an empty font name leaves two backslashes after Fonts: the separator
  // before the folder and the one before the file, with nothing between.
  const Case cases[] = {
      {GUI::GetResourcesFolderName(), "Resources"},
      {GUI::GetSkinsDirectory(), skins},
      {GUI::GetOverlaysDirectory(), skins + "\\Overlays"},
      {GUI::GetFontsDirectory(), exe + "\\Resources\\Fonts"},
      {GUI::GetFormsDirectory(), exe + "\\Resources\\Forms"},
      {GUI::GetCursorsDirectory(), exe + "\\Resources\\Cursors"},
      {GUI::GetFontPath("DefaultFont"), exe + "\\Resources\\Fonts\\DefaultFont\\DefaultFont"},
      {GUI::GetSkinPath("DefaultButtonSkin"), skins + "\\DefaultButtonSkin\\DefaultButtonSkin"},
      {GUI::GetOverlayPath("ComboDown.png"), skins + "\\Overlays\\ComboDown.png"},
      {GUI::GetSkinFilePath("White.png"), skins + "\\White.png"},
      {GUI::GetCursorPath("Arrow.png"), exe + "\\Resources\\Cursors\\Arrow.png"},
      {GUI::GetFontPath(""), exe + "\\Resources\\Fonts\\\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.path.ToStdString(), c.expected);
  EXPECT_TRUE(EndsWith(GUI::GetFontPath("DefaultFont"), "\\Resources\\Fonts\\DefaultFont\\DefaultFont"));
}

TEST(GuiScreen, WithoutARendererTheScreenIsEmptyAndNothingIsQueued) {
  EXPECT_EQ(GUI::GetScreenWidth(), 0);
  EXPECT_EQ(GUI::GetScreenHeight(), 0);
  Graphics graphics;
  EXPECT_EQ(graphics.GetClipRectangle(), NRectangle(0, 0, 0, 0));
  const Core::SmartPtr<TextRenderContext> context(ENGINE_NEW TextRenderContext());
  graphics.Submit(context);  // no render queue: nothing to do, nothing to crash
  EXPECT_EQ(context->GetReferenceCount(), 1);
}

class GraphicsTest : public GuiDrawingTest {
 protected:
  Core::SmartPtr<TextRenderContext> quad{ENGINE_NEW TextRenderContext()};
  Core::SmartPtr<Renderer::ITexture> texture{ENGINE_NEW Testing::FakeTexture(64, 64)};
};

TEST_F(GraphicsTest, StartsAndResetsToTheWholeScreenInWhite) {
  EXPECT_EQ(graphics->GetClipRectangle(), NRectangle(0, 0, 800, 600));
  EXPECT_EQ(graphics->GetSecondImageEffect()->filterMode, GUI::ImageEffect::FilterLinear);
  EXPECT_EQ(graphics->GetSecondImageEffect()->GetTextureUnitState()->filter, GUI::ImageEffect::FilterLinear);
  EXPECT_EQ(graphics->GetFirstImageEffect()->filterMode, GUI::ImageEffect::FilterNearest);
  EXPECT_TRUE(graphics->GetTextEffect());
  ASSERT_TRUE(graphics->GetWhiteTexture());
  EXPECT_EQ(graphics->GetWhiteTexture()->GetFileName().ToStdString(), GUI::GetSkinFilePath("White.png").ToStdString());

  graphics->SetClipRectangle(NRectangle(1, 2, 3, 4));
  graphics->SetDepth(5);
  graphics->SetOpacity(0.5f);
  graphics->SetColor(Math::Color(1, 0, 0, 0));
  graphics->SetAlternateEffect(true);
  graphics->SetFont(DefaultFont());
  graphics->Reset();
  EXPECT_EQ(graphics->GetClipRectangle(), NRectangle(0, 0, 800, 600));
  EXPECT_EQ(graphics->GetDepth(), 0.0f);
  EXPECT_EQ(graphics->GetOpacity(), 1.0f);
  EXPECT_EQ(graphics->GetColor(), Math::Color(1, 1, 1, 1));
  EXPECT_FALSE(graphics->GetAlternateEffect());
  EXPECT_TRUE(graphics->GetFont()) << "the font survives a reset";
}

TEST_F(GraphicsTest, DrawImageClipsAndFillsTheQuad) {
  // The clip starts at x = 50, so the left half of the 100 wide rectangle is cut. The corners then
  // run from 50 to 100 and u starts at 50 / 100 = 0.5, while the uncut height keeps v from 0 to 1.
  graphics->SetClipRectangle(NRectangle(50, 0, 100, 100));
  graphics->SetColor(Math::Color(0.25f, 0.5f, 0.75f, 0.0f));
  graphics->SetOpacity(0.8f);
  graphics->SetDepth(7);
  graphics->DrawImage(quad, TRectangle(0, 0, 100, 100), texture);
  EXPECT_TRUE(quad->IsVisible());
  EXPECT_EQ(quad->effect.Get(), graphics->GetFirstImageEffect().Get());
  EXPECT_EQ(quad->texture.Get(), texture.Get());
  // The colour was set with alpha 0, so multiplying it by the opacity would give 0 here; the
  // opacity of 0.8 replaces it instead.
  EXPECT_EQ(quad->color, Math::Color(0.25f, 0.5f, 0.75f, 0.8f)) << "the drawn alpha is the opacity";
  EXPECT_EQ(quad->depth, 7.0f);
  const Math::Vector3 corners[] = {{50, 0, 0}, {100, 0, 0}, {100, 100, 0}, {50, 100, 0}};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(quad->corners[static_cast<std::size_t>(k)], corners[k]) << k;
  const std::array<float, 8> uv{0.5f, 0, 1, 0, 1, 1, 0.5f, 1};
  EXPECT_EQ(quad->texCoords, uv);

  graphics->SetAlternateEffect(true);
  graphics->DrawImage(quad, TRectangle(60, 0, 10, 10), texture);
  EXPECT_EQ(quad->effect.Get(), graphics->GetSecondImageEffect().Get());
}

TEST_F(GraphicsTest, AnOverlapBelowOnePixelOnlyHidesTheContext) {
  struct Case {
    const char* name;
    TRectangle rectangle;
    bool visible;
  };
  // The first two rectangles reach 800 - 799.01 = 0.99 and -49.01 + 50 = 0.99 pixels into the
  // window, just under the limit. The third keeps 800 - 799 = 1 by 600 - 599 = 1 and so is still
  // drawn.
  const Case cases[] = {
      {"0.99 wide", TRectangle(799.01f, 10, 50, 50), false},
      {"0.99 high", TRectangle(10, -49.01f, 50, 50), false},
      {"exactly 1 x 1", TRectangle(799, 599, 50, 50), true},
      {"outside", TRectangle(900, 10, 50, 50), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Core::SmartPtr<TextRenderContext> context(ENGINE_NEW TextRenderContext());
    context->depth = 42;
    graphics->DrawImage(context, c.rectangle, texture);
    EXPECT_EQ(context->IsVisible(), c.visible);
    if (!c.visible) {
      EXPECT_EQ(context->depth, 42.0f) << "a failed clip leaves the rest of the context alone";
      EXPECT_FALSE(context->effect);
    }
    graphics->Submit(context);
    EXPECT_EQ(Queued().size(), c.visible ? 1u : 0u);
    queue->ClearScreenObjects();
  }
}

// A private flip setter does not exist: only Load sets the flags, so the
// table goes through a loaded state.
void LoadFlips(Graphics& graphics, bool horizontal, bool vertical) {
  // The ten floats are the colour, the clip rectangle, depth 0 and opacity 1; the flip flags are
  // the second and third of the four single bytes. The closing I32 of 0 is an empty font name, so
  // this load also drops any font.
  Testing::ByteImage image;
  image.F32s({1, 1, 1, 1, 0, 0, 800, 600, 0, 1});
  image.I32(1).U16(0xAAAA).U8(0).U8(horizontal).U8(vertical).U8(0).I32(0);
  Core::MemoryFile file(image.bytes.data(), static_cast<int>(image.bytes.size()));
  graphics.Load(file);
}

TEST_F(GraphicsTest, FlipsMirrorTheTextureCoordinatesByTheTable) {
  // Corner k of the clipped rectangle has (u, v) = uv[k]; the context takes corner order[k].
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  struct Case {
    bool horizontal, vertical;
    int order[4];
  };
  // With only the horizontal flip, corner 0 takes uv[1] = (1, 0) and corner 1 takes uv[0] = (0,
  // 0), so u is mirrored and v stays. With both flips corner 0 takes uv[2] = (1, 1), the opposite
  // corner.
  const Case cases[] = {
      {false, false, {0, 1, 2, 3}}, {true, false, {1, 0, 3, 2}}, {false, true, {3, 2, 1, 0}}, {true, true, {2, 3, 0, 1}}};
  for (const Case& c : cases) {
    LoadFlips(*graphics, c.horizontal, c.vertical);
    EXPECT_EQ(graphics->GetFlipHorizontally(), c.horizontal);
    graphics->DrawImage(quad, TRectangle(10, 10, 20, 20), texture);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(quad->texCoords[static_cast<std::size_t>(2 * k)], uv[c.order[k]][0]) << c.horizontal << c.vertical << k;
      EXPECT_EQ(quad->texCoords[static_cast<std::size_t>(2 * k + 1)], uv[c.order[k]][1]) << c.horizontal << c.vertical;
    }
  }
}

TEST_F(GraphicsTest, SubmitQueuesOnlyVisibleContexts) {
  graphics->DrawImage(quad, TRectangle(10, 10, 20, 20), texture);
  graphics->Submit(quad);
  ASSERT_EQ(Queued().size(), 1u);
  EXPECT_EQ(Queued()[0].Get(), quad.Get());
  // Hiding the context doesn't take back the entry queued earlier; it only stops the next Submit.
  // The size therefore stays 1 here, and again for the null context.
  quad->visible = 0;
  graphics->Submit(quad);
  EXPECT_EQ(Queued().size(), 1u);
  graphics->Submit(nullptr);
  EXPECT_EQ(Queued().size(), 1u);
}

// --------------------------------------------------------------- text

class DrawTextTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    font = DefaultFont();
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test goes on to
    // measure glyphs without a font.
    ASSERT_GT(font->GetCellSize(), 0) << "the generated DefaultFont is missing";
  }
  Engine::GlyphMetrics Metrics(std::int32_t code) const {
    Engine::GlyphMetrics metrics;
    font->GetGlyphMetrics(code, metrics);
    return metrics;
  }
  // Left edge of quad q.
  float QuadLeft(int q) const { return text->vertices[static_cast<std::size_t>(4 * q)].x; }
  float QuadBottom(int q) const { return text->vertices[static_cast<std::size_t>(4 * q)].y; }

  Core::SmartPtr<Engine::BitmapFont> font;
  Core::SmartPtr<StringRenderContext> text{ENGINE_NEW StringRenderContext()};
};

TEST_F(DrawTextTest, EachGlyphSitsWhereTheMetricsPutIt) {
  const Engine::GlyphMetrics a = Metrics('A'), b = Metrics('B'), c = Metrics('C'), d = Metrics('D'),
                             e = Metrics('E'), space = Metrics(' ');
  const float s = static_cast<float>(font->GetCellSize());
  const float line = font->GetLineHeight();
  // Room left of the window, so that a glyph whose image starts left of its
  // pen is not cut.
  graphics->SetClipRectangle(NRectangle(-100, 0, 1000, 600));
  for (const float x : {0.0f, 10.0f}) {
    SCOPED_TRACE(x);
    graphics->DrawText(text, x, 300, "AB\tC\nD\rE", font);
    ASSERT_TRUE(text->IsVisible());
    ASSERT_EQ(text->GetQuadCount(), 5);
    // The first glyph of a line at the window's left edge opens without the
    // rounding and the spacing correction; everywhere else both apply.
    const bool atEdge = x == 0.0f;
    float pen = x;
    // Recomputes the pen the way DrawText is expected to move it. With advance 10, spacing 2 and
    // offsetX 1.2, a glyph at pen 10 is placed at 12 - 2 = 10 and leaves the pen at 20. The same
    // glyph opening at the edge is placed at -1.2 and leaves the pen at 8, because the spacing is
    // taken off without having been added.
    const auto place = [&](const Engine::GlyphMetrics& g, bool opensAtEdge) {
      const float offset = opensAtEdge ? g.offsetX : std::ceil(g.offsetX);
      if (!opensAtEdge) pen += static_cast<float>(g.spacing);
      const float left = pen - offset;
      pen += static_cast<float>(g.advance);
      if (pen != 0.0f) pen -= static_cast<float>(g.spacing);
      return left;
    };
    const float leftA = place(a, atEdge);
    const float leftB = place(b, false);
    // A tab moves the pen by four space advances from wherever it stands. It doesn't look for a
    // tab stop and applies no spacing correction.
    pen += 4.0f * static_cast<float>(space.advance);
    const float leftC = place(c, false);
    // A line feed puts the pen back at the starting x, so D follows the rules for a line's first
    // glyph again. It also lowers the quads by one line height, a subtraction because y grows
    // upward.
    pen = x;
    const float leftD = place(d, atEdge);
    const float leftE = place(e, false);  // the carriage return does nothing
    const float lefts[] = {leftA, leftB, leftC, leftD, leftE};
    const float bottoms[] = {300, 300, 300, 300 - line, 300 - line};
    for (int q = 0; q < 5; ++q) {
      EXPECT_FLOAT_EQ(QuadLeft(q), lefts[q]) << "quad " << q;
      EXPECT_EQ(QuadBottom(q), bottoms[q]) << "quad " << q;
      EXPECT_EQ(text->vertices[static_cast<std::size_t>(4 * q + 2)].x, lefts[q] + s);
      EXPECT_EQ(text->vertices[static_cast<std::size_t>(4 * q + 2)].y, bottoms[q] + s);
    }
    float uvA[8];
    font->GetGlyphTexCoords('A', uvA);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(text->texCoords[static_cast<std::size_t>(k)], uvA[k]);
    // Each quad gives two triangles, 0 1 2 and 0 2 3, moved up by four vertices per quad, so the
    // fifth quad uses 16 to 19.
    const std::vector<std::uint16_t> expectedIndices{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11,
                                                     12, 13, 14, 12, 14, 15, 16, 17, 18, 16, 18, 19};
    EXPECT_EQ(text->indices, expectedIndices);
    EXPECT_EQ(text->effect.Get(), graphics->GetFirstImageEffect().Get());
    EXPECT_EQ(text->texture.Get(), font->GetTexture().Get());
  }
}

TEST_F(DrawTextTest, TakesColourOpacityDepthAndAlwaysTheFirstEffect) {
  graphics->SetColor(Math::Color(0.1f, 0.2f, 0.3f, 0.0f));
  graphics->SetOpacity(0.6f);
  graphics->SetDepth(9);
  // DrawImage would switch to the second effect here, but DrawText ignores the flag.
  graphics->SetAlternateEffect(true);
  graphics->DrawText(text, 10, 10, "Hi", font);
  EXPECT_EQ(text->color, Math::Color(0.1f, 0.2f, 0.3f, 0.6f));
  EXPECT_EQ(text->depth, 9.0f);
  EXPECT_EQ(text->effect.Get(), graphics->GetFirstImageEffect().Get());
  EXPECT_TRUE(text->HasEffect());
  graphics->SubmitText(text);
  EXPECT_EQ(Queued().size(), 1u);
}

TEST_F(DrawTextTest, EmptyOrUnplaceableTextEmptiesAndHidesTheContext) {
  struct Case {
    const char* name;
    float x, y;
    const char* text;
    bool withFont;
  };
  const Case cases[] = {
      {"empty text", 10, 10, "", true},
      {"wholly outside", 900, 10, "Hello", true},
      {"no font", 10, 10, "Hello", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filling the context first matters: only a filled one shows that the second DrawText clears
    // what the first left behind.
    graphics->DrawText(text, 10, 10, "Filled", font);
    ASSERT_GT(text->GetIndexCount(), 0);
    graphics->DrawText(text, c.x, c.y, c.text, c.withFont ? font.Get() : nullptr);
    EXPECT_FALSE(text->IsVisible());
    EXPECT_EQ(text->GetIndexCount(), 0);
    EXPECT_EQ(text->GetVertices(), nullptr);
    graphics->SubmitText(text);
    EXPECT_TRUE(Queued().empty());
  }
}

TEST_F(DrawTextTest, AGlyphClippedAwayAddsNothingAndDoesNotCount) {
  graphics->SetClipRectangle(NRectangle(0, 0, 30, 600));
  graphics->DrawText(text, 5, 10, "WWWWWWWWWW", font);
  ASSERT_TRUE(text->IsVisible());
  const int drawn = text->GetQuadCount();
  EXPECT_GT(drawn, 0);
  EXPECT_LT(drawn, 10);
  EXPECT_EQ(text->GetIndexCount(), 6 * drawn);
  // With 3 drawn quads there would be 12 vertices and 18 indices, the last of them 11. A dropped
  // glyph that still counted would break this tie between the two.
  EXPECT_EQ(text->indices.back(), 4 * drawn - 1) << "indices continue from the last drawn quad";
  for (const Math::Vector3& v : text->vertices) EXPECT_LE(v.x, 30.0f);
}

TEST_F(DrawTextTest, BytesOutsideThePrintableRangeDrawAsTheSpaceGlyph) {
  float uvSpace[8];
  font->GetGlyphTexCoords(' ', uvSpace);
  // These bytes sit below the space and above the seven bit range. Where char is signed the last
  // two are negative, -128 and -1, and would index before the start of a glyph table if used as
  // they are.
  for (const char byte : {'\x01', '\x80', '\xFF'}) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(byte)));
    graphics->DrawText(text, 10, 10, Core::String("A") + byte + "A", font);
    ASSERT_EQ(text->GetQuadCount(), 3);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(text->texCoords[static_cast<std::size_t>(8 + k)], uvSpace[k]);
  }
}

TEST_F(DrawTextTest, AContextTakesAtMost16384Quads) {
  graphics->SetClipRectangle(NRectangle(-1e9f, -1e9f, 2e9f, 2e9f));
  const Core::String many(20000, 'x');
  graphics->DrawText(text, 0, 300, many, font);
  // Indices are 16 bits wide, and 4 * 16384 = 65536 vertices use them up exactly, from 0 to 65535.
  // One more quad would wrap its indices back to the first vertices.
  EXPECT_EQ(text->GetQuadCount(), StringRenderContext::MaxQuads);
  EXPECT_EQ(text->GetIndexCount(), 6 * StringRenderContext::MaxQuads);
  EXPECT_EQ(text->indices.back(), 65535);
  EXPECT_LE(text->vertices.capacity(), 4u * StringRenderContext::MaxQuads) << "reserves no more than it may use";
}

// ------------------------------------------------------------- records

TEST_F(GraphicsTest, StateRecordMatchesItsByteImageAndRoundTrips) {
  graphics->SetColor(Math::Color(0.1f, 0.2f, 0.3f, 0.4f));
  graphics->SetClipRectangle(NRectangle(1, 2, 3, 4));
  graphics->SetDepth(5);
  graphics->SetOpacity(0.5f);
  graphics->SetAlternateEffect(true);
  graphics->SetFont(DefaultFont());
  Core::MemoryFile file;
  graphics->Save(file);
  Testing::ByteImage image;
  image.bytes.reserve(80);
  image.F32s({0.1f, 0.2f, 0.3f, 0.4f, 1, 2, 3, 4, 5, 0.5f});
  // The last byte is the alternate effect flag set above. With forty bytes of floats, the fixed
  // part comes to 40 + 4 + 2 + 4 = 50 bytes, and the font name follows it.
  image.I32(1).U16(0xAAAA).U8(0).U8(0).U8(0).U8(1);
  ASSERT_EQ(static_cast<int>(image.bytes.size()), Graphics::StateBytes);
  image << "DefaultFont";
  ASSERT_EQ(file.GetBuffer().bytes, image.bytes);

  Graphics loaded;
  Core::MemoryFile in(image.bytes.data(), static_cast<int>(image.bytes.size()));
  loaded.Load(in);
  EXPECT_FALSE(in.HasFailed());
  ASSERT_TRUE(loaded.GetFont());
  EXPECT_EQ(loaded.GetFont().Get(), DefaultFont().Get()) << "the font comes from the cache";
  Core::MemoryFile again;
  loaded.Save(again);
  EXPECT_EQ(again.GetBuffer().bytes, image.bytes);
}

TEST_F(GraphicsTest, AnEmptyFontNameLoadsNoFont) {
  graphics->SetFont(DefaultFont());
  Core::MemoryFile file;
  // A default Graphics has no font and writes an empty name, four bytes after the fixed part.
  // Loading it has to clear the font set on the fixture's object, not merely leave it alone.
  Graphics().Save(file);
  EXPECT_EQ(file.GetBuffer().GetSize(), Graphics::StateBytes + 4);
  Core::MemoryFile in(file.GetBuffer().GetData(), file.GetBuffer().GetSize());
  graphics->Load(in);
  EXPECT_FALSE(graphics->GetFont());
}

TEST_F(GraphicsTest, WithoutAFontCacheALoadedFontNameGivesNoFont) {
  graphics->SetFont(DefaultFont());
  Core::MemoryFile file;
  graphics->Save(file);
  // The name is already in the file when the cache goes away. Load still reads past it, so the
  // stream stays good and only the font is missing.
  Engine::FontCache::SetInstance(nullptr);
  Graphics loaded;
  Core::MemoryFile in(file.GetBuffer().GetData(), file.GetBuffer().GetSize());
  loaded.Load(in);
  EXPECT_FALSE(in.HasFailed());
  EXPECT_FALSE(loaded.GetFont());
}

// ----------------------------------------------------------------- mouse

// Positions far outside the window, as a damaged saved game may hold, land on
// its edge; one that is not a number leaves the pointer where it was.
TEST_F(GraphicsTest, MousePositionsAreTruncatedTowardZeroAndHeldToTheWindow) {
  struct Case {
    Math::Point2D asked;
    Math::Point2D got;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The window is 800 x 600, so the largest position is (799, 599). 1.74e28 doesn't fit an int,
  // where a plain conversion would be undefined, so the limit has to be applied first. The order
  // of the cases matters: both NaN cases expect (0, 599) because the infinity case before them
  // left the pointer there. One NaN coordinate discards the whole position, the valid 300
  // included.
  const Case cases[] = {{{10.9f, -0.5f}, {10, 0}},       {{0, 0}, {0, 0}},        {{799.99f, 599.5f}, {799, 599}},
                        {{1.74e28f, -1.0e30f}, {799, 0}}, {{-inf, inf}, {0, 599}}, {{nan, 300.0f}, {0, 599}},
                        {{300.0f, nan}, {0, 599}}};
  for (const Case& c : cases) {
    GUI::SetMousePosition(c.asked);
    EXPECT_EQ(GUI::GetMousePosition(), c.got);
  }
}

}  // namespace
