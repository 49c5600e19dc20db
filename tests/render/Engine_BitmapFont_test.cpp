/*
 * Tests how bitmap fonts read glyph files, place characters in their image and measure text, and
 * how the font cache shares them. Glyph files are built as bytes in memory, altered where damage
 * is wanted, and written beside an image in a scratch folder; a font is then opened on the path
 * the two have in common. The default font, opened by the empty name, is checked through relations
 * between its metrics rather than fixed numbers. The cache cases use it too, and tell fonts apart
 * by pointer.
 */
#include "Engine_BitmapFont.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ByteImage.h"
#include "Core_File.h"
#include "Engine_FontCache.h"
#include "OS_Image.h"
#include "ReportCapture.h"

namespace {

using Engine::BitmapFont;
using Engine::FontCache;
using Engine::GlyphMetrics;

constexpr std::int32_t CellSize = 20;
constexpr std::int32_t LineOffset = 4;
constexpr std::int32_t GlyphLineOffset = 14;
constexpr std::int32_t LineHeight = 18;
constexpr std::int32_t ImageSize = 256;

// The records of the font the measuring cases use: the space, 'A' and 'B';
// every other glyph is all zeros.
GlyphMetrics RecordFor(int character) {
  GlyphMetrics glyph;
  // The code is set for each character, so a record that is otherwise zero can still be
  // recognised, as the range test does with 127.
  glyph.code = static_cast<std::uint16_t>(character);
  if (character == ' ') glyph.advance = 5;
  if (character == 'A') glyph = GlyphMetrics{'A', 10, 11, 12, 0, 0, 1.5f, 1, 3};
  if (character == 'B') glyph = GlyphMetrics{'B', 8, 9, 10, 0, 0, 2.0f, 2, 5};
  return glyph;
}

using Bytes = Testing::ByteImage;

// Builds the bytes in file order: name length, 16-bit name units, eight 32-bit header values, then
// the records. The 77s fill the header slots these tests expect nothing from, so reading a wrong
// slot gives a number unlike the expected one. With an empty name the line offset starts at byte
// 8, the glyph line offset at byte 24 and the records at byte 36.
Bytes GlyphFile(const std::u16string& name, const std::vector<GlyphMetrics>& records) {
  Bytes file;
  file << static_cast<std::int32_t>(name.size());
  for (const char16_t unit : name) file << static_cast<std::uint16_t>(unit);
  file << std::int32_t{77} << LineOffset << std::int32_t{77} << CellSize << std::int32_t{77} << GlyphLineOffset
       << LineHeight << std::int32_t{77};
  for (const GlyphMetrics& g : records) {
    // Written field by field because the struct in memory may have padding after the 16-bit code,
    // which the 34-byte record does not have.
    file << g.code << g.width << g.advance << g.height << g.unused1 << g.unused2 << g.offsetX << g.spacing
         << g.offsetY;
  }
  return file;
}

std::vector<GlyphMetrics> MeasuringRecords() {
  std::vector<GlyphMetrics> records;
  // Gives 96 records, for characters 32 to 127, in the order a font looks them up: 'A' is 65, so
  // its record is number 33.
  for (int c = 32; c < 128; ++c) records.push_back(RecordFor(c));
  return records;
}

class BitmapFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::path(::testing::TempDir()) / "zept_font_test";
    // Files left by an interrupted run are removed first; otherwise a test could open a font it
    // did not write.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // Writes "<name>.fbf" and a square "<name>.png"; answers the font's name.
  Core::String WriteFont(const std::string& name, const std::vector<std::uint8_t>& glyphFile) {
    const std::string base = (folder / name).string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a font opens the file.
    std::ofstream(base + ".fbf", std::ios::binary)
        .write(reinterpret_cast<const char*>(glyphFile.data()), static_cast<std::streamsize>(glyphFile.size()));
    OS::Bitmap image;
    image.width = ImageSize;
    image.height = ImageSize;
    image.pixels.assign(ImageSize * ImageSize * 4, 255);
    // An ASSERT returns without a value and so cannot be used in a function that returns a string;
    // EXPECT records the failure and carries on.
    EXPECT_TRUE(OS::WritePng(base + ".png", image));
    // The path goes back without an extension, since one base name leads the font to both files.
    return Core::String(base);
  }

  std::filesystem::path folder;
};

