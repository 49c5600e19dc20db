#include "Engine_Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>


#include "ByteImage.h"
#include "Core_File.h"
#include "Engine_GlyphMetrics.h"
#include "OS_Path.h"
#include "RenderTestFiles.h"
#include "SceneTest.h"

namespace {

using Engine::BitmapFont;
using Engine::GlyphMetrics;
using Engine::Text;
using Math::Vector3;

constexpr float Cell = 20.0f;
constexpr float TextLineHeight = 18.0f;

// The space advances 5; 'A' and 'B' have fractional offsets and their own
// spacing, so that the rounding and the spacing of a glyph inside a line
// show; every other glyph is zero.
GlyphMetrics TextRecordFor(int character) {
  GlyphMetrics glyph;
  glyph.code = static_cast<std::uint16_t>(character);
  if (character == ' ') glyph.advance = 5;
  if (character == 'A') glyph = GlyphMetrics{'A', 10, 11, 12, 0, 0, 1.5f, 1, 3};
  if (character == 'B') glyph = GlyphMetrics{'B', 8, 9, 10, 0, 0, 2.5f, 2, 5};
  return glyph;
}

// A font's glyph file and image, written through `files` as "<name>.fbf" and
// "<name>.png"; answers the font's name.
std::string WriteFont(RenderTestFiles& files, const std::string& name) {
  const std::string base = files.PathFor(name);
  files.PathFor(name + ".fbf");
  Core::DiskFile glyphs(Core::String(base + ".fbf"), 1);
  // No name; unused, line offset, unused, cell size, unused, glyph line offset, line height, unused.
  for (const std::int32_t value : {0, 7, 4, 7, static_cast<int>(Cell), 7, 14, static_cast<int>(TextLineHeight), 7}) {
    glyphs.WriteValue(value);
  }
  for (int c = 32; c < 128; ++c) TextRecordFor(c).Save(glyphs);
  glyphs.Close();
  files.WriteFilledPng(name + ".png", 256, 256, Pixel{255, 255, 255, 255});
  return base;
}

// A saved text names its font by path; a loaded text opens fonts of the
// game's resources only, so the test's font lives there.
class TextTest : public SceneTest {
 protected:
  TextTest() : files("Resources/text_test_") {
    fontName = Core::String(WriteFont(files, "font"));
    font = ENGINE_NEW BitmapFont(fontName);
  }

  Core::SmartPtr<Text> NewText(const char* string, bool withFont = true) {
    Core::SmartPtr<Text> text(ENGINE_NEW Text(string, false));
    if (withFont) text->SetFont(font);
    return text;
  }

  bool Drawn(const Core::SmartPtr<Text>& text) const {
    for (const auto& draw : renderer->draws) {
      if (draw.vertexArray == &text->GetMesh()->GetVertices().front().x) return true;
    }
    return false;
  }

  RenderTestFiles files;
  Core::String fontName;
  Core::SmartPtr<BitmapFont> font;
};

TEST_F(TextTest, EachCharacterOwnsSixVerticesAndGlyphsSitOnThePen) {
  struct Case {
    const char* text;
    // Lower left corner of each character's quad; whitespace sits at the origin.
    std::vector<std::pair<float, float>> corners;
  };
  const Case cases[] = {
      {"AB", {{-1.5f, 0}, {11 - 1 + 2 - 3, 0}}},  // B: A's advance less its spacing, B's spacing, B's offset rounded up
      {"A\nB", {{-1.5f, 0}, {0, 0}, {-2.5f, -TextLineHeight}}},  // a glyph opening a line keeps its unrounded offset
      {" A", {{0, 0}, {5 + 1 - 2, 0}}},
      {"\tA", {{0, 0}, {4 * 5 + 1 - 2, 0}}},
      {"\rA", {{0, 0}, {-1.5f, 0}}},  // a carriage return moves nothing
      {"A\n", {{-1.5f, 0}, {0, 0}}},
  };
  for (const Case& c : cases) {
    const auto text = NewText(c.text);
    float box[4];
    text->Layout(box);
    const auto& vertices = text->GetMesh()->GetVertices();
    const std::size_t n = std::strlen(c.text);
    ASSERT_EQ(vertices.size(), 6 * n) << c.text;
    EXPECT_EQ(text->GetMesh()->GetIndexGroup(0).last, static_cast<std::int32_t>(6 * n) - 1) << c.text;
    for (std::size_t i = 0; i < n; ++i) {
      const Vector3 c0(c.corners[i].first, c.corners[i].second, 0);
      const bool glyph = c.text[i] == 'A' || c.text[i] == 'B';
      const Vector3 c2 = glyph ? Vector3(c0.x + Cell, c0.y + Cell, 0) : Vector3();
      const Vector3 c1 = glyph ? Vector3(c0.x + Cell, c0.y, 0) : Vector3();
      const Vector3 c3 = glyph ? Vector3(c0.x, c0.y + Cell, 0) : Vector3();
      const std::vector<Vector3> expected{c0, c1, c2, c2, c3, c0};
      EXPECT_EQ(std::vector<Vector3>(vertices.begin() + 6 * i, vertices.begin() + 6 * i + 6), expected)
          << c.text << " character " << i;
    }
  }
}

// A tab is four space advances, worked out in floats: a font whose space
// advance is a quarter of the int range still puts the glyph after the tab
// far to the right.
TEST_F(TextTest, ATabOfAHugeSpaceAdvanceDoesNotOverflow) {
  const std::string base = files.PathFor("wide");
  files.PathFor("wide.fbf");
  {
    Core::DiskFile glyphs(Core::String(base + ".fbf"), 1);
    for (const std::int32_t value : {0, 7, 4, 7, static_cast<int>(Cell), 7, 14, static_cast<int>(TextLineHeight), 7}) {
      glyphs.WriteValue(value);
    }
    for (int c = 32; c < 128; ++c) {
      GlyphMetrics glyph = TextRecordFor(c);
      if (c == ' ') glyph.advance = 1 << 30;
      glyph.Save(glyphs);
    }
  }
  const auto text = NewText("\tA", false);
  text->SetFont(Core::SmartPtr<BitmapFont>(ENGINE_NEW BitmapFont(Core::String(base))));
  float box[4];
  text->Layout(box);
  EXPECT_EQ(box[0], 4294967296.0f);
}

TEST_F(TextTest, AGlyphQuadTakesItsCellInTwoTrianglesAndGrowsTheBox) {
  const auto text = NewText("AB");
  float box[4];
  text->Layout(box);
  EXPECT_EQ(box[0], -1.5f);
  EXPECT_EQ(box[1], 0.0f);
  EXPECT_EQ(box[2], 9.0f + Cell);
  EXPECT_EQ(box[3], Cell);
  float uv[8];
  font->GetGlyphTexCoords('B', uv);
  const int corner[6] = {0, 1, 2, 2, 3, 0};
  const auto& coords = text->GetMesh()->GetTexCoords();
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(coords[6 + i].u, uv[2 * corner[i]]) << i;
    EXPECT_EQ(coords[6 + i].v, uv[2 * corner[i] + 1]) << i;
  }
}

