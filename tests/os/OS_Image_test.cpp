#include "OS_Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PaintedStack.h"
#include "TestImages.h"
#include "TestJpegs.h"

namespace {

OS::Bitmap Row(std::initializer_list<std::array<std::uint8_t, 4>> pixels) {
  OS::Bitmap bitmap;
  bitmap.width = static_cast<int>(pixels.size());
  bitmap.height = 1;
  for (const auto& pixel : pixels) bitmap.pixels.insert(bitmap.pixels.end(), pixel.begin(), pixel.end());
  return bitmap;
}

// Mip levels are made by reducing images with transparent parts: a clear
// pixel's colour must not tint the visible ones it is averaged with.
TEST(ResizeImage, ClearPixelsDoNotTintTheVisibleOnes) {
  OS::Bitmap out;
  ASSERT_TRUE(OS::ResizeImage(Row({{255, 0, 0, 255}, {0, 255, 0, 0}}), 1, 1, out));
  ASSERT_EQ(out.pixels.size(), 4u);
  EXPECT_EQ(out.pixels[0], 255);
  EXPECT_EQ(out.pixels[1], 0);
  EXPECT_NEAR(out.pixels[3], 128, 1);
}

TEST(ResizeImage, ReducesAndEnlargesOneColourToItself) {
  const OS::Bitmap source = Row({{10, 20, 30, 255}, {10, 20, 30, 255}, {10, 20, 30, 255}, {10, 20, 30, 255}});
  for (const auto& [width, height] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{9, 5}}) {
    OS::Bitmap out;
    ASSERT_TRUE(OS::ResizeImage(source, width, height, out));
    EXPECT_EQ(out.width, width);
    EXPECT_EQ(out.height, height);
    ASSERT_EQ(out.pixels.size(), static_cast<std::size_t>(width * height * 4));
    for (std::size_t i = 0; i < out.pixels.size(); i += 4) {
      EXPECT_NEAR(out.pixels[i], 10, 1);
      EXPECT_NEAR(out.pixels[i + 2], 30, 1);
      EXPECT_EQ(out.pixels[i + 3], 255);
    }
  }
}

TEST(ResizeImage, RefusesEmptyOrShortSourcesAndEmptyTargets) {
  OS::Bitmap out;
  OS::Bitmap shortSource = Row({{1, 2, 3, 4}});
  shortSource.width = 2;
  EXPECT_FALSE(OS::ResizeImage(shortSource, 1, 1, out));
  EXPECT_FALSE(OS::ResizeImage(OS::Bitmap(), 1, 1, out));
  EXPECT_FALSE(OS::ResizeImage(Row({{1, 2, 3, 4}}), 0, 1, out));
  EXPECT_TRUE(out.pixels.empty());
}

using Bytes = std::vector<std::uint8_t>;

using TestImages::Bmp;
using TestImages::JpegHead;
using TestImages::PngChunk;
using TestImages::PngHead;
using TestImages::PutBig;

// A JPEG whose Huffman table claims `symbols` codes, 17 to a length; the
// image library's decoder lists them into room for 256 without checking the
// count, so the count is checked before it is given the file.
Bytes JpegWithHuffmanTable(int symbols, std::size_t fillBytes) {
  Bytes out(fillBytes, 0xFF);
  out.insert(out.end(), {0xFF, 0xD8, 0xFF, 0xC4});
  PutBig(out, static_cast<std::uint32_t>(2 + 1 + 16 + symbols), 2);
  out.push_back(0x00);
  for (int length = 0; length < 16; ++length) out.push_back(static_cast<std::uint8_t>(symbols / 16));
  for (int i = 0; i < symbols; ++i) out.push_back(static_cast<std::uint8_t>(i));
  const Bytes rest = JpegHead(8, 8);
  out.insert(out.end(), rest.begin() + 2, rest.end());
  return out;
}