TEST_F(BitmapFontTest, ReadsTheGlyphFileFieldByFieldAndRecordKDescribesCharacter32PlusK) {
  std::vector<GlyphMetrics> records;
  for (int k = 0; k < 96; ++k) {
    // Codes deliberately out of order: only the position counts.
    records.push_back(GlyphMetrics{static_cast<std::uint16_t>(127 - k), k + 1, k + 2, k + 3, -1, -2,
                                   static_cast<float>(k) + 0.25f, k % 3, k + 4});
  }
  const BitmapFont font(WriteFont("ordered", GlyphFile(u"Test Font", records).bytes));

  EXPECT_EQ(font.GetCellSize(), CellSize);
  EXPECT_EQ(font.GetLineOffset(), LineOffset);
  EXPECT_EQ(font.GetGlyphLineOffset(), GlyphLineOffset);
  EXPECT_EQ(font.GetLineHeight(), static_cast<float>(LineHeight));
  for (int k = 0; k < 96; ++k) {
    GlyphMetrics glyph;
    font.GetGlyphMetrics(32 + k, glyph);
    // Character 32 must answer with code 127, the code stored in record 0. A lookup by code would
    // find the last record instead.
    EXPECT_EQ(glyph.code, 127 - k);
    EXPECT_EQ(glyph.width, k + 1);
    EXPECT_EQ(glyph.advance, k + 2);
    EXPECT_EQ(glyph.height, k + 3);
    EXPECT_EQ(glyph.offsetX, static_cast<float>(k) + 0.25f);
    EXPECT_EQ(glyph.spacing, k % 3);
    EXPECT_EQ(glyph.offsetY, k + 4);
  }
  EXPECT_EQ(font.GetTexture()->GetWidth(), ImageSize);
}

TEST_F(BitmapFontTest, CellsRunTenToARowFromTheTopLeftOfTheSquareImage) {
  const BitmapFont font(WriteFont("cells", GlyphFile(u"", MeasuringRecords()).bytes));
  // In pixels of the 256 image, v up: the cell's left, right, bottom and top.
  struct Case {
    int character;
    float left, right, bottom, top;
  };
  // Cells of 20: 'A' is index 33, column 3, row 3; '~' index 94, column 4, row 9.
  const Case cases[] = {{' ', 0, 20, 236, 256}, {'A', 60, 80, 176, 196}, {'~', 80, 100, 56, 76}};
  for (const Case& test : cases) {
    float coords[8];
    font.GetGlyphTexCoords(test.character, coords);
    // The corners run bottom left, bottom right, top right, top left, as u, v pairs. For 'A' in
    // row 3 the top edge is 256 - 3 * 20 = 196 and the bottom 176; dividing by 256 gives the
    // texture range 0 to 1.
    const float expected[8] = {test.left,  test.bottom, test.right, test.bottom,
                               test.right, test.top,    test.left,  test.top};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(coords[i], expected[i] / 256) << test.character << " " << i;
  }
}

TEST_F(BitmapFontTest, CharactersOutsideThePrintableRangeAnswerAsTheSpace) {
  const BitmapFont font(WriteFont("range", GlyphFile(u"", MeasuringRecords()).bytes));
  GlyphMetrics space;
  font.GetGlyphMetrics(' ', space);
  float spaceCoords[8];
  font.GetGlyphTexCoords(' ', spaceCoords);
  // 31 and 128 lie just outside the range on either side, while 200 and -5 are well outside. The
  // space's advance of 5 and code of 32 distinguish it from the zero records around it.
  for (const int character : {200, 31, -5, 128}) {
    GlyphMetrics glyph;
    font.GetGlyphMetrics(character, glyph);
    EXPECT_EQ(glyph.advance, space.advance) << character;
    EXPECT_EQ(glyph.code, space.code) << character;
    float coords[8];
    font.GetGlyphTexCoords(character, coords);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(coords[i], spaceCoords[i]) << character;
  }
  GlyphMetrics last;
  // 127 is the last character with a record of its own, so it must not fall back to the space.
  font.GetGlyphMetrics(127, last);
  EXPECT_EQ(last.code, 127);
}

