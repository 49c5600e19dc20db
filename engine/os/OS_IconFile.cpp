/*
 * Turns the bytes of an icon file into one RGBA image, the largest it can decode. DecodeIcon
 * checks the directory header and walks its entries; DecodeEntry cuts out each image and sends it
 * to DecodePng or DecodeDib, and one that cannot be decoded is passed over. WhyIconFails is for
 * use after a failure: it reads the file again and walks the same directory to name the fault,
 * without decoding.
 */
#include "OS_IconFile.h"

#include <cstring>
#include <memory>

#include <stb/stb_image.h>

#include "OS_FileSystem.h"
#include "OS_Image.h"
#include "OS_ImageBytes.h"
#include "OS_ImageDecoder.h"

namespace OS {
namespace {

using ImageBytes::ByteView;

constexpr std::size_t DirectoryHeaderSize = 6;
constexpr std::size_t DirectoryEntrySize = 16;
constexpr std::size_t BitmapHeaderSize = 40;
constexpr std::uint16_t IconResourceType = 1;

bool ValidSize(int width, int height) {
  return width > 0 && height > 0 && width <= MaxIconDimension && height <= MaxIconDimension;
}

std::optional<IconImage> DecodePng(const ByteView& image) {
  if (!ImageBytes::PngChunksFit(image)) return std::nullopt;
  const int length = static_cast<int>(image.Size());
  int width = 0;
  int height = 0;
  int channels = 0;
  if (!stbi_info_from_memory(image.Data(), length, &width, &height, &channels)) return std::nullopt;
  // The size is checked from the header alone, before DecodeRgba makes the pixels.
  if (!ValidSize(width, height)) return std::nullopt;
  const std::unique_ptr<std::uint8_t, void (*)(std::uint8_t*)> pixels(
      DecodeRgba(image.Data(), image.Size(), width, height), &FreeDecodedPixels);
  if (!pixels) return std::nullopt;
  IconImage icon{width, height, {}};
  icon.pixels.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(width) * height * 4);
  return icon;
}

// 32-bit DIBs store BGRA rows bottom-up; the height counts the colour rows and
// the 1-bit mask rows together. Old icons leave alpha at 0 everywhere and say
// transparency through the mask alone.
std::optional<IconImage> DecodeDib(const ByteView& image) {
  if (!image.Has(0, BitmapHeaderSize)) return std::nullopt;
  const std::uint32_t headerSize = image.U32(0);
  const int width = image.I32(4);
  // A stored height of 64 means 32 colour rows. Negative heights, which mark top-down rows, and 0
  // or 1 fail ValidSize.
  const int height = image.I32(8) / 2;
  const int bitCount = image.U16(14);
  if (bitCount != 32 || headerSize < BitmapHeaderSize || !ValidSize(width, height)) return std::nullopt;
  const std::size_t colourRow = static_cast<std::size_t>(width) * 4;
  // Mask rows are padded to whole 32-bit words: a width of 32 takes 4 bytes, 33 takes (33 + 31) /
  // 32 * 4 = 8.
  const std::size_t maskRow = (static_cast<std::size_t>(width) + 31) / 32 * 4;
  const std::size_t colourBytes = colourRow * height;
  if (!image.Has(headerSize, colourBytes)) return std::nullopt;
  const bool hasMask = image.Has(headerSize + colourBytes, maskRow * height);

  IconImage icon{width, height, std::vector<std::uint8_t>(colourBytes)};
  bool anyAlpha = false;
  for (int row = 0; row < height; ++row) {
    // Turns the rows top-down: at height 32, row 0 is read from stored row 31.
    const std::uint8_t* source = image.Data() + headerSize + colourRow * (height - 1 - row);
    std::uint8_t* target = icon.pixels.data() + colourRow * row;
    for (int x = 0; x < width; ++x, source += 4, target += 4) {
      target[0] = source[2];
      target[1] = source[1];
      target[2] = source[0];
      target[3] = source[3];
      anyAlpha = anyAlpha || source[3] != 0;
    }
  }
  if (anyAlpha) return icon;
  for (int row = 0; row < height; ++row) {
    // Without a mask the icon is opaque; the mask's address is only formed
    // where its rows lie inside the image.
    const std::uint8_t* mask =
        hasMask ? image.Data() + headerSize + colourBytes + maskRow * (height - 1 - row) : nullptr;
    for (int x = 0; x < width; ++x) {
      // The leftmost pixel is the highest bit: x = 10 tests mask[1] with 0x80 >> 2 = 0x20, and a
      // set bit means transparent.
      const bool transparent = mask && (mask[x / 8] & (0x80 >> (x % 8))) != 0;
      icon.pixels[colourRow * row + x * 4 + 3] = transparent ? 0 : 255;
    }
  }
  return icon;
}

std::optional<IconImage> DecodeEntry(const ByteView& file, std::size_t entry) {
  // The size fields of the directory entry are not read; the image's own header decides.
  const std::uint32_t length = file.U32(entry + 8);
  const std::uint32_t offset = file.U32(entry + 12);
  if (!file.Has(offset, length)) return std::nullopt;
  const ByteView image = file.Slice(offset, length);
  return ImageBytes::IsPng(image) ? DecodePng(image) : DecodeDib(image);
}

}  // namespace

std::optional<IconImage> DecodeIcon(const std::uint8_t* data, std::size_t size) {
  const ByteView file(data, size);
  if (!data || !file.Has(0, DirectoryHeaderSize)) return std::nullopt;
  if (file.U16(0) != 0 || file.U16(2) != IconResourceType) return std::nullopt;
  const std::size_t count = file.U16(4);
  std::optional<IconImage> best;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = DirectoryHeaderSize + i * DirectoryEntrySize;
    // A directory cut short ends the walk, and the best image so far still counts.
    if (!file.Has(entry, DirectoryEntrySize)) break;
    std::optional<IconImage> image = DecodeEntry(file, entry);
    // Strictly greater, so of two images with equal area the earlier stays: 32x32 (1024) replaces
    // 16x16 (256), a second 32x32 does not.
    if (image && (!best || image->width * image->height > best->width * best->height)) best = std::move(image);
  }
  return best;
}

std::optional<IconImage> LoadIconFile(const std::string& enginePath) {
  std::vector<std::uint8_t> bytes;
  if (!ReadRegularFile(enginePath, bytes)) return std::nullopt;
  return DecodeIcon(bytes.data(), bytes.size());
}

FileFault WhyIconFails(const std::string& enginePath) {
  std::vector<std::uint8_t> bytes;
  if (!ReadRegularFile(enginePath, bytes)) return WhyNotOpened(enginePath);
  const ByteView file(bytes.data(), bytes.size());
  if (bytes.empty()) return FileFault::Empty;
  if (!file.Has(0, DirectoryHeaderSize)) return FileFault::CutShort;
  if (file.U16(0) != 0 || file.U16(2) != IconResourceType) return FileFault::NotOfItsKind;
  for (std::size_t i = 0; i < file.U16(4); ++i) {
    const std::size_t entry = DirectoryHeaderSize + i * DirectoryEntrySize;
    // Stricter than DecodeIcon, which skips an entry whose image lies outside the file: here the
    // first such entry settles the answer.
    if (!file.Has(entry, DirectoryEntrySize) || !file.Has(file.U32(entry + 12), file.U32(entry + 8))) {
      return FileFault::CutShort;
    }
  }
  // The directory and its ranges fit the file, so the fault is left to the images themselves; a
  // count of 0 ends here too.
  return FileFault::Damaged;
}

}  // namespace OS
