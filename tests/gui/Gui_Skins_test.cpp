#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Core_File.h"
#include "Engine_BitmapFont.h"
#include "Engine_GlyphMetrics.h"
#include "Gui_Graphics.h"
#include "Gui_SkinNames.h"
#include "Gui_SliceRecord.h"
#include "OS_Image.h"

namespace {

namespace Names = GUI::SkinNames;
using GUI::SliceRecord;

struct Skin {
  std::vector<SliceRecord> records;
  OS::Bitmap texture;
};

Skin LoadSkin(const char* name) {
  Skin skin;
  const Core::String base = GUI::GetSkinPath(name);
  Core::DiskFile file(base + ".gui", 0);
  EXPECT_TRUE(file.IsOpen()) << name;
  skin.records = GUI::ReadSliceFile(file);
  EXPECT_EQ(file.GetRemaining(), 0) << name << ": nothing follows the last record";
  EXPECT_TRUE(OS::DecodeImage(Core::String(base + ".png").ToStdString(), skin.texture)) << name;
  return skin;
}

// Alpha of texel (x, y), y counted up from the bottom row as the records count.
int AlphaAt(const OS::Bitmap& image, int x, int y) {
  const std::size_t row = static_cast<std::size_t>(image.height - 1 - y);
  return image.pixels[4 * (row * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) + 3];
}

// The record's texels, row by row.
std::vector<std::uint8_t> Texels(const OS::Bitmap& image, const SliceRecord& r) {
  std::vector<std::uint8_t> texels;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
    const std::size_t row = static_cast<std::size_t>(image.height - 1 - y);
    const auto* start = &image.pixels[4 * (row * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(r.x))];
    texels.insert(texels.end(), start, start + 4 * static_cast<std::size_t>(r.width));
  }
  return texels;
}

void ExpectRecordsInsideTexture(const Skin& skin) {
  for (std::size_t k = 0; k < skin.records.size(); ++k) {
    const SliceRecord& r = skin.records[k];
    SCOPED_TRACE(k);
    EXPECT_GE(r.x, 0.0f);
    EXPECT_GE(r.y, 0.0f);
    EXPECT_GT(r.width, 0.0f);
    EXPECT_GT(r.height, 0.0f);
    EXPECT_LE(r.x + r.width, static_cast<float>(skin.texture.width));
    EXPECT_LE(r.y + r.height, static_cast<float>(skin.texture.height));
    EXPECT_LE(0.0f, r.innerLeft);
    EXPECT_LE(r.innerLeft, r.innerRight);
    EXPECT_LE(r.innerRight, r.width);
    EXPECT_LE(0.0f, r.innerBottom);
    EXPECT_LE(r.innerBottom, r.innerTop);
    EXPECT_LE(r.innerTop, r.height);
  }
}

TEST(GeneratedSkins, CountsAndRecordsFitTheirTextures) {
  struct Case {
    const char* name;
    std::size_t count;
  };
  const Case cases[] = {{Names::DefaultFormSkin, Names::FormSkinRecordCount},
                        {Names::DefaultButtonSkin, Names::ButtonSkinRecordCount},
                        {Names::DefaultRadioButtonSkin, Names::RadioSkinRecordCount}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Skin skin = LoadSkin(c.name);
    EXPECT_EQ(skin.records.size(), c.count);
    ExpectRecordsInsideTexture(skin);
  }
  for (const SliceRecord& r : LoadSkin(Names::DefaultRadioButtonSkin).records) {
    EXPECT_EQ(r.width, 13.0f);
    EXPECT_EQ(r.height, 13.0f);
  }
}

TEST(GeneratedSkins, EveryLookOfAWidgetIsDistinct) {
  for (const char* name : {Names::DefaultButtonSkin, Names::DefaultRadioButtonSkin}) {
    const Skin skin = LoadSkin(name);
    std::set<std::vector<std::uint8_t>> looks;
    for (const SliceRecord& r : skin.records) looks.insert(Texels(skin.texture, r));
    EXPECT_EQ(looks.size(), skin.records.size()) << name;
  }
  const Skin form = LoadSkin(Names::DefaultFormSkin);
  std::set<std::vector<std::uint8_t>> close;
  for (int k = Names::FormCloseNormal; k <= Names::FormCloseHover; ++k) {
    close.insert(Texels(form.texture, form.records[static_cast<std::size_t>(k)]));
  }
  EXPECT_EQ(close.size(), 3u);
}

TEST(GeneratedSkins, FormPartsAreLightGreysSoTintsShow) {
  const Skin form = LoadSkin(Names::DefaultFormSkin);
  for (int k = Names::FormCaption; k <= Names::FormBottomBorder; ++k) {
    const SliceRecord& r = form.records[static_cast<std::size_t>(k)];
    // The centre texel of the part.
    const int x = static_cast<int>(r.x + r.width / 2), y = static_cast<int>(r.y + r.height / 2);
    const std::size_t at = 4 * (static_cast<std::size_t>(form.texture.height - 1 - y) *
                                    static_cast<std::size_t>(form.texture.width) +
                                static_cast<std::size_t>(x));
    const int red = form.texture.pixels[at], green = form.texture.pixels[at + 1], blue = form.texture.pixels[at + 2];
    EXPECT_GE(std::min({red, green, blue}), 170) << k;
    EXPECT_LE(std::max({red, green, blue}) - std::min({red, green, blue}), 16) << k;
    EXPECT_EQ(AlphaAt(form.texture, x, y), 255);
  }
}