TEST(GlyphMetrics, TheRecordIs34LittleEndianBytesInFieldOrderAndReadsBack) {
  // The values make byte order and sign visible: 258 is 0x0102 and is stored as 02 01, -1 becomes
  // four FF bytes, and 1.5f has the bits 0x3FC00000.
  const GlyphMetrics glyph{0x0041, 1, 258, -1, 0, 7, 1.5f, 2, 0x01020304};
  Core::MemoryFile file;
  glyph.Save(file);
  const std::vector<std::uint8_t> expected = {
      0x41, 0x00,                                      // code
      0x01, 0x00, 0x00, 0x00, 0x02, 0x01, 0x00, 0x00,  // width, advance
      0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00,  // height, unused
      0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x3F,  // unused, offsetX
      0x02, 0x00, 0x00, 0x00, 0x04, 0x03, 0x02, 0x01,  // spacing, offsetY
  };
  EXPECT_EQ(file.GetBuffer().bytes, expected);
  ASSERT_EQ(static_cast<int>(expected.size()), BitmapFont::GlyphRecordBytes);

  GlyphMetrics read;
  // There is no seek between saving and loading, so the load has to begin at the first byte
  // although writing ended at the last.
  read.Load(file);
  EXPECT_EQ(read.code, glyph.code);
  EXPECT_EQ(read.width, glyph.width);
  EXPECT_EQ(read.advance, glyph.advance);
  EXPECT_EQ(read.height, glyph.height);
  EXPECT_EQ(read.unused2, glyph.unused2);
  EXPECT_EQ(read.offsetX, glyph.offsetX);
  EXPECT_EQ(read.spacing, glyph.spacing);
  EXPECT_EQ(read.offsetY, glyph.offsetY);
  EXPECT_FALSE(file.HasFailed());
}

// The expected sizes are those of the box around the glyphs, not of the pen's path. In "AB", 'A'
// covers x 1 to 11 (spacing 1, width 10), the pen moves on to 11, and 'B' covers 13 to 21, which
// makes 20. Vertically both end at 15 and the higher one starts at 3, which makes 12.
struct MeasureCase {
  const char* text;
  float width;
  float height;
};

// Space advance 5; 'A' 10 x 12, advance 11, spacing 1, offsetY 3; 'B' 8 x 10,
// advance 9, spacing 2, offsetY 5; cells of 20, line offset 4, glyph line offset 14, lines of 18.
const MeasureCase MeasureCases[] = {
    {"", 0.0f, 0.0f},
    {"A", 10.0f, 12.0f},
    {"AB", 20.0f, 12.0f},
    {"A\nA", 21.0f, 33.0f},
    {"\rA", 10.0f, 17.0f},
    {" A", 16.0f, 12.0f},
    {"\t", 20.0f, 1.0f},
    {"\xC8" "A", 16.0f, 15.0f},
};

TEST_F(BitmapFontTest, MeasuresTheBoundingBoxOfATextsGlyphs) {
  const BitmapFont font(WriteFont("measure", GlyphFile(u"", MeasuringRecords()).bytes));
  for (const MeasureCase& test : MeasureCases) {
    // Starting at -1 shows that the call writes both results, even for the empty text, where they
    // must be 0.
    float width = -1.0f;
    float height = -1.0f;
    font.MeasureText(test.text, width, height);
    EXPECT_EQ(width, test.width) << '"' << test.text << '"';
    EXPECT_EQ(height, test.height) << '"' << test.text << '"';
  }
}

// Metrics are taken from the file as they are; any values measure without
// overflowing. 'A' moves the pen back by more than any int holds, then the
// wide 'B' sits there, so the box runs from there to 'A''s right side. The
// two line offsets together exceed an int too (the sanitizer run sees that
// sum; the float box is too coarse to).
TEST_F(BitmapFontTest, ExtremeMetricsMeasureWithoutOverflow) {
  std::vector<GlyphMetrics> records = MeasuringRecords();
  records['A' - 32] = GlyphMetrics{'A', 10, -2147483647, 12, 0, 0, 0.0f, 2, 3};
  records['B' - 32] = GlyphMetrics{'B', 100000, 0, 12, 0, 0, 0.0f, 0, 3};
  Bytes file = GlyphFile(u"", records);
  // Two values of 2^30 add up to 2^31, one more than the largest 32-bit int. They are patched into
  // the bytes at fixed positions, which are valid only because the name is empty.
  const std::int32_t half = 1 << 30;
  std::memcpy(&file.bytes[8], &half, sizeof half);   // line offset
  std::memcpy(&file.bytes[24], &half, sizeof half);  // glyph line offset
  const BitmapFont font(WriteFont("extreme", file.bytes));
  float width = 0.0f;
  float height = 0.0f;
  font.MeasureText("AB", width, height);
  // 'A' ends at 2 + 10 = 12 and 'B' starts at -2147483647, so the exact width is 2147483659.
  // Floats of that size are 256 apart, and the nearest one is 2147483648.
  EXPECT_EQ(width, 2147483648.0f);
}

struct DamageCase {
  const char* name;
  // A plain function pointer is enough because the lambdas capture nothing. The bytes are built
  // only when the test calls it.
  std::vector<std::uint8_t> (*make)();
  const char* reason;  // in the report that names the file
};

