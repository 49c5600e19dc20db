// Image files from outside: every surface and texture decodes one, including
// sprite sheets named in saved records. A decoded image keeps to the size
// limits and to the pixels its bytes can pay for, and has all its pixels,
// each from the file alone: decoded again over a stack that earlier calls
// left otherwise, it comes out the same.
// A texture reads plain PNG files row by row instead: the rows it reads are
// the whole decoder's, wherever both read the file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "ImageSeeds.h"
#include "OS_FileSystem.h"
#include "OS_Image.h"
#include "OS_Path.h"
#include "OS_PngRows.h"
#include "PaintedStack.h"
#include "TestImages.h"
#include "TestJpegs.h"

using Fuzz::Bytes;

namespace {

Fuzz::Seeds MakeSeeds() {
  Fuzz::Seeds seeds;
  seeds.push_back({"png_5x3", OS::EncodePng(Fuzz::Pattern(5, 3))});
  seeds.push_back({"png_1x1", OS::EncodePng(Fuzz::Pattern(1, 1))});
  // The generated game art, when the resources sit beside the fuzzer.
  for (const char* name : {"DemoBall.png", "FrameGrid.png"}) {
    Bytes file;
    if (OS::ReadRegularFile(OS::ExecutableFolder() + "/Resources/Animations/" + name, file)) {
      seeds.push_back({std::string("resource_") + name, file});
    }
  }
  seeds.push_back({"bmp_24", TestImages::Bmp(3, 2, 24, Fuzz::RowsOf(12, 2))});
  seeds.push_back({"bmp_32_top_down", TestImages::Bmp(2, -3, 32, Fuzz::RowsOf(8, 3))});
  seeds.push_back({"bmp_8_palette", TestImages::Bmp(5, 2, 8, Fuzz::RowsOf(8, 2), 4)});
  seeds.push_back({"bmp_1_palette", TestImages::Bmp(9, 2, 1, Fuzz::RowsOf(4, 2), 2)});
  // Indices past their palettes, which take no colour from the decoder's
  // stack; and a 12-byte header, whose palette of three-byte colours is read
  // whole.
  seeds.push_back({"png_palette_index_past_it", TestImages::PalettePng(1, 1, 8, {10, 20, 30}, {255})});
  seeds.push_back({"bmp_8_index_past_palette", TestImages::Bmp(3, 1, 8, {0, 1, 255, 0}, 1)});
  seeds.push_back({"bmp_4_index_past_palette", TestImages::Bmp(3, 1, 4, {0x12, 0xF0, 0, 0}, 2)});
  seeds.push_back({"bmp_core_1_palette", TestImages::CoreBmp(9, 2, 1, Fuzz::RowsOf(4, 2), 2)});
  seeds.push_back({"jpeg_8x8", Fuzz::Jpeg()});
  seeds.push_back({"jpeg_baseline_restarts", TestJpegs::SoundBaseline()});
  seeds.push_back({"jpeg_progressive", TestJpegs::SoundProgressive()});
  // A scan naming a Huffman table no segment defines: the decoder must not
  // search memory it never wrote, past the table's end.
  seeds.push_back({"jpeg_undefined_huffman_table", TestJpegs::UndefinedHuffmanTable()});
  seeds.push_back({"huge_bmp", Fuzz::HugeBmp()});
  seeds.push_back({"huge_jpeg", Fuzz::HugeJpeg()});
  seeds.push_back({"overrunning_png", Fuzz::OverrunningPng()});
  // Rows filtered every way, in stored blocks split over several chunks.
  const Bytes grey = {10, 20, 30, 40, 50, 60, 70, 80, 90};
  seeds.push_back({"png_grey_filters",
                   TestImages::PlainPng(
                       3, 3, 0, TestImages::StoredZlib(TestImages::FilteredRows(grey, 3, 3, 1, {1, 3, 4}), 8), 5)});
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz::Start(argc, argv, &MakeSeeds);
  return 0;
}

namespace {

// The rows the row reader gives, a few at a time; empty where it does not
// take the file or its reading fails.
Bytes ReadRows(const std::uint8_t* data, std::size_t size) {
  OS::PngRows rows;
  if (!rows.Open(data, size)) return Bytes();
  if (rows.Width() < 1 || rows.Height() < 1 || rows.Width() > OS::MaxImageDimension ||
      rows.Height() > OS::MaxImageDimension) {
    Fuzz::Fail("the row reader took a refused size");
  }
  const std::size_t rowBytes = static_cast<std::size_t>(rows.Width()) * 4;
  Bytes pixels(rowBytes * static_cast<std::size_t>(rows.Height()));
  constexpr int Band = 3;
  for (int y = 0; y < rows.Height(); y += Band) {
    if (!rows.Read(pixels.data() + static_cast<std::size_t>(y) * rowBytes, std::min(Band, rows.Height() - y),
                   rowBytes)) {
      return Bytes();
    }
  }
  return pixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Bytes rows = ReadRows(data, size);
  OS::Bitmap images[2];
  bool decoded[2] = {false, false};
  for (int run = 0; run < 2; ++run) {
    decoded[run] = PaintedStack::Run(PaintedStack::Patterns[run],
                                     [&] { return OS::DecodeImageBytes(data, size, images[run]); });
  }
  if (decoded[0] != decoded[1] || images[0].pixels != images[1].pixels) {
    Fuzz::Fail("an image's pixels hang on what the stack held before");
  }
  const OS::Bitmap& image = images[0];
  if (!decoded[0]) {
    if (!image.pixels.empty()) Fuzz::Fail("a refused image left pixels behind");
    return 0;
  }
  if (!rows.empty() && rows != image.pixels) Fuzz::Fail("the row reader read other pixels than the decoder");
  if (image.width < 1 || image.height < 1 || image.width > OS::MaxImageDimension ||
      image.height > OS::MaxImageDimension) {
    Fuzz::Fail("an image of a refused size");
  }
  const std::int64_t bytes = std::int64_t{image.width} * image.height * 4;
  if (static_cast<std::int64_t>(image.pixels.size()) != bytes) Fuzz::Fail("an image's pixels do not match its size");
  if (bytes - static_cast<std::int64_t>(size) > OS::MaxUnbackedPixelBytes) {
    Fuzz::Fail("an image larger than its bytes can pay for");
  }
  return 0;
}
