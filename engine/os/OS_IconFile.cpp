#include "OS_IconFile.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include <stb/stb_image.h>

#include "OS_Path.h"

namespace OS {
namespace {

constexpr std::size_t DirectoryHeaderSize = 6;
constexpr std::size_t DirectoryEntrySize = 16;
constexpr std::size_t BitmapHeaderSize = 40;
constexpr std::uint16_t IconResourceType = 1;
constexpr std::uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// A bounds-checked little-endian view of one stretch of the file.
class ByteView {
 public:
  ByteView(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

  bool Has(std::size_t offset, std::size_t count) const { return offset <= size && count <= size - offset; }
  std::uint16_t U16(std::size_t at) const { return static_cast<std::uint16_t>(data[at] | data[at + 1] << 8); }
  std::uint32_t U32(std::size_t at) const {
    return static_cast<std::uint32_t>(data[at]) | static_cast<std::uint32_t>(data[at + 1]) << 8 |
           static_cast<std::uint32_t>(data[at + 2]) << 16 | static_cast<std::uint32_t>(data[at + 3]) << 24;
  }
  std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
  // PNG streams are big-endian.
  std::uint32_t U32BigEndian(std::size_t at) const {
    return static_cast<std::uint32_t>(data[at]) << 24 | static_cast<std::uint32_t>(data[at + 1]) << 16 |
           static_cast<std::uint32_t>(data[at + 2]) << 8 | static_cast<std::uint32_t>(data[at + 3]);
  }
  ByteView Slice(std::size_t offset, std::size_t count) const { return ByteView(data + offset, count); }
  const std::uint8_t* Data() const { return data; }
  std::size_t Size() const { return size; }

 private:
  const std::uint8_t* data;
  std::size_t size;
};

bool IsPng(const ByteView& image) {
  return image.Has(0, sizeof(PngSignature)) && std::memcmp(image.Data(), PngSignature, sizeof(PngSignature)) == 0;
}

bool ValidSize(int width, int height) {
  return width > 0 && height > 0 && width <= MaxIconDimension && height <= MaxIconDimension;
}

// The decoder reserves each data chunk's stated length before it reads the
// chunk, so a damaged length would ask for up to 2 GB however small the file.
// Every chunk up to the end marker must lie inside the entry's bytes.
bool ChunksFit(const ByteView& image) {
  std::size_t at = sizeof(PngSignature);
  while (image.Has(at, 8)) {
    const std::size_t length = static_cast<std::size_t>(image.U32BigEndian(at));
    // Length and type, the data, then the CRC.
    if (!image.Has(at + 8, length) || !image.Has(at + 8 + length, 4)) return false;
    if (std::memcmp(image.Data() + at + 4, "IEND", 4) == 0) return true;
    at += 12 + length;
  }
  return false;
}

std::optional<IconImage> DecodePng(const ByteView& image) {
  if (!ChunksFit(image)) return std::nullopt;
  const int length = static_cast<int>(image.Size());
  int width = 0;
  int height = 0;
  int channels = 0;
  if (!stbi_info_from_memory(image.Data(), length, &width, &height, &channels)) return std::nullopt;
  if (!ValidSize(width, height)) return std::nullopt;
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(image.Data(), length, &width, &height, &channels, 4), &stbi_image_free);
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
  const int height = image.I32(8) / 2;
  const int bitCount = image.U16(14);
  if (bitCount != 32 || headerSize < BitmapHeaderSize || !ValidSize(width, height)) return std::nullopt;
  const std::size_t colourRow = static_cast<std::size_t>(width) * 4;
  const std::size_t maskRow = (static_cast<std::size_t>(width) + 31) / 32 * 4;
  const std::size_t colourBytes = colourRow * height;
  if (!image.Has(headerSize, colourBytes)) return std::nullopt;
  const bool hasMask = image.Has(headerSize + colourBytes, maskRow * height);

  IconImage icon{width, height, std::vector<std::uint8_t>(colourBytes)};
  bool anyAlpha = false;
  for (int row = 0; row < height; ++row) {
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
      const bool transparent = mask && (mask[x / 8] & (0x80 >> (x % 8))) != 0;
      icon.pixels[colourRow * row + x * 4 + 3] = transparent ? 0 : 255;
    }
  }
  return icon;
}

std::optional<IconImage> DecodeEntry(const ByteView& file, std::size_t entry) {
  const std::uint32_t length = file.U32(entry + 8);
  const std::uint32_t offset = file.U32(entry + 12);
  if (!file.Has(offset, length)) return std::nullopt;
  const ByteView image = file.Slice(offset, length);
  return IsPng(image) ? DecodePng(image) : DecodeDib(image);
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
    if (!file.Has(entry, DirectoryEntrySize)) break;
    std::optional<IconImage> image = DecodeEntry(file, entry);
    if (image && (!best || image->width * image->height > best->width * best->height)) best = std::move(image);
  }
  return best;
}

std::optional<IconImage> LoadIconFile(const std::string& enginePath) {
  std::ifstream in(NativePath(enginePath), std::ios::binary);
  if (!in) return std::nullopt;
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return DecodeIcon(bytes.data(), bytes.size());
}

}  // namespace OS
