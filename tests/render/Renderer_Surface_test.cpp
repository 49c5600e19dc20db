#include "Renderer_Surface.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Core_File.h"
#include "ReportCapture.h"
#include "OS_Image.h"
#include "OS_Path.h"
#include "RenderTestFiles.h"

namespace {

using Renderer::Surface;

Pixel At(const Surface& surface, int x, int storedRow) {
  const auto& pixels = surface.GetPixels();
  const std::size_t offset = static_cast<std::size_t>(storedRow) * surface.GetPitch() + x * 4;
  return {pixels[offset], pixels[offset + 1], pixels[offset + 2], pixels[offset + 3]};
}

class SurfaceFiles : public ::testing::Test, protected RenderTestFiles {
 protected:
  SurfaceFiles() : RenderTestFiles("surface_test_") {}
};

void ExpectCheckerboard(const Surface& surface) {
  ASSERT_EQ(surface.GetWidth(), 256);
  ASSERT_EQ(surface.GetHeight(), 256);
  EXPECT_EQ(surface.GetPitch(), 1024);
  EXPECT_EQ(surface.GetFormat(), 0);
  ASSERT_EQ(surface.GetPixels().size(), 256u * 256u * 4u);
  EXPECT_EQ(At(surface, 3, 5), (Pixel{6, 6, 6, 255}));
  EXPECT_EQ(At(surface, 255, 0), (Pixel{255, 255, 255, 255}));
  EXPECT_EQ(At(surface, 200, 200), (Pixel{0, 0, 0, 255}));
}

TEST_F(SurfaceFiles, TransparentPixelTakesTheTruncatedAverageOfItsVisibleNeighbours) {
  const std::string path = WritePng("fill.png", 2, 2,
                                    {{10, 20, 30, 0},
                                     {255, 0, 0, 255},  // top row
                                     {0, 255, 0, 255},
                                     {0, 0, 255, 255}});
  const Surface surface{Core::String(path)};
  ASSERT_EQ(surface.GetWidth(), 2);
  ASSERT_EQ(surface.GetHeight(), 2);
  EXPECT_EQ(surface.GetPitch(), 8);
  EXPECT_EQ(surface.GetFormat(), 0);
  // Bottom row first: the image's top-left pixel is the last row's first.
  EXPECT_EQ(At(surface, 0, 0), (Pixel{0, 255, 0, 255}));
  EXPECT_EQ(At(surface, 1, 0), (Pixel{0, 0, 255, 255}));
  EXPECT_EQ(At(surface, 0, 1), (Pixel{85, 85, 85, 0}));
  EXPECT_EQ(At(surface, 1, 1), (Pixel{255, 0, 0, 255}));
}

TEST_F(SurfaceFiles, FilledPixelsNeverFeedLaterOnes) {
  // Two transparent pixels side by side on a row of one visible pixel: the
  // middle one averages only the visible pixel, the left one keeps its colour.
  const std::string path = WritePng("chain.png", 3, 1, {{1, 2, 3, 0}, {4, 5, 6, 0}, {90, 60, 30, 255}});
  const Surface surface{Core::String(path)};
  EXPECT_EQ(At(surface, 0, 0), (Pixel{1, 2, 3, 0}));
  EXPECT_EQ(At(surface, 1, 0), (Pixel{90, 60, 30, 0}));
}

TEST_F(SurfaceFiles, FullyTransparentImageKeepsEveryColour) {
  const std::string path = WritePng("clear.png", 2, 1, {{10, 20, 30, 0}, {40, 50, 60, 0}});
  const Surface surface{Core::String(path)};
  EXPECT_EQ(At(surface, 0, 0), (Pixel{10, 20, 30, 0}));
  EXPECT_EQ(At(surface, 1, 0), (Pixel{40, 50, 60, 0}));
}

TEST_F(SurfaceFiles, ImageExtensionIsMatchedWithoutRegardToCase) {
  for (const char* name : {"lower.png", "upper.PNG", "mixed.Png"}) {
    const std::string path = WritePng(name, 1, 1, {{1, 2, 3, 255}});
    const Surface surface{Core::String(path)};
    EXPECT_EQ(surface.GetWidth(), 1) << name;
    EXPECT_EQ(At(surface, 0, 0), (Pixel{1, 2, 3, 255})) << name;
  }
}

TEST_F(SurfaceFiles, EnginePathsWithBackslashesAreOpened) {
  const std::string path = WritePng("engine.png", 1, 1, {{9, 8, 7, 255}});
  std::string enginePath = path;
  enginePath[enginePath.rfind('/')] = '\\';
  const Surface surface{Core::String(enginePath)};
  EXPECT_EQ(At(surface, 0, 0), (Pixel{9, 8, 7, 255}));
}

TEST_F(SurfaceFiles, UndecodableImageIsReadAsARawFile) {
  const std::string path = WriteRaw("raw.PNG", {5, 2, 1, 99}, {1, 2, 3, 4, 5, 6, 7, 8});
  const Surface surface{Core::String(path)};
  EXPECT_EQ(surface.GetFormat(), 5);
  EXPECT_EQ(surface.GetWidth(), 2);
  EXPECT_EQ(surface.GetHeight(), 1);
  EXPECT_EQ(surface.GetPitch(), 99);
  EXPECT_EQ(surface.GetPixels(), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(SurfaceFiles, OtherExtensionsGoStraightToTheRawReader) {
  // A real PNG named .gif is not decoded: its signature makes an absurd raw header.
  const std::string png = WritePng("picture.png", 1, 1, {{1, 2, 3, 255}});
  Core::DiskFile in(Core::String(png), 0);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.GetRemaining()));
  in.Read(bytes.data(), static_cast<int>(bytes.size()));
  ExpectCheckerboard(Surface(Core::String(WriteBytes("picture.gif", bytes))));

  const std::string raw = WriteRaw("raw.dat", {0, 1, 1, 4}, {7, 7, 7, 7});
  EXPECT_EQ(At(Surface(Core::String(raw)), 0, 0), (Pixel{7, 7, 7, 7}));
}

TEST_F(SurfaceFiles, ShortRawFileLeavesTheMissingPixelsTransparentBlack) {
  const std::string path = WriteRaw("short.bmp", {0, 2, 2, 8}, {1, 2, 3, 4, 5});
  const Surface surface{Core::String(path)};
  ASSERT_EQ(surface.GetPixels().size(), 16u);
  EXPECT_EQ(At(surface, 0, 0), (Pixel{1, 2, 3, 4}));
  EXPECT_EQ(At(surface, 1, 0), (Pixel{5, 0, 0, 0}));
  EXPECT_EQ(At(surface, 1, 1), (Pixel{0, 0, 0, 0}));
}

TEST_F(SurfaceFiles, ImplausibleRawHeadersGiveTheCheckerboard) {
  struct Case {
    const char* name;
    std::int32_t width;
    std::int32_t height;
  };
  const Case cases[] = {
      {"zero-width.PNG", 0, 4},   {"negative-height.PNG", 4, -1},        {"too-wide.PNG", 16385, 1},
      {"too-tall.PNG", 1, 16385}, {"max-int.PNG", INT32_MAX, INT32_MAX}, {"min-int.PNG", INT32_MIN, INT32_MIN},
      // A gigabyte claimed by a file holding four bytes of it.
      {"claims-a-gigabyte.PNG", 16384, 16384},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectCheckerboard(Surface(Core::String(WriteRaw(c.name, {0, c.width, c.height, 0}, {1, 2, 3, 4}))));
  }
}

TEST_F(SurfaceFiles, LargestPlausibleRawHeaderIsAccepted) {
  const Surface surface{Core::String(WriteRaw("wide.PNG", {0, 16384, 1, 0}, {1, 2, 3, 4}))};
  EXPECT_EQ(surface.GetWidth(), 16384);
  EXPECT_EQ(surface.GetPixels().size(), 16384u * 4u);
  EXPECT_EQ(At(surface, 0, 0), (Pixel{1, 2, 3, 4}));
}

TEST_F(SurfaceFiles, CorruptPngIsAUsableCheckerboard) {
  // A PNG signature and a damaged header: its first 16 bytes read as an
  // absurd raw header.
  const std::string path = WriteBytes("corrupt.PNG", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0,    0,
                                                      0,    13,  'I', 'H', 'D',  'R',  0xFF, 0xFF, 0xFF, 0xFF});
  ExpectCheckerboard(Surface(Core::String(path)));
}