bool Decodes(const Bytes& file) {
  OS::Bitmap out;
  const bool decoded = OS::DecodeImageBytes(file.data(), file.size(), out);
  EXPECT_EQ(decoded, !out.pixels.empty());
  return decoded;
}

TEST(DecodeImage, WholeBmpAndPngFilesDecode) {
  // 2 x 2, 24 bits: rows bottom up, blue green red, each padded to 8 bytes.
  // Red and green at the bottom, blue and white at the top.
  const Bytes rows = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
  const Bytes bmp = Bmp(2, 2, 24, rows);
  OS::Bitmap out;
  ASSERT_TRUE(OS::DecodeImageBytes(bmp.data(), bmp.size(), out));
  ASSERT_EQ(out.width, 2);
  ASSERT_EQ(out.height, 2);
  EXPECT_EQ(out.pixels, (Bytes{0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255}));

  const Bytes png = OS::EncodePng(Row({{1, 2, 3, 4}, {5, 6, 7, 8}}));
  ASSERT_TRUE(OS::DecodeImageBytes(png.data(), png.size(), out));
  EXPECT_EQ(out.pixels, (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));

  // Fill bytes before the start marker are allowed.
  for (const std::size_t fill : {0, 3}) {
    Bytes jpeg(fill, 0xFF);
    const Bytes whole = TestImages::Jpeg();
    jpeg.insert(jpeg.end(), whole.begin(), whole.end());
    ASSERT_TRUE(OS::DecodeImageBytes(jpeg.data(), jpeg.size(), out)) << fill;
    EXPECT_EQ(out.width, 8);
    EXPECT_EQ(out.height, 8);
  }
}

// The writer's rows each refer to the row above and its stream is zlib's:
// every row of pictures flat, noisy, repeated, one pixel or an odd width wide
// comes back as written.
TEST(EncodePng, EveryPictureDecodesToItsPixels) {
  struct Case {
    const char* name;
    int width;
    int height;
  };
  for (const Case& shape : {Case{"one pixel", 1, 1}, Case{"one column", 1, 7}, Case{"odd width", 257, 3},
                            Case{"square", 64, 64}}) {
    for (const bool noisy : {false, true}) {
      OS::Bitmap picture;
      picture.width = shape.width;
      picture.height = shape.height;
      std::uint32_t state = 1;
      for (int y = 0; y < shape.height; ++y) {
        for (int x = 0; x < shape.width * 4; ++x) {
          state = state * 214013u + 2531011u;
          // Flat pictures repeat each pair of rows and run in short bands.
          const int flat = ((y / 2) * 7 + x / 12) & 0xFF;
          picture.pixels.push_back(static_cast<std::uint8_t>(noisy ? state >> 16 : flat));
        }
      }
      const Bytes png = OS::EncodePng(picture);
      OS::Bitmap out;
      ASSERT_TRUE(OS::DecodeImageBytes(png.data(), png.size(), out)) << shape.name << " noisy " << noisy;
      EXPECT_EQ(out.width, shape.width) << shape.name;
      EXPECT_EQ(out.height, shape.height) << shape.name;
      EXPECT_EQ(out.pixels, picture.pixels) << shape.name << " noisy " << noisy;
    }
  }
}