const DamageCase DamageCases[] = {
    {"negative name length",
     [] {
       Bytes file = GlyphFile(u"", MeasuringRecords());
       // Four FF bytes read as a signed 32-bit length are -1.
       file.bytes[0] = 0xFF, file.bytes[1] = 0xFF, file.bytes[2] = 0xFF, file.bytes[3] = 0xFF;
       return file.bytes;
     },
     "not a glyph file"},
    {"name longer than the file",
     [] {
       Bytes file = GlyphFile(u"ab", MeasuringRecords());
       // The length becomes 0x40000000 units. At two bytes each that is 2^31 bytes, which no
       // longer fits a signed 32-bit byte count.
       file.bytes[0] = 0x00, file.bytes[1] = 0x00, file.bytes[2] = 0x00, file.bytes[3] = 0x40;
       return file.bytes;
     },
     "not a glyph file"},
    {"name length leaving too little for the records",
     [] {
       Bytes file = GlyphFile(u"ab", MeasuringRecords());
       // Claiming three name units where two are stored moves all that follows by two bytes, so
       // the last record lacks its final two.
       file.bytes[0] = 3;
       return file.bytes;
     },
     "cut short"},
    {"short file",
     [] {
       Bytes file = GlyphFile(u"ab", MeasuringRecords());
       file.bytes.resize(file.bytes.size() - 1);
       return file.bytes;
     },
     "cut short"},
    {"the name's length cut short",
     [] {
       Bytes file = GlyphFile(u"ab", MeasuringRecords());
       // Two bytes are not enough even for the 32-bit name length.
       file.bytes.resize(2);
       return file.bytes;
     },
     "cut short"},
    {"empty file", [] { return std::vector<std::uint8_t>(); }, "empty"},
};

// Each file is named once, with why it gave no metrics.
TEST_F(BitmapFontTest, ADamagedGlyphFileGivesAFontWithEveryMetricZero) {
  ReportCapture reports;
  int index = 0;
  for (const DamageCase& test : DamageCases) {
    SCOPED_TRACE(test.name);
    // Each case gets a file name of its own, because a second font on the same file adds no
    // report.
    const std::string name = "damaged" + std::to_string(index++);
    const BitmapFont font(WriteFont(name, test.make()));
    // Opens the same damaged file a second time; the single report expected below covers both
    // fonts.
    const BitmapFont again(Core::String((folder / name).string()));
    EXPECT_EQ(reports.Take(),
              std::vector<std::string>{"Glyph file \"" + (folder / name).string() + ".fbf\": " + test.reason});
    EXPECT_EQ(font.GetCellSize(), 0);
    EXPECT_EQ(font.GetLineHeight(), 0.0f);
    EXPECT_EQ(font.GetLineOffset(), 0);
    EXPECT_EQ(font.GetGlyphLineOffset(), 0);
    for (const int character : {' ', 'A', '~'}) {
      GlyphMetrics glyph;
      font.GetGlyphMetrics(character, glyph);
      EXPECT_EQ(glyph.width, 0);
      EXPECT_EQ(glyph.advance, 0);
      EXPECT_EQ(glyph.height, 0);
      EXPECT_EQ(glyph.offsetY, 0);
    }
    float width = -1.0f;
    float height = -1.0f;
    font.MeasureText("AB", width, height);
    EXPECT_EQ(width, 0.0f);
    EXPECT_EQ(height, 0.0f);
  }
}

TEST_F(BitmapFontTest, AFontWithoutAGlyphFileHasNoMetricsButItsImage) {
  const std::string base = (folder / "lonely").string();
  OS::Bitmap image;
  image.width = image.height = 64;
  image.pixels.assign(64 * 64 * 4, 0);
  ASSERT_TRUE(OS::WritePng(base + ".png", image));
  // The braces matter: with round brackets this line would declare a function taking a parameter
  // named base.
  const BitmapFont font{Core::String(base)};
  EXPECT_EQ(font.GetCellSize(), 0);
  EXPECT_EQ(font.GetName(), Core::String(base));
  EXPECT_EQ(font.GetTexture()->GetWidth(), 64);
}

// ---------------------------------------------------------------- the generated default font