TEST_F(SurfaceFiles, TruncatedFileGivesTheCheckerboard) {
  ExpectCheckerboard(Surface(Core::String(WriteBytes("stub.png", {1, 0, 0, 0, 2, 0}))));
}

TEST(Surface, MissingFileAndEmptyPathGiveTheCheckerboard) {
  ExpectCheckerboard(Surface(Core::String(OS::ExecutableFolder() + "/no-such-image.png")));
  ExpectCheckerboard(Surface(Core::String(OS::ExecutableFolder() + "/no-such-image.gif")));
  ExpectCheckerboard(Surface(Core::String()));
}

TEST(Surface, BlankSurfaceIsTransparentBlack) {
  const Surface surface(3, 2, 7);
  EXPECT_EQ(surface.GetPitch(), 12);
  EXPECT_EQ(surface.GetFormat(), 7);
  EXPECT_EQ(surface.GetPixels(), std::vector<std::uint8_t>(24, 0));
}

TEST(Surface, FromBitmapTurnsRowsBottomUpAndFills) {
  OS::Bitmap bitmap;
  bitmap.width = 1;
  bitmap.height = 3;
  bitmap.pixels = {10, 10, 10, 255, 0, 0, 0, 0, 30, 30, 30, 255};
  const Core::SmartPtr<Surface> surface = Surface::FromBitmap(bitmap);
  ASSERT_EQ(surface->GetHeight(), 3);
  EXPECT_EQ(surface->GetReferenceCount(), 1);
  EXPECT_EQ(At(*surface, 0, 0), (Pixel{30, 30, 30, 255}));
  EXPECT_EQ(At(*surface, 0, 1), (Pixel{20, 20, 20, 0}));
  EXPECT_EQ(At(*surface, 0, 2), (Pixel{10, 10, 10, 255}));
}