// The decoder keeps its large buffers from one picture for the next: a
// picture decoded into a kept buffer, larger or smaller than its own and
// holding the last picture's pixels, comes out as written, and so does one
// larger than any kept buffer.
TEST(DecodeImage, PicturesOneAfterAnotherComeOutAsWritten) {
  const auto picture = [](int width, int height, std::uint8_t seed) {
    OS::Bitmap image;
    image.width = width;
    image.height = height;
    std::uint32_t state = seed;
    image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (std::uint8_t& byte : image.pixels) {
      state = state * 214013u + 2531011u;
      // Runs of one value: a long stream, as the generated pictures give.
      byte = static_cast<std::uint8_t>((state >> 28) == 0 ? state >> 16 : seed);
    }
    return image;
  };
  // Sides past a mebibyte of pixels, where blocks are kept.
  const std::array<std::pair<int, int>, 5> sides = {{{700, 500}, {600, 450}, {700, 500}, {1200, 900}, {520, 520}}};
  for (const bool releasedBetween : {false, true}) {
    std::uint8_t seed = 1;
    for (const auto& [width, height] : sides) {
      const OS::Bitmap image = picture(width, height, seed++);
      const Bytes png = OS::EncodePng(image);
      OS::DecodedPixels decoded;
      ASSERT_TRUE(OS::DecodeImageBytes(png.data(), png.size(), decoded)) << width << " x " << height;
      ASSERT_EQ(decoded.width, width);
      ASSERT_EQ(decoded.height, height);
      EXPECT_TRUE(std::equal(image.pixels.begin(), image.pixels.end(), decoded.pixels.get()))
          << width << " x " << height << " released " << releasedBetween;
      decoded = OS::DecodedPixels();
      if (releasedBetween) OS::ReleaseImageScratch();
    }
  }
}

// Small files claiming huge images are refused before the decoder makes
// room for what they claim: none decodes to a gigabyte of blank pixels or
// has the decoder reserve gigabytes before it finds the data missing, and a
// Huffman table of more codes than the decoder's list holds is not read.
TEST(DecodeImage, HeadersClaimingMoreThanTheBytesHoldAreRefused) {
  const Bytes rows = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
  Bytes chunkPastTheEnd = PngHead(1, 1);
  PngChunk(chunkPastTheEnd, "IDAT", {}, 0x7FFFFFF0);
  Bytes hugeButWhole = PngHead(OS::MaxImageDimension, OS::MaxImageDimension);
  PngChunk(hugeButWhole, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}, 8);
  PngChunk(hugeButWhole, "IEND", {}, 0);
  Bytes noEnd = OS::EncodePng(Row({{1, 2, 3, 4}}));
  noEnd.resize(noEnd.size() - 12);
  const Bytes bmp = Bmp(OS::MaxImageDimension, OS::MaxImageDimension, 32, {});
  const Bytes jpeg = JpegHead(OS::MaxImageDimension, OS::MaxImageDimension);
  ASSERT_EQ(bmp.size(), 54u);
  ASSERT_EQ(chunkPastTheEnd.size(), 45u);
  struct Case {
    const char* what;
    Bytes file;
  };
  const Case cases[] = {
      {"BMP of 16384 x 16384 without pixels", bmp},
      {"BMP short of its last row", Bmp(2, 2, 24, Bytes(rows.begin(), rows.begin() + 8))},
      {"BMP short of its last row, stored top down", Bmp(2, -2, 24, Bytes(rows.begin(), rows.begin() + 8))},
      {"JPEG header of 16384 x 16384", jpeg},
      {"PNG data chunk claiming 2 GB", chunkPastTheEnd},
      {"PNG of 16384 x 16384 with all its chunks", hugeButWhole},
      {"PNG without its end chunk", noEnd},
      {"JPEG Huffman table of 272 codes", JpegWithHuffmanTable(272, 0)},
      {"JPEG Huffman table of 272 codes after fill bytes", JpegWithHuffmanTable(272, 5)},
      {"nothing", {}},
  };
  for (const Case& c : cases) EXPECT_FALSE(Decodes(c.file)) << c.what;
}

