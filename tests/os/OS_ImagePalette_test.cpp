#include "OS_ImagePalette.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "TestImages.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

using TestImages::Bmp;
using TestImages::CoreBmp;
using TestImages::PalettePng;

constexpr std::size_t BmpPaletteAt = 54;

// A BMP of the builder with its colours from `first` on black.
Bytes BlackFrom(Bytes bmp, std::size_t first) {
  const std::size_t pixelsAt = static_cast<std::size_t>(bmp[10] | bmp[11] << 8);
  for (std::size_t at = BmpPaletteAt + 4 * first; at < pixelsAt; ++at) bmp[at] = 0;
  return bmp;
}

// The same picture with the largest, 124-byte header, whose colour profile
// (placed from the header's start) follows the pixels.
Bytes WithLargestHeader(const Bytes& bmp) {
  Bytes out(bmp.begin(), bmp.begin() + BmpPaletteAt);
  out.resize(14 + 124, 0);
  const auto put = [&out](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  const std::size_t size = bmp.size() + 124 - 40;
  put(2, static_cast<std::uint32_t>(size + 4));
  put(10, static_cast<std::uint32_t>(bmp[10] | bmp[11] << 8) + 124 - 40);
  put(14, 124);
  put(14 + 112, static_cast<std::uint32_t>(size - 14));
  put(14 + 116, 4);
  out.insert(out.end(), bmp.begin() + BmpPaletteAt, bmp.end());
  out.insert(out.end(), {1, 2, 3, 4});
  return out;
}

// What the decoder is given: a palette short of its indices padded black,
// the bytes otherwise as a writer of the padded picture writes them, a
// chunk's check and a header's sizes and places included.
TEST(ImagePalette, ShortPalettesArePaddedAsAWriterWouldWriteThem) {
  const Bytes fourColours = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
  // Colours followed by black ones, `count` in all.
  const auto padded = [](Bytes colours, std::size_t count) {
    colours.resize(count * 3, 0);
    return colours;
  };
  const Bytes eightBits = {2, 5, 0, 0};
  Bytes countPastTheOffset = Bmp(2, 1, 8, eightBits, 4);
  countPastTheOffset[46] = 16;
  struct Case {
    const char* what;
    Bytes file;
    Bytes given;
  };
  const Case cases[] = {
      {"PNG of 8 bits, one colour", PalettePng(2, 1, 8, {10, 20, 30}, {0, 255}),
       PalettePng(2, 1, 8, padded({10, 20, 30}, 256), {0, 255})},
      {"PNG of 1 bit, one colour", PalettePng(2, 1, 1, {10, 20, 30}, {1, 0}),
       PalettePng(2, 1, 1, padded({10, 20, 30}, 2), {1, 0})},
      {"PNG of 4 bits with transparency",
       PalettePng(3, 1, 4, {10, 20, 30, 40, 50, 60}, {0, 1, 9}, {7}),
       PalettePng(3, 1, 4, padded({10, 20, 30, 40, 50, 60}, 16), {0, 1, 9}, {7})},
      {"PNG of 2 bits, every colour", PalettePng(2, 1, 2, fourColours, {3, 0}),
       PalettePng(2, 1, 2, fourColours, {3, 0})},
      {"8-bit BMP of four colours", Bmp(2, 1, 8, eightBits, 4), BlackFrom(Bmp(2, 1, 8, eightBits, 256), 4)},
      {"8-bit BMP counting 16 colours in room for 4", countPastTheOffset,
       BlackFrom(Bmp(2, 1, 8, eightBits, 256), 4)},
      {"4-bit BMP of two colours", Bmp(3, 1, 4, {0x12, 0xF0, 0, 0}, 2),
       BlackFrom(Bmp(3, 1, 4, {0x12, 0xF0, 0, 0}, 16), 2)},
      {"1-bit BMP of two colours", Bmp(2, 1, 1, {0x40, 0, 0, 0}, 2), Bmp(2, 1, 1, {0x40, 0, 0, 0}, 2)},
      {"8-bit BMP of four colours, 124-byte header", WithLargestHeader(Bmp(2, 1, 8, eightBits, 4)),
       WithLargestHeader(BlackFrom(Bmp(2, 1, 8, eightBits, 256), 4))},
      {"8-bit BMP of six colours, 12-byte header", CoreBmp(3, 1, 8, {5, 6, 1, 0}, 6),
       BlackFrom(Bmp(3, 1, 8, {5, 6, 1, 0}, 256), 6)},
      {"1-bit BMP of two colours, 12-byte header", CoreBmp(2, 1, 1, {0x40, 0, 0, 0}, 2),
       Bmp(2, 1, 1, {0x40, 0, 0, 0}, 2)},
      {"4-bit BMP of 17 colours, 12-byte header", CoreBmp(3, 1, 4, {0x0F, 0xE0, 0, 0}, 17),
       Bmp(3, 1, 4, {0x0F, 0xE0, 0, 0}, 16)},
      {"24-bit BMP", Bmp(1, 1, 24, {1, 2, 3, 0}), Bmp(1, 1, 24, {1, 2, 3, 0})},
  };
  for (const Case& c : cases) {
    const OS::ImagePalette::DecoderInput input(c.file.data(), c.file.size());
    ASSERT_FALSE(input.Refused()) << c.what;
    EXPECT_EQ(input.Padded(), c.given != c.file) << c.what;
    EXPECT_EQ(Bytes(input.Data(), input.Data() + input.Size()), c.given) << c.what;
    // The file's own bytes, where they serve.
    if (!input.Padded()) {
      EXPECT_EQ(input.Data(), c.file.data()) << c.what;
    }
  }
}

}  // namespace
