/*
 * Checks icon decoding against small icon files assembled in memory, so that each expected pixel
 * can be read off the test itself. Helpers build a bottom-up bitmap or take a ready PNG, wrap the
 * images in an icon directory, and hand the bytes to the decoder, which answers an optional image.
 * The tests cover row and channel order, transparency, the choice among several images and the
 * refusal of damaged input. The last one goes through the disk and leaves its folder removed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "OS_IconFile.h"
#include "PaintedStack.h"
#include "TestImages.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 2 x 1 RGBA PNG: an opaque red pixel, then a half-transparent blue one.
const Bytes TwoPixelPng = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xF4, 0x22, 0x7F, 0x8A, 0x00, 0x00, 0x00,
    0x0E, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x42, 0x0D, 0x00, 0x0F, 0x7A, 0x03,
    0x7E, 0x77, 0xE9, 0x7F, 0x97, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// Writes the low byte first, as icon files do: 40 becomes 0x28, 0x00. Bits above the sixteenth are
// dropped.
void Put16(Bytes& out, std::uint32_t value) {
  for (int i = 0; i < 2; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void Put32(Bytes& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A DIB image as icons store it: header with the doubled height, BGRA rows
// from the bottom up, then the 1-bit mask rows (bottom up, 4-byte aligned).
// `rgba` is given top row first; `masked` lists pixels the mask hides.
Bytes Dib(int width, int height, const Bytes& rgba, const std::vector<bool>& masked = {}, int bitCount = 32) {
  Bytes out;
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height * 2));
  Put16(out, 1);
  Put16(out, static_cast<std::uint32_t>(bitCount));
  // Sixteen bytes are written so far; the zeros fill the header to the 40 it declares, leaving the
  // compression field at zero, which means uncompressed.
  out.resize(40, 0);
  for (int row = height - 1; row >= 0; --row) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = &rgba[(row * width + x) * 4];
      // Four bytes are written for a pixel whatever `bitCount` says, so passing 24 changes the
      // header alone.
      out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  // Rounds one bit a pixel up to whole 32-bit words: a width of 2 gives 4 bytes, a width of 33
  // gives 8.
  const int maskRow = (width + 31) / 32 * 4;
  for (int row = height - 1; row >= 0; --row) {
    Bytes bits(maskRow, 0);
    for (int x = 0; x < width; ++x) {
      // The leftmost pixel is the highest bit: x = 9 sets 0x40 in the second byte. `masked` is
      // indexed top row first, like `rgba`.
      if (!masked.empty() && masked[row * width + x]) bits[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    out.insert(out.end(), bits.begin(), bits.end());
  }
  return out;
}

Bytes IconFile(const std::vector<Bytes>& images) {
  Bytes out;
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, static_cast<std::uint32_t>(images.size()));
  // Image data starts after the 6-byte header and one 16-byte entry an image, so with two images
  // the first lies at byte 38.
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (const Bytes& image : images) {
    // Width and height stay zero in the entry, so the sizes the tests expect have to come from the
    // image data.
    out.insert(out.end(), {0, 0, 0, 0});
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, static_cast<std::uint32_t>(image.size()));
    Put32(out, offset);
    offset += static_cast<std::uint32_t>(image.size());
  }
  for (const Bytes& image : images) out.insert(out.end(), image.begin(), image.end());
  return out;
}

std::optional<OS::IconImage> Decode(const Bytes& file) { return OS::DecodeIcon(file.data(), file.size()); }

Bytes Solid(int width, int height, std::uint8_t alpha) {
  Bytes pixels;
  for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {10, 20, 30, alpha});
  return pixels;
}

}  // namespace

TEST(IconFile, DibRowsComeOutTopFirstAsRgba) {
  // All four pixels differ, so swapped rows or channels would show. The last alpha is 0 and must
  // survive, since other pixels carry alpha.
  const Bytes pixels = {1, 2, 3, 255, 4, 5, 6, 128, 7, 8, 9, 64, 10, 11, 12, 0};
  const auto icon = Decode(IconFile({Dib(2, 2, pixels)}));
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width, 2);
  EXPECT_EQ(icon->height, 2);
  EXPECT_EQ(icon->pixels, pixels);
}

TEST(IconFile, DibWithoutAlphaTakesTransparencyFromTheMask) {
  // Every alpha is 0 here, so the mask decides: the hidden first pixel stays at 0 and the second
  // becomes 255.
  const auto icon = Decode(IconFile({Dib(2, 1, Solid(2, 1, 0), {true, false})}));
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->pixels, (Bytes{10, 20, 30, 0, 10, 20, 30, 255}));
}

TEST(IconFile, PngEntryDecodes) {
  const auto icon = Decode(IconFile({TwoPixelPng}));
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width, 2);
  EXPECT_EQ(icon->height, 1);
  EXPECT_EQ(icon->pixels, (Bytes{255, 0, 0, 255, 0, 0, 255, 128}));
}

// An index past a PNG's palette takes no colour from the decoder's own
// stack: the icon comes out alike over every painted stack, that pixel
// opaque black, whatever earlier calls left there.
TEST(IconFile, PngIndicesPastThePaletteComeOutOpaqueBlack) {
  const Bytes file = IconFile({TestImages::PalettePng(2, 1, 8, {10, 20, 30}, {0, 255})});
  for (const std::uint8_t pattern : PaintedStack::Patterns) {
    const auto icon = PaintedStack::Run(pattern, [&file] { return Decode(file); });
    ASSERT_TRUE(icon);
    // The pattern is turned into an int because a byte would print as a character.
    EXPECT_EQ(icon->pixels, (Bytes{10, 20, 30, 255, 0, 0, 0, 255})) << int{pattern};
  }
}

TEST(IconFile, LargestReadableImageWins) {
  // The winner is neither first nor last, and the larger 4 x 4 image is passed over because of its
  // 24 bits.
  const auto icon = Decode(IconFile({Dib(2, 2, Solid(2, 2, 255)), Dib(3, 3, Solid(3, 3, 255)),
                                     Dib(4, 4, Solid(4, 4, 255), {}, 24), TwoPixelPng}));
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width, 3);
  EXPECT_EQ(icon->height, 3);
}

TEST(IconFile, DamagedFilesGiveNoIcon) {
  // The base file is 86 bytes: 22 of directory, then 40 of header, 16 of pixels and 8 of mask.
  // Each copy below spoils one field of it.
  const Bytes good = IconFile({Dib(2, 2, Solid(2, 2, 255))});
  Bytes wrongType = good;
  wrongType[2] = 2;
  Bytes offsetPastEnd = good;
  // Byte 18 is the low byte of the image's offset, which goes from 22 to 255.
  offsetPastEnd[18] = 0xFF;
  Bytes lengthPastEnd = good;
  // Byte 16 is the third byte of the image's length, which rises from 64 to over 16 million.
  lengthPastEnd[16] = 0xFF;
  Bytes countBeyondTable = good;
  countBeyondTable[4] = 9;
  // Nine entries would need 150 bytes; 32 remain, one whole entry and part of a second.
  countBeyondTable.resize(6 + 16 + 10);
  const std::vector<Bytes> damaged = {
      {},
      Bytes(good.begin(), good.begin() + 5),
      wrongType,
      offsetPastEnd,
      lengthPastEnd,
      countBeyondTable,
      IconFile({Dib(2, 2, Solid(2, 2, 255), {}, 24)}),
      IconFile({Dib(OS::MaxIconDimension + 1, 1, Solid(OS::MaxIconDimension + 1, 1, 255))}),
      IconFile({Bytes(TwoPixelPng.begin(), TwoPixelPng.begin() + 40)}),
  };
  for (size_t i = 0; i < damaged.size(); ++i) EXPECT_FALSE(Decode(damaged[i])) << "case " << i;
}

TEST(IconFile, LoadsFromAnEnginePathAndWhatIsNoFileGivesNoIcon) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "zept_icon_test";
  std::filesystem::create_directories(folder);
  const Bytes file = IconFile({TwoPixelPng});
  // The temporary stream closes at the end of this statement, so the bytes are on file before the
  // load below.
  std::ofstream(folder / "Game.ico", std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());

  const auto icon = OS::LoadIconFile(folder.string() + "\\Game.ico");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width, 2);
  EXPECT_FALSE(OS::LoadIconFile(folder.string() + "\\Missing.ico"));
  // A folder would throw from inside the read; a pipe without a writer would wait.
  std::filesystem::create_directories(folder / "Folder.ico");
  EXPECT_FALSE(OS::LoadIconFile(folder.string() + "\\Folder.ico"));
  ASSERT_EQ(mkfifo((folder / "Pipe.ico").c_str(), 0600), 0);
  EXPECT_FALSE(OS::LoadIconFile(folder.string() + "\\Pipe.ico"));
  // A pipe left behind would make mkfifo fail on the next run.
  std::filesystem::remove_all(folder);
}