// A palette picture's indices past its palette take no colour from the
// decoder's own stack, which the file never wrote, so a file comes out the
// same after any earlier call. Each picture decodes alike over two
// differently painted stacks, an index past the palette as opaque black and
// one inside it as its colour; the files without a palette entry, or with
// palettes the decoder cannot tell apart, are refused.
TEST(DecodeImage, IndicesPastThePaletteComeOutOpaqueBlack) {
  using TestImages::BmpColour;
  using TestImages::CoreBmp;
  using TestImages::PalettePng;
  const Bytes black = {0, 0, 0, 255};
  const auto pixels = [](std::initializer_list<Bytes> colours) {
    Bytes out;
    for (const Bytes& colour : colours) out.insert(out.end(), colour.begin(), colour.end());
    return out;
  };
  const Bytes colour = {10, 20, 30, 255};
  const Bytes fourColours = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};

  // The header's colour count is 16 where the pixels' offset leaves room for 4.
  Bytes countPastTheOffset = Bmp(2, 1, 8, {2, 5, 0, 0}, 4);
  countPastTheOffset[46] = 16;
  // The decoder reads the compression as a signed number, a negative one as none.
  Bytes negativeCompression = Bmp(3, 1, 8, {0, 1, 255, 0}, 1);
  negativeCompression[32] = 0xF8;
  negativeCompression[33] = 0xFF;
  Bytes offsetInsideHeader = Bmp(2, 1, 8, {1, 2, 0, 0});
  offsetInsideHeader[10] = 50;
  // A 2 x 1 PNG of 2 bits an index with a palette chunk `first` before `second`.
  const auto twoPalettes = [](const Bytes& first, const Bytes& second, std::uint8_t left, std::uint8_t right) {
    const Bytes one = PalettePng(2, 1, 2, second, {left, right});
    Bytes out(one.begin(), one.begin() + 8 + 25);
    PngChunk(out, "PLTE", first, static_cast<std::uint32_t>(first.size()));
    out.insert(out.end(), one.begin() + 8 + 25, one.end());
    return out;
  };

  struct Case {
    const char* what;
    Bytes file;
    Bytes pixels;  // empty: refused
  };
  const Case cases[] = {
      {"PNG of one colour, index 255", PalettePng(2, 1, 8, {10, 20, 30}, {0, 255}), pixels({colour, black})},
      {"PNG of 1 bit, one colour", PalettePng(2, 1, 1, {10, 20, 30}, {1, 0}), pixels({black, colour})},
      {"PNG of 4 bits, a clear colour and an opaque one", PalettePng(3, 1, 4, {10, 20, 30, 40, 50, 60}, {0, 1, 9}, {7}),
       pixels({{10, 20, 30, 7}, {40, 50, 60, 255}, black})},
      {"PNG of 2 bits, every index inside", PalettePng(2, 1, 2, fourColours, {3, 0}),
       pixels({{100, 110, 120, 255}, colour})},
      {"PNG of two palettes, the first holding every index", twoPalettes(fourColours, {7, 8, 9}, 0, 2),
       pixels({{7, 8, 9, 255}, {70, 80, 90, 255}})},
      {"PNG of two palettes, neither holding every index", twoPalettes({1, 2, 3, 4, 5, 6}, {7, 8, 9}, 0, 2), {}},
      {"PNG whose transparency outruns its palette", PalettePng(2, 1, 8, {10, 20, 30}, {0, 1}, {7, 8}), {}},
      {"8-bit BMP of four colours", Bmp(5, 1, 8, {0, 1, 3, 4, 255, 0, 0, 0}, 4),
       pixels({BmpColour(0), BmpColour(1), BmpColour(3), black, black})},
      {"4-bit BMP of two colours", Bmp(3, 1, 4, {0x12, 0xF0, 0, 0}, 2), pixels({BmpColour(1), black, black})},
      {"1-bit BMP of one colour", Bmp(2, 1, 1, {0x40, 0, 0, 0}, 1), pixels({BmpColour(0), black})},
      {"8-bit BMP counting more colours than its offset leaves room for", countPastTheOffset,
       pixels({BmpColour(2), black})},
      {"8-bit BMP of one colour, compression negative", negativeCompression,
       pixels({BmpColour(0), black, black})},
      {"8-bit BMP of 256 colours", Bmp(3, 1, 8, {0, 200, 255, 0}, 256),
       pixels({BmpColour(0), BmpColour(200), BmpColour(255)})},
      {"1-bit BMP of two colours, 12-byte header", CoreBmp(2, 1, 1, {0x40, 0, 0, 0}, 2),
       pixels({BmpColour(0), BmpColour(1)})},
      {"8-bit BMP of six colours, 12-byte header", CoreBmp(3, 1, 8, {5, 6, 1, 0}, 6),
       pixels({BmpColour(5), black, BmpColour(1)})},
      {"4-bit BMP of 16 colours, 12-byte header", CoreBmp(3, 1, 4, {0x0F, 0xE0, 0, 0}, 16),
       pixels({BmpColour(0), BmpColour(15), BmpColour(14)})},
      {"8-bit BMP whose pixels start inside its header", offsetInsideHeader, {}},
      {"8-bit BMP without a palette", Bmp(2, 1, 8, {1, 2, 0, 0}), {}},
  };
  for (const Case& c : cases) {
    OS::Bitmap decoded[2];
    bool accepted[2] = {false, false};
    for (int run = 0; run < 2; ++run) {
      accepted[run] = PaintedStack::Run(PaintedStack::Patterns[run], [&c, &decoded, run] {
        return OS::DecodeImageBytes(c.file.data(), c.file.size(), decoded[run]);
      });
    }
    EXPECT_EQ(accepted[0], accepted[1]) << c.what;
    EXPECT_EQ(decoded[0].pixels, decoded[1].pixels) << c.what;
    EXPECT_EQ(accepted[0], !c.pixels.empty()) << c.what;
    EXPECT_EQ(decoded[0].pixels, c.pixels) << c.what;
  }
}