// A clear texel of a sheet's cell takes colour from the visible texels of its
// own cell alone. The block filled is 4 x 3, top row first, its clear texel
// at (1, 1) among A, B, C and D; the cells are counted from the sheet's top
// left corner, and the block may begin lower in the sheet.
TEST(Surface, AClearTexelOfACellTakesColourFromItsOwnCellAlone) {
  const Pixel A{200, 0, 0, 255};
  const Pixel B{0, 200, 0, 255};
  const Pixel C{0, 0, 200, 255};
  const Pixel D{100, 100, 100, 255};
  const Pixel T{0, 0, 0, 0};
  struct Case {
    Renderer::SheetCells cells;
    Pixel filled;
    const char* what;
  };
  const Case cases[] = {
      {{0, 0, 0}, {87, 62, 62, 0}, "no cells: all eight neighbours"},
      {{2, 2, 0}, {200, 0, 0, 0}, "the cell of the three A above and beside it"},
      {{2, 0, 0}, {120, 0, 80, 0}, "columns alone: A and C left of the boundary"},
      {{0, 2, 1}, {60, 60, 100, 0}, "the block begins at the sheet's row 1: rows 2 and 3 are one cell"},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> block;
    for (const Pixel& p : {A, A, B, B, A, T, B, B, C, C, D, D}) block.insert(block.end(), p.begin(), p.end());
    Surface::ConvertInPlace(block.data(), 4, 3, 16, c.cells);
    // Turned bottom-up, the middle row stays where it is.
    const Pixel at{block[20], block[21], block[22], block[23]};
    EXPECT_EQ(at, c.filled) << c.what;
  }
}

// The fill as it is defined, texel by texel: each clear texel of rows
// [first, last) takes the truncated average of the visible texels among its
// eight neighbours that lie in the block and in its own cell (cells counted
// from the sheet's top left corner, the block beginning at the sheet's row
// `top`); read from the block as it was, so that no filled texel feeds another.
std::vector<std::uint8_t> FilledByDefinition(const std::vector<std::uint8_t>& block, int width, int height, int first,
                                             int last, const Renderer::SheetCells& cells) {
  const auto cellOf = [](int at, int side) { return side > 0 ? at / side : 0; };
  std::vector<std::uint8_t> filled = block;
  for (int y = first; y < last; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
      if (block[at + 3] != 0) continue;
      int sum[3] = {0, 0, 0};
      int count = 0;
      for (int ny = y - 1; ny <= y + 1; ++ny) {
        for (int nx = x - 1; nx <= x + 1; ++nx) {
          if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
          if (cellOf(nx, cells.width) != cellOf(x, cells.width)) continue;
          if (cellOf(ny + cells.top, cells.height) != cellOf(y + cells.top, cells.height)) continue;
          const std::size_t from = (static_cast<std::size_t>(ny) * width + nx) * 4;
          if (block[from + 3] == 0) continue;
          for (int c = 0; c < 3; ++c) sum[c] += block[from + c];
          ++count;
        }
      }
      for (int c = 0; c < 3 && count > 0; ++c) {
        filled[at + c] = static_cast<std::uint8_t>(static_cast<float>(sum[c]) / static_cast<float>(count));
      }
    }
  }
  return filled;
}

