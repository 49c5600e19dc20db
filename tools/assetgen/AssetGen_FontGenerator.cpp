#include "AssetGen_FontGenerator.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "AssetGen_SoundLevelRows.h"
#include "Core_File.h"
#include "Engine_GlyphMetrics.h"
#include "OS_Image.h"

namespace AssetGen {
namespace {

using Engine::BitmapFont;

// Empty pixels kept around the ink inside every cell, so that filtering at a
// glyph's edge does not pick up its neighbour.
constexpr int Margin = 1;
constexpr int BytesPerPixel = 4;
constexpr int RowCount = (BitmapFont::GlyphCount + BitmapFont::CellsPerRow - 1) / BitmapFont::CellsPerRow;

class FreeType {
 public:
  FreeType() { ok = FT_Init_FreeType(&library) == 0; }
  ~FreeType() {
    if (face) FT_Done_Face(face);
    if (ok) FT_Done_FreeType(library);
  }
  FreeType(const FreeType&) = delete;
  FreeType& operator=(const FreeType&) = delete;

  bool Open(const std::string& file, int pixelSize) {
    if (!ok || FT_New_Face(library, file.c_str(), 0, &face) != 0) return false;
    return FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) == 0;
  }

  FT_Face face = nullptr;

 private:
  FT_Library library = nullptr;
  bool ok = false;
};

// A glyph's metrics as the engine reads them and its coverage placed in its cell.
struct Glyph {
  Engine::GlyphMetrics metrics;
  int inkLeft = 0;  // in the cell, from its left edge
  int inkTop = 0;   // in the cell, from its top edge
  int inkWidth = 0;
  int inkHeight = 0;
  std::vector<std::uint8_t> coverage;
};

// Vertical placement shared by every glyph: the baseline's row from the cell's
// top, chosen so the font's ascent and descent sit in the middle of the cell.
struct LineLayout {
  int baselineRow = 0;
  int lineHeight = 0;
};

int PixelsUp(FT_Pos value) { return static_cast<int>(std::ceil(static_cast<double>(value) / 64.0)); }

LineLayout MeasureLines(FT_Face face, int cellSize) {
  const int ascent = PixelsUp(face->size->metrics.ascender);
  const int descent = PixelsUp(-face->size->metrics.descender);
  LineLayout layout;
  layout.baselineRow = (cellSize - ascent - descent) / 2 + ascent;
  layout.lineHeight = PixelsUp(face->size->metrics.height);
  return layout;
}

int Advance(FT_GlyphSlot slot) { return static_cast<int>((slot->advance.x + 32) >> 6); }

// The glyph's origin sits `offsetX` columns into its cell and its baseline on
// the layout's row; the measured box runs from the origin to the ink's right
// edge and covers the ink's rows.
bool RasteriseGlyph(FT_Face face, int character, const LineLayout& layout, int cellSize, int spaceAdvance,
                    Glyph& glyph) {
  glyph.metrics.code = static_cast<std::uint16_t>(character);
  glyph.metrics.offsetX = static_cast<float>(Margin);
  const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(character));
  if (index == 0) {
    glyph.metrics.advance = spaceAdvance;  // no glyph in the font: an empty cell as wide as a space
    return true;
  }
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) return false;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  glyph.metrics.advance = Advance(slot);
  if (bitmap.width == 0 || bitmap.rows == 0) return true;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return false;

  const int origin = std::max(Margin, Margin - slot->bitmap_left);
  glyph.inkLeft = origin + slot->bitmap_left;
  glyph.inkTop = layout.baselineRow - slot->bitmap_top;
  glyph.inkWidth = static_cast<int>(bitmap.width);
  glyph.inkHeight = static_cast<int>(bitmap.rows);
  glyph.metrics.offsetX = static_cast<float>(origin);
  glyph.metrics.width = slot->bitmap_left + glyph.inkWidth;
  glyph.metrics.height = glyph.inkHeight;
  glyph.metrics.offsetY = glyph.inkTop;
  if (glyph.inkTop < 0 || glyph.inkLeft + glyph.inkWidth > cellSize || glyph.inkTop + glyph.inkHeight > cellSize) {
    return false;
  }
  glyph.coverage.resize(static_cast<std::size_t>(glyph.inkWidth * glyph.inkHeight));
  for (int row = 0; row < glyph.inkHeight; ++row) {
    const std::uint8_t* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    std::copy(source, source + glyph.inkWidth, glyph.coverage.begin() + row * glyph.inkWidth);
  }
  return true;
}

// The glyph as the font draws it, then, for a font of one fixed advance,
// that advance in place of its own.
bool MakeGlyph(FT_Face face, int character, const LineLayout& layout, const FontSpec& font, int spaceAdvance,
               Glyph& glyph) {
  if (!RasteriseGlyph(face, character, layout, font.cellSize, spaceAdvance, glyph)) return false;
  if (font.fixedAdvance > 0) glyph.metrics.advance = font.fixedAdvance;
  return true;
}