// Each block's centre pixel is its grey, in every channel.
void ExpectBlockGreys(const OS::Bitmap& image, const TestJpegs::Picture& picture, const char* what) {
  ASSERT_EQ(image.width, picture.blocksWide * 8) << what;
  ASSERT_EQ(image.height, picture.blocksHigh * 8) << what;
  for (int block = 0; block < picture.blocksWide * picture.blocksHigh; ++block) {
    const int x = block % picture.blocksWide * 8 + 4;
    const int y = block / picture.blocksWide * 8 + 4;
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + x) * 4;
    for (int channel = 0; channel < 3; ++channel) {
      EXPECT_NEAR(image.pixels[at + channel], picture.grey[static_cast<std::size_t>(block)] + 128, 1)
          << what << " block " << block << " channel " << channel;
    }
  }
}

TEST(DecodeImage, BaselineAndProgressiveJpegsDecodeToTheirBlocks) {
  const TestJpegs::Picture picture = TestJpegs::Steps();
  for (const auto& [what, file] : {std::pair{"baseline", TestJpegs::SoundBaseline(picture)},
                                   std::pair{"progressive", TestJpegs::SoundProgressive(picture)}}) {
    OS::Bitmap image;
    ASSERT_TRUE(OS::DecodeImageBytes(file.data(), file.size(), image)) << what;
    ExpectBlockGreys(image, picture, what);
  }
}

// The decoder would search the missing table in memory it never wrote, and
// under the sanitizers it read past the table's end.
TEST(DecodeImage, AJpegWhoseScanNamesAnUndefinedHuffmanTableIsRefused) {
  const Bytes file = TestJpegs::UndefinedHuffmanTable();
  EXPECT_FALSE(Decodes(file));
  int width = -1, height = -1;
  EXPECT_FALSE(OS::ReadImageBytesSize(file.data(), file.size(), width, height));
  EXPECT_EQ(width, 0);
}