// The fill gives what its definition gives, byte for byte, over a block of
// scattered clear texels (about one in three, in runs and alone, at every
// edge): whole, in cells that do and do not divide the block, in cells one
// texel wide or high (where nothing is filled from a neighbour), in cells
// larger than the block, and for a band of rows of a block that begins lower
// in its sheet.
TEST(Surface, TheFillGivesWhatItsDefinitionGivesByteForByte) {
  constexpr int Width = 29;
  constexpr int Height = 23;
  std::vector<std::uint8_t> block(static_cast<std::size_t>(Width) * Height * 4);
  std::uint32_t state = 12345;
  for (std::size_t i = 0; i < block.size(); ++i) {
    state = state * 1103515245u + 12345u;
    block[i] = static_cast<std::uint8_t>(state >> 16);
    // A third of the texels clear.
    if (i % 4 == 3 && block[i] % 3 == 0) block[i] = 0;
  }
  struct Case {
    const char* what;
    Renderer::SheetCells cells;
    int first;
    int last;
  };
  const Case cases[] = {
      {"whole", {0, 0, 0}, 0, Height},
      {"cells that divide the block", {29, 23, 0}, 0, Height},
      {"cells of 4 x 5, the last column and row cut short", {4, 5, 0}, 0, Height},
      {"columns alone", {6, 0, 0}, 0, Height},
      {"rows alone, the block beginning at the sheet's row 3", {0, 5, 3}, 0, Height},
      {"cells one texel wide and high", {1, 1, 0}, 0, Height},
      {"cells larger than the block", {64, 64, 0}, 0, Height},
      {"a band of rows 5 to 11, the block beginning at row 7", {7, 4, 7}, 5, 11},
      {"cells of 3 x 3, the block beginning at the sheet's row 1", {3, 3, 1}, 0, Height},
      {"the first row alone", {0, 0, 0}, 0, 1},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> filled = block;
    Surface::FillTransparentRows(filled.data(), Width, Height, Width * 4, c.first, c.last, c.cells);
    EXPECT_TRUE(filled == FilledByDefinition(block, Width, Height, c.first, c.last, c.cells)) << c.what;
  }
}

TEST(Surface, FromBitmapOfAnIncompleteBitmapIsTheCheckerboard) {
  OS::Bitmap empty;
  ExpectCheckerboard(*Surface::FromBitmap(empty));
  OS::Bitmap shortOfPixels;
  shortOfPixels.width = 2;
  shortOfPixels.height = 2;
  shortOfPixels.pixels.assign(12, 255);
  ExpectCheckerboard(*Surface::FromBitmap(shortOfPixels));
}

// The fallback count rises once for every image name that gives something
// other than its picture, and never for a picture read or a raw file asked
// for under a name of its own. Every file that gives no picture of its own
// is named once, with why; the empty name is no file and is not.
TEST_F(SurfaceFiles, FallbackCountRisesForImageNamesThatGiveNoPicture) {
  const std::string good = WritePng("good.png", 1, 1, {{1, 2, 3, 255}});
  const std::string rawAsImage = WriteRaw("raw.png", {0, 1, 1, 4}, {7, 7, 7, 7});
  const std::string raw = WriteRaw("raw.dat", {0, 1, 1, 4}, {7, 7, 7, 7});
  const std::string notRaw = WriteRaw("huge.dat", {0, 1 << 20, 1 << 20, 4}, {});
  const struct {
    std::string path;
    int rise;
    const char* reason;
  } cases[] = {
      {good, 0, nullptr},
      {raw, 0, nullptr},
      {rawAsImage, 1, "not an image"},
      {good + ".missing.png", 1, "missing"},
      {good.substr(0, good.size() - 8) + "GOOD.png", 1, "missing"},
      {good + ".missing.dat", 0, "missing"},
      {notRaw, 0, "not an image"},
      {"", 0, nullptr},
  };
  ReportCapture reports;
  for (const auto& test : cases) {
    SCOPED_TRACE(test.path);
    const std::int64_t before = Surface::GetFallbackCount();
    const Surface surface{Core::String(test.path)};
    const Surface again{Core::String(test.path)};
    EXPECT_EQ(Surface::GetFallbackCount() - before, 2 * test.rise);
    const std::vector<std::string> expected =
        test.reason ? std::vector<std::string>{"Picture \"" + OS::NativePath(test.path) + "\": " + test.reason}
                    : std::vector<std::string>{};
    EXPECT_EQ(reports.Take(), expected);
  }
}

}  // namespace