TEST(GeneratedSkins, LooseFilesOverlaysAndTheArrowCursor) {
  for (const Core::String& path :
       {GUI::GetSkinFilePath(Names::White), GUI::GetSkinFilePath(Names::Gray), GUI::GetOverlayPath(Names::ComboDown),
        GUI::GetOverlayPath(Names::ComboDownDisabled)}) {
    OS::Bitmap image;
    EXPECT_TRUE(OS::DecodeImage(path.ToStdString(), image)) << path;
  }
  OS::Bitmap arrow;
  ASSERT_TRUE(OS::DecodeImage(GUI::GetCursorPath(Names::ArrowCursor).ToStdString(), arrow));
  ASSERT_EQ(arrow.width, 32);
  ASSERT_EQ(arrow.height, 32);
  EXPECT_EQ(AlphaAt(arrow, 0, 31), 255) << "the tip is the top-left pixel";
  for (const auto& [x, y] : {std::pair{31, 31}, {31, 0}, {0, 0}, {16, 31}}) {
    EXPECT_EQ(AlphaAt(arrow, x, y), 0) << "transparent around: " << x << ", " << y;
  }
}

// Rows of a glyph cell holding ink, counted down from the cell's top, and
// the first inked column from its left.
struct Ink {
  int top = -1;
  int bottom = -1;
  int left = -1;
};

class GeneratedSkinsText : public ::testing::Test {
 protected:
  void SetUp() override {
    loaded = Core::SmartPtr<Engine::BitmapFont>(ENGINE_NEW Engine::BitmapFont(GUI::GetFontPath(Names::DefaultFont)));
    ASSERT_GT(loaded->GetCellSize(), 0);
    ASSERT_TRUE(OS::DecodeImage(Core::String(GUI::GetFontPath(Names::DefaultFont) + ".png").ToStdString(), fontImage));
  }

  Ink InkOf(std::int32_t code) const {
    float uv[8];
    loaded->GetGlyphTexCoords(code, uv);
    const int x0 = static_cast<int>(std::lround(uv[0] * static_cast<float>(fontImage.width)));
    const int top = static_cast<int>(std::lround((1.0f - uv[5]) * static_cast<float>(fontImage.height)));
    const int side = loaded->GetCellSize();
    Ink ink;
    for (int row = 0; row < side; ++row) {
      for (int column = 0; column < side; ++column) {
        const std::size_t at = 4 * (static_cast<std::size_t>(top + row) * static_cast<std::size_t>(fontImage.width) +
                                     static_cast<std::size_t>(x0 + column)) + 3;
        if (fontImage.pixels[at] == 0) continue;
        if (ink.top < 0) ink.top = row;
        ink.bottom = row;
        if (ink.left < 0 || column < ink.left) ink.left = column;
      }
    }
    return ink;
  }

  // Places text as the caption and the button do: vertically centred by the
  // line height in the centre slice of an image `height` high over `record`,
  // and asserts every printable glyph's ink lies inside that slice.
  // `indent`: how far right of the slice's left edge the pen starts; a
  // negative one skips the left edge (see the caption below).
  void ExpectInkInsideCentre(const SliceRecord& record, float height, float indent) const {
    const float bottomBorder = record.innerBottom;
    const float topBorder = record.height - record.innerTop;
    const float centreBottom = bottomBorder;
    const float centreHeight = height - topBorder - bottomBorder;
    const float line = loaded->GetLineHeight();
    const float y = line < centreHeight ? centreBottom + (centreHeight - line) / 2 : centreBottom;
    const float side = static_cast<float>(loaded->GetCellSize());
    for (std::int32_t code = 33; code < 127; ++code) {
      const Ink ink = InkOf(code);
      if (ink.top < 0) continue;
      SCOPED_TRACE(static_cast<char>(code));
      EXPECT_LE(y + side - static_cast<float>(ink.top), centreBottom + centreHeight) << "cut at the top";
      EXPECT_GE(y + side - static_cast<float>(ink.bottom) - 1, centreBottom) << "cut at the bottom";
      if (indent < 0) continue;
      Engine::GlyphMetrics metrics;
      loaded->GetGlyphMetrics(code, metrics);
      // As the first glyph of a text the pen moves by the spacing correction
      // and the image starts the rounded offset left of the pen.
      const float inkLeft = indent + static_cast<float>(metrics.spacing) - std::ceil(metrics.offsetX) +
                            static_cast<float>(ink.left);
      EXPECT_GE(inkLeft, 0.0f) << "cut on the left as a first glyph";
    }
  }

  Core::SmartPtr<Engine::BitmapFont> loaded;
  OS::Bitmap fontImage;
};

TEST_F(GeneratedSkinsText, DefaultFontInkFitsTheCaptionAndTheMenuButtons) {
  const Skin form = LoadSkin(Names::DefaultFormSkin);
  {
    SCOPED_TRACE("32-pixel caption");
    // The caption writes from the slice's very edge, so a glyph whose ink starts
    // left of its pen (J, T, j, _) loses that column whatever the skin; the
    // skin owes the height only.
    ExpectInkInsideCentre(form.records[Names::FormCaption], 32, -1);
  }
  const Skin button = LoadSkin(Names::DefaultButtonSkin);
  for (const SliceRecord& r : button.records) {
    SCOPED_TRACE("260 x 48 button");
    ExpectInkInsideCentre(r, 48, 2);  // the button moves its text 2 right
  }
}

}  // namespace