// A restart interval of one block, with no restart marker after it, ends the
// scan after its first block: the decoder never writes the others. They come
// out the same whatever the decoder's memory held before, here the pixels of
// a large picture whose buffers it keeps.
TEST(DecodeImage, BlocksAJpegNeverFillsComeOutTheSameAfterAnyPicture) {
  TestJpegs::Picture large{128, 128, std::vector<int>(128 * 128, 50)};
  TestJpegs::Writer writer;
  writer.Quantisation(0).Frame(TestJpegs::BaselineFrame, large).DcTable(0).AcTable(0);
  writer.Segment(TestJpegs::RestartInterval, {0, 1});
  const Bytes file =
      writer.Scan({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 0, 63, 0, TestJpegs::BaselineData(TestJpegs::Picture{1, 1, {50}}))
          .End();
  // Its decoding buffers, each past a mebibyte, are kept and taken again.
  OS::Bitmap earlier;
  earlier.width = earlier.height = 640;
  earlier.pixels.assign(640 * 640 * 4, 0x5A);
  const Bytes png = OS::EncodePng(earlier);

  OS::ReleaseImageScratch();
  OS::Bitmap fresh;
  ASSERT_TRUE(OS::DecodeImageBytes(file.data(), file.size(), fresh));
  EXPECT_NEAR(fresh.pixels[0], 178, 1);
  OS::Bitmap decoded;
  ASSERT_TRUE(OS::DecodeImageBytes(png.data(), png.size(), decoded));
  ASSERT_TRUE(OS::DecodeImageBytes(file.data(), file.size(), decoded));
  EXPECT_TRUE(decoded.pixels == fresh.pixels);
  OS::ReleaseImageScratch();
}

TEST(DecodeImage, ReadsRegularFilesOnly) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "zept_image_test";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "Folder.png");
  const Bytes png = OS::EncodePng(Row({{1, 2, 3, 4}}));
  std::ofstream(folder / "Image.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  ASSERT_EQ(mkfifo((folder / "Pipe.png").c_str(), 0600), 0);

  OS::Bitmap out;
  EXPECT_TRUE(OS::DecodeImage(folder.string() + "\\Image.png", out));
  EXPECT_EQ(out.width, 1);
  // A pipe without a writer made the read wait for ever.
  for (const char* name : {"Missing.png", "Folder.png", "Pipe.png"}) {
    EXPECT_FALSE(OS::DecodeImage(folder.string() + "\\" + name, out)) << name;
    EXPECT_TRUE(out.pixels.empty());
  }
  std::filesystem::remove_all(folder);
}

// The size alone, for a texture that has nowhere to upload its pixels: the
// header's size after the refusals decoding makes first, without decoding,
// so damaged compressed data still answers while a lying header does not.
TEST(ReadImageSize, AnswersTheHeadersSizeAfterDecodingsRefusals) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "zept_image_size_test";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const auto write = [&folder](const char* name, const Bytes& bytes) {
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return folder.string() + "\\" + name;
  };
  const Bytes whole = OS::EncodePng(Row({{1, 2, 3, 4}, {5, 6, 7, 8}}));
  // The first byte of the data chunk's content is the zlib header.
  Bytes damaged = whole;
  damaged[8 + 25 + 8] ^= 0xFF;
  Bytes chunkPastTheEnd = PngHead(1, 1);
  PngChunk(chunkPastTheEnd, "IDAT", {}, 0x7FFFFFF0);

  int width = -1, height = -1;
  EXPECT_TRUE(OS::ReadImageSize(write("Whole.png", whole), width, height));
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 1);
  OS::Bitmap decoded;
  ASSERT_FALSE(OS::DecodeImage(write("Damaged.png", damaged), decoded));
  width = height = -1;
  EXPECT_TRUE(OS::ReadImageSize(folder.string() + "\\Damaged.png", width, height));
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 1);
  for (const std::string& path : {write("Lying.png", chunkPastTheEnd), folder.string() + "\\Missing.png"}) {
    width = height = -1;
    EXPECT_FALSE(OS::ReadImageSize(path, width, height)) << path;
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