TEST(DefaultFont, TheGeneratedFontLoadsWithMetricsFromItsSquareImage) {
  const BitmapFont font("");
  EXPECT_EQ(font.GetName(), BitmapFont::GetDefaultFontName());
  ASSERT_NE(font.GetTexture(), nullptr);
  const std::int32_t size = font.GetTexture()->GetWidth();
  EXPECT_EQ(font.GetTexture()->GetHeight(), size);
  EXPECT_GT(font.GetCellSize(), 0);
  // Ten cells in a row have to fit within the image's width, or the last columns would lie outside
  // it.
  EXPECT_GE(size, BitmapFont::CellsPerRow * font.GetCellSize());
  EXPECT_GT(font.GetLineHeight(), 0.0f);
  EXPECT_GT(font.GetGlyphLineOffset(), 0);
  EXPECT_EQ(font.GetGlyphLineOffset() + font.GetLineOffset(), font.GetCellSize());
  GlyphMetrics space;
  font.GetGlyphMetrics(' ', space);
  EXPECT_GT(space.advance, 0);
  // The loop starts after the space, which has an advance but need not have any visible size.
  for (int c = '!'; c <= '~'; ++c) {
    GlyphMetrics glyph;
    font.GetGlyphMetrics(c, glyph);
    EXPECT_EQ(glyph.code, c);
    EXPECT_GT(glyph.width, 0) << static_cast<char>(c);
    EXPECT_GT(glyph.height, 0) << static_cast<char>(c);
    EXPECT_GT(glyph.advance, 0) << static_cast<char>(c);
    EXPECT_GE(glyph.offsetY, 0) << static_cast<char>(c);
    // A glyph reaching below its cell would show part of the next row.
    EXPECT_LE(glyph.offsetY + glyph.height, font.GetCellSize()) << static_cast<char>(c);
  }
}

TEST(DefaultFont, AMeasuredWordSpansItsGlyphAdvances) {
  const BitmapFont font("");
  const std::string word = "Zept0";
  float expectedWidth = 0.0f;
  // The extremes start reversed, top at the cell's full height and bottom at 0, so the first glyph
  // replaces them.
  int top = font.GetCellSize();
  int bottom = 0;
  for (std::size_t i = 0; i < word.size(); ++i) {
    GlyphMetrics glyph;
    font.GetGlyphMetrics(word[i], glyph);
    // The last letter counts with its width, since the box ends at its right edge and not where
    // the pen would go next.
    expectedWidth += static_cast<float>(i + 1 < word.size() ? glyph.advance : glyph.width);
    top = std::min(top, glyph.offsetY);
    bottom = std::max(bottom, glyph.offsetY + glyph.height);
  }
  float width = 0.0f;
  float height = 0.0f;
  font.MeasureText(word.c_str(), width, height);
  EXPECT_EQ(width, expectedWidth);
  EXPECT_EQ(height, static_cast<float>(bottom - top));

  float twoLinesWidth = 0.0f;
  float twoLinesHeight = 0.0f;
  font.MeasureText("Zept0\rZept0", twoLinesWidth, twoLinesHeight);
  EXPECT_EQ(twoLinesWidth, width) << "a carriage return starts over at the line's left edge";
}

// ---------------------------------------------------------------- the cache

TEST(FontCache, AskingTwiceForANameGivesOneFont) {
  FontCache cache;
  const Core::SmartPtr<BitmapFont> first = cache.GetFont("");
  const Core::SmartPtr<BitmapFont> second = cache.GetFont("");
  EXPECT_EQ(first.Get(), second.Get());
  EXPECT_EQ(cache.GetFontCount(), 1u);
}

// The cache files a font under the name it was asked for, not under the name the font reports. The
// two requests therefore give separate objects with equal names and metrics.
TEST(FontCache, TheEmptyNameAndTheDefaultPathAreTwoEntriesOfTheSameFont) {
  FontCache cache;
  const Core::SmartPtr<BitmapFont> byEmptyName = cache.GetFont("");
  const Core::SmartPtr<BitmapFont> byPath = cache.GetFont(BitmapFont::GetDefaultFontName());
  EXPECT_NE(byEmptyName.Get(), byPath.Get());
  EXPECT_EQ(byEmptyName->GetName(), byPath->GetName());
  EXPECT_EQ(byEmptyName->GetCellSize(), byPath->GetCellSize());
  EXPECT_EQ(cache.GetFontCount(), 2u);
}

TEST(FontCache, ClearReleasesEveryFont) {
  FontCache cache;
  const Core::SmartPtr<BitmapFont> held = cache.GetFont("");
  // One reference is the cache's and one is held here. Clearing gives up only the cache's, so the
  // font outlives it.
  EXPECT_EQ(held->GetReferenceCount(), 2);
  cache.Clear();
  EXPECT_EQ(held->GetReferenceCount(), 1);
  EXPECT_EQ(cache.GetFontCount(), 0u);
  // The old font is still held, so its address cannot be reused and a different pointer proves
  // that a new font was made.
  EXPECT_NE(cache.GetFont("").Get(), held.Get());
}

}  // namespace