TEST_F(TextTest, ADrawQueuesTheMeshWithTheFontInTheEffectAtTheParent) {
  const auto text = Place(NewText("AB"), 5, 6, 7);
  text->SetColor(Math::Color(0.1f, 0.2f, 0.3f, 0.0f));
  text->SetOpacity(0.25f);
  const auto& items = QueueTree();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].effect.Get(), text->GetEffect().Get());
  EXPECT_EQ(items[0].mesh.Get(), text->GetMesh().Get());
  EXPECT_EQ(items[0].color, Math::Color(0.1f, 0.2f, 0.3f, 0.25f));
  EXPECT_EQ(items[0].worldMatrix, Math::Matrix4x4::Translation(5, 6, 7));
  EXPECT_EQ(items[0].primitiveType, Renderer::PrimitiveTriangles);
  EXPECT_EQ(text->GetEffect()->GetTexture(1).Get(), font->GetTexture().Get());
}

TEST_F(TextTest, NothingIsQueuedWithoutAFontTextOrVisibilityOrForAScreenText) {
  struct Case {
    const char* what;
    Core::SmartPtr<Text> text;
  };
  Core::SmartPtr<Text> hidden = NewText("A");
  hidden->SetVisible(false, false);
  Core::SmartPtr<Text> screen(ENGINE_NEW Text("A", true));
  screen->SetFont(font);
  const Case cases[] = {
      {"no font", NewText("A", false)},
      {"created by name", Core::SmartPtr<Text>(dynamic_cast<Text*>(Core::CreateObjectByName("Engine::Text")))},
      {"empty", NewText("")},
      {"hidden", hidden},
      {"screen text", screen},
  };
  for (const Case& c : cases) {
    Place(c.text, 0, 0, 0);
    EXPECT_TRUE(QueueTree().empty()) << c.what;
    scene->RemoveAllChildren();
  }
}

TEST_F(TextTest, ATextOutsideTheViewIsLaidOutButOnlyAHudTextIsQueued) {
  const auto camera = AddCamera(0, 0);
  const auto inside = Place(NewText("AB"), 0, 0, 0);
  const auto outside = Place(NewText("AB"), 2000, 0, 0);
  const auto hud = Place(NewText("AB"), 2000, 0, 0);
  hud->SetHudObject(true);
  UpdateAndRender(camera);
  EXPECT_TRUE(Drawn(inside));
  EXPECT_FALSE(Drawn(outside));
  EXPECT_EQ(outside->GetMesh()->GetVertices().size(), 12u);
  EXPECT_TRUE(Drawn(hud));
}

TEST_F(TextTest, ACloneSharesFontAndEffectButHasItsOwnMesh) {
  const auto text = NewText("AB");
  text->SetColor(Math::Color(0.5f, 0.5f, 0.5f, 1.0f));
  const Core::SmartPtr<Text> copy(text->Clone());
  EXPECT_EQ(copy->GetFont().Get(), font.Get());
  EXPECT_EQ(copy->GetEffect().Get(), text->GetEffect().Get());
  EXPECT_NE(copy->GetMesh().Get(), text->GetMesh().Get());
  EXPECT_EQ(copy->GetText(), "AB");
  EXPECT_EQ(copy->GetColor(), text->GetColor());
}