// White ink whose alpha is the coverage, so the text's colour modulates it.
OS::Bitmap PaintImage(const std::vector<Glyph>& glyphs, const FontSpec& font) {
  OS::Bitmap image;
  image.width = font.imageSize;
  image.height = font.imageSize;
  image.pixels.assign(static_cast<std::size_t>(font.imageSize * font.imageSize * BytesPerPixel), 255);
  for (std::size_t i = 3; i < image.pixels.size(); i += BytesPerPixel) image.pixels[i] = 0;
  for (int i = 0; i < BitmapFont::GlyphCount; ++i) {
    const Glyph& glyph = glyphs[static_cast<std::size_t>(i)];
    const int cellLeft = (i % BitmapFont::CellsPerRow) * font.cellSize;
    const int cellTop = (i / BitmapFont::CellsPerRow) * font.cellSize;
    for (int row = 0; row < glyph.inkHeight; ++row) {
      for (int column = 0; column < glyph.inkWidth; ++column) {
        const int x = cellLeft + glyph.inkLeft + column;
        const int y = cellTop + glyph.inkTop + row;
        image.pixels[static_cast<std::size_t>((y * font.imageSize + x) * BytesPerPixel + 3)] =
            glyph.coverage[static_cast<std::size_t>(row * glyph.inkWidth + column)];
      }
    }
  }
  return image;
}

// Little-endian, field by field: the UTF-16 name with its length, eight header
// values (the engine reads four of them), then the 96 glyph records.
bool WriteGlyphFile(const std::string& path, const char* familyName, const LineLayout& layout, const FontSpec& font,
                    const std::vector<Glyph>& glyphs) {
  Core::DiskFile file;
  if (!file.Open(Core::String(path), 1)) return false;
  const std::string name = familyName ? familyName : "";
  file.WriteValue(static_cast<std::int32_t>(name.size()));
  for (const char c : name) file.WriteValue(static_cast<std::uint16_t>(static_cast<unsigned char>(c)));
  const std::int32_t unused = 0;
  const std::array<std::int32_t, 8> header = {unused,
                                              font.cellSize - layout.baselineRow,  // line offset
                                              unused,
                                              font.cellSize,
                                              unused,
                                              layout.baselineRow,  // glyph line offset
                                              layout.lineHeight,
                                              unused};
  for (const std::int32_t value : header) file.WriteValue(value);
  for (const Glyph& glyph : glyphs) glyph.metrics.Save(file);
  const bool written = !file.HasFailed();
  file.Close();
  return written;
}

bool Fail(const FontSpec& font, const char* reason) {
  std::fprintf(stderr, "assetgen: font %s: %s\n", font.name, reason);
  return false;
}

}  // namespace

bool GenerateFont(const Context& context, const FontSpec& font) {
  if (font.cellSize * BitmapFont::CellsPerRow > font.imageSize || font.cellSize * RowCount > font.imageSize) {
    return Fail(font, "the cells do not fit the image");
  }
  FreeType freeType;
  if (!freeType.Open(context.fontFolder + "/" + font.trueTypeFile, font.pixelSize)) {
    return Fail(font, "cannot open the TrueType file");
  }
  FT_Face face = freeType.face;
  const LineLayout layout = MeasureLines(face, font.cellSize);
  if (FT_Load_Char(face, ' ', FT_LOAD_DEFAULT) != 0) return Fail(font, "no space glyph");
  const int spaceAdvance = Advance(face->glyph);

  std::vector<Glyph> glyphs(BitmapFont::GlyphCount);
  for (int i = 0; i < BitmapFont::GlyphCount; ++i) {
    const int character = BitmapFont::FirstCharacter + i;
    if (!MakeGlyph(face, character, layout, font, spaceAdvance, glyphs[static_cast<std::size_t>(i)])) {
      return Fail(font, "a glyph cannot be rendered into its cell");
    }
  }

  const std::string path = context.EnginePath(FontPath(font.name).c_str());
  if (!MakeParentFolders(path)) return Fail(font, "cannot create its folder");
  const OS::Bitmap image = PaintImage(glyphs, font);
  if (!WriteTexture(path + ".png", image)) return Fail(font, "cannot write the image");
  if (!WriteGlyphFile(path + ".fbf", face->family_name, layout, font, glyphs)) {
    return Fail(font, "cannot write the glyph file");
  }
  return true;
}

bool GenerateFonts(const Context& context) {
  bool named = true;
  ForEachLevelRow([&](const Content::LayerRow& row) {
    if (row.text && !FontNamed(row.text->font)) {
      std::fprintf(stderr, "assetgen: no font \"%s\" for the text \"%s\"\n", row.text->font, row.text->name);
      named = false;
    }
  });
  if (!named) return false;
  for (const FontSpec& font : Fonts) {
    if (!GenerateFont(context, font)) return false;
  }
  return true;
}

}  // namespace AssetGen