using Bytes = Testing::ByteImage;

TEST_F(TextTest, TheSavedFormFollowsTheNodeFieldByField) {
  const auto text = NewText("Hi");
  text->SetColor(Math::Color(0.1f, 0.2f, 0.3f, 0.4f));
  text->SetOpacity(0.5f);
  Core::MemoryFile file;
  text->Save(file);
  Bytes expected;
  expected << std::string("Hi") << std::string(fontName.c_str()) << 0.1f << 0.2f << 0.3f << 0.4f << 0.5f << 0.0f
           << 0.0f << std::uint8_t{0} << 0.0f << 0.0f << 1.0f << 0.0f;
  const auto& bytes = file.GetBuffer().bytes;
  // The node part of a parentless, unnamed node: matrix, null parent, five flags, empty name.
  constexpr std::size_t NodeBytes = 64 + 1 + 5 + 4;
  ASSERT_EQ(bytes.size(), NodeBytes + expected.bytes.size());
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + NodeBytes, bytes.end()), expected.bytes);
}

TEST_F(TextTest, ALoadedTextHasAFontOfItsOwnMadeFromTheSavedName) {
  struct Case {
    bool withFont;
    bool screenText;
  };
  for (const Case& c : {Case{true, false}, Case{true, true}, Case{false, false}}) {
    Core::SmartPtr<Text> text(ENGINE_NEW Text("Hello\nthere", c.screenText));
    if (c.withFont) text->SetFont(font);
    text->SetColor(Math::Color(0.1f, 0.2f, 0.3f, 0.4f));
    text->SetOpacity(0.5f);
    text->SetHudObject(true);
    Core::MemoryFile written;
    written.WriteObject(text.Get());
    Core::MemoryFile file(written.GetBuffer().GetData(), written.GetBuffer().GetSize());
    Core::SmartPtr<Text> read;
    Core::ReadSmartPtr(file, read);
    ASSERT_TRUE(read);
    EXPECT_FALSE(file.HasFailed());
    EXPECT_EQ(read->GetText(), "Hello\nthere");
    EXPECT_EQ(read->GetColor(), Math::Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(read->GetOpacity(), 0.5f);
    EXPECT_EQ(read->IsScreenText(), c.screenText);
    EXPECT_TRUE(read->IsHudObject());
    ASSERT_TRUE(read->GetEffect());
    EXPECT_NE(read->GetEffect().Get(), text->GetEffect().Get());
    if (c.withFont) {
      ASSERT_TRUE(read->GetFont());
      EXPECT_NE(read->GetFont().Get(), font.Get());
      EXPECT_EQ(read->GetFont()->GetName(), fontName);
      EXPECT_EQ(read->GetFont()->GetCellSize(), static_cast<std::int32_t>(Cell));
    } else {
      EXPECT_FALSE(read->GetFont()) << "an empty name would have loaded the default font";
    }
  }
}

// A record is outside input: a font path leading anywhere but into the
// game's resources, by its text or through a link, leaves the text with a
// missing font (checkerboard, zero metrics) and the file unopened, though a
// readable font lies there.
TEST_F(TextTest, ALoadedTextOpensNoFontOutsideTheResources) {
  RenderTestFiles outside("text_test_outside_");
  const std::string outsideFont = WriteFont(outside, "font");
  const std::string folder = OS::ExecutableFolder();
  const std::string link = files.PathFor("link");
  std::remove(OS::NativePath(link).c_str());
  ASSERT_EQ(symlink(folder.c_str(), OS::NativePath(link).c_str()), 0);
  const std::string cases[] = {
      outsideFont,
      folder + "\\Resources\\..\\text_test_outside_font",
      folder + "/Resources/../text_test_outside_font",
      link + "\\text_test_outside_font",
      "\\dev\\stdin",
      "text_test_outside_font",
      folder + "\\Resources",
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    Core::SmartPtr<Text> text(ENGINE_NEW Text("A", false));
    text->SetFont(Core::SmartPtr<BitmapFont>(ENGINE_NEW BitmapFont(Core::String(path))));
    Core::MemoryFile written;
    written.WriteObject(text.Get());
    Core::MemoryFile file(written.GetBuffer().GetData(), written.GetBuffer().GetSize());
    Core::SmartPtr<Text> read;
    Core::ReadSmartPtr(file, read);
    ASSERT_TRUE(read);
    EXPECT_FALSE(file.HasFailed());
    ASSERT_TRUE(read->GetFont());
    EXPECT_EQ(read->GetFont()->GetName(), Core::String(path)) << "the record keeps its name";
    EXPECT_EQ(read->GetFont()->GetCellSize(), 0);
    ASSERT_TRUE(read->GetFont()->GetTexture());
    EXPECT_EQ(read->GetFont()->GetTexture()->GetFileName(), "") << "the cache's placeholder, no file";
  }
}

}  // namespace
