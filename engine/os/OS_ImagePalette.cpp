#include "OS_ImagePalette.h"

#include <algorithm>
#include <cstring>

#include <zlib.h>

#include "OS_ImageBytes.h"
#include "OS_ImageScratch.h"

namespace OS {
namespace ImagePalette {
namespace {

using ImageBytes::ByteView;

enum class Verdict { AsItIs, Padded, Refused };

// No palette picture indexes more colours; the decoder refuses longer palettes.
constexpr std::size_t MostColours = 256;

std::size_t IndexableColours(unsigned bitsPerIndex) { return std::size_t{1} << bitsPerIndex; }

void PutLittle(std::uint8_t* at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutBig(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * (3 - i)));
}

// A file's rewritten bytes, written front to back into a block of exactly
// their size from the decoder's memory, which keeps a large block for the
// next picture as it keeps its own.
class Copy {
 public:
  ~Copy() { ImageScratch::Free(bytes); }

  bool Start(std::size_t size) {
    bytes = static_cast<std::uint8_t*>(ImageScratch::Allocate(size));
    capacity = size;
    return bytes != nullptr;
  }
  std::uint8_t* At(std::size_t offset) { return bytes + offset; }
  std::size_t Written() const { return written; }
  // Room for `count` bytes at the end, to be filled by the caller.
  std::uint8_t* Next(std::size_t count) {
    std::uint8_t* at = bytes + written;
    written += count;
    return at;
  }
  void Append(const ByteView& from, std::size_t offset, std::size_t count) {
    std::memcpy(Next(count), from.Data() + offset, count);
  }
  void AppendZeros(std::size_t count) { std::memset(Next(count), 0, count); }
  // The block, whole, once every byte is written.
  std::uint8_t* Release() {
    if (written != capacity) return nullptr;
    std::uint8_t* whole = bytes;
    bytes = nullptr;
    return whole;
  }

 private:
  std::uint8_t* bytes = nullptr;
  std::size_t capacity = 0;
  std::size_t written = 0;
};

// --- PNG ---

constexpr std::size_t PngChunkHead = 8;    // length, type
constexpr std::size_t PngChunkFrame = 12;  // length, type, CRC
constexpr std::size_t PngHeaderLength = 13;
constexpr std::uint8_t PngPaletteType = 3;
constexpr std::size_t PngColourBytes = 3;

// What the decoder reads of a PNG's palette: the chunks up to the end chunk.
struct PngPalettes {
  int colourType = -1;
  unsigned depth = 0;
  std::size_t count = 0;
  // The last palette chunk's start and data length.
  std::size_t at = 0;
  std::size_t length = 0;
  std::size_t mostColours = 0;
  // The longest transparency chunk: one alpha byte per palette colour.
  std::size_t mostAlphas = 0;
};

// False unless every chunk up to the end chunk lies inside the bytes.
bool FindPngPalettes(const ByteView& image, PngPalettes& found) {
  return ImageBytes::WalkPngChunks(image, [&image, &found](std::size_t at, std::size_t length) {
    const std::uint8_t* data = image.Data() + at + PngChunkHead;
    // The decoder refuses a second header, and a first of another length.
    if (ImageBytes::IsPngChunk(image, at, "IHDR") && found.colourType < 0 && length == PngHeaderLength) {
      found.depth = data[8];
      found.colourType = data[9];
    } else if (ImageBytes::IsPngChunk(image, at, "PLTE")) {
      ++found.count;
      found.at = at;
      found.length = length;
      found.mostColours = std::max(found.mostColours, length / PngColourBytes);
    } else if (ImageBytes::IsPngChunk(image, at, "tRNS")) {
      found.mostAlphas = std::max(found.mostAlphas, length);
    }
  });
}

Verdict PadPng(const ByteView& image, Copy& copy) {
  PngPalettes found;
  if (!FindPngPalettes(image, found) || found.colourType != PngPaletteType) return Verdict::AsItIs;
  // Other depths, and a picture without a palette, the decoder refuses.
  if (found.depth != 1 && found.depth != 2 && found.depth != 4 && found.depth != 8) return Verdict::AsItIs;
  const std::size_t needed = IndexableColours(found.depth);
  if (found.count == 0 || found.mostColours >= needed) return Verdict::AsItIs;
  // Each palette chunk overwrites the colours (and resets the alphas) of the
  // one before as far as it reaches: short ones together make a patchwork
  // that no padding of one chunk keeps. The format allows one palette chunk.
  if (found.count > 1) return Verdict::Refused;
  // A palette of no colours or of a length that is no whole number of them,
  // and a transparency chunk longer than the palette, the decoder refuses:
  // padding must not make it take them.
  const std::size_t colours = found.length / PngColourBytes;
  if (colours == 0 || found.length % PngColourBytes != 0 || found.mostAlphas > colours) return Verdict::AsItIs;

  const std::size_t paddedLength = needed * PngColourBytes;
  const std::size_t after = found.at + PngChunkFrame + found.length;
  if (!copy.Start(image.Size() + paddedLength - found.length)) return Verdict::Refused;
  copy.Append(image, 0, found.at);
  PutBig(copy.Next(4), static_cast<std::uint32_t>(paddedLength));
  copy.Append(image, found.at + 4, 4 + found.length);  // the type, the file's colours
  copy.AppendZeros(paddedLength - found.length);
  // The check over the type and the data, so that the copy is a sound file.
  const uLong crc = crc32(0, copy.At(found.at + 4), static_cast<uInt>(4 + paddedLength));
  PutBig(copy.Next(4), static_cast<std::uint32_t>(crc));
  copy.Append(image, after, image.Size() - after);
  return Verdict::Padded;
}

// --- BMP ---

constexpr std::size_t BmpFileHeader = 14;
constexpr std::size_t BmpFileSizeAt = 2;
constexpr std::size_t BmpReservedAt = 6;
constexpr std::size_t BmpPixelsAt = 10;
constexpr std::size_t BmpHeaderSizeAt = 14;
// The oldest header: size, 16-bit width and height, planes, bits per pixel;
// three-byte colours (blue, green, red).
constexpr std::size_t CoreHeader = 12;
constexpr std::size_t CoreWidthAt = 18;
constexpr std::size_t CoreHeightAt = 20;
constexpr std::size_t CorePlanesAt = 22;
constexpr std::size_t CoreBitsAt = 24;
// The 40-byte header, and the longer ones that begin with it: four-byte
// colours (blue, green, red, unused).
constexpr std::size_t InfoHeader = 40;
constexpr std::size_t InfoBitsAt = 28;
constexpr std::size_t InfoCompressionAt = 30;
constexpr std::size_t InfoColoursUsedAt = 46;
// The largest header's colour profile, placed from the header's start.
constexpr std::size_t LargestHeader = 124;
constexpr std::size_t LargestProfileAt = 14 + 112;

// `field` moved by `delta` where it stays a 32-bit count; a field that was
// already no count of these bytes is left as it is.
std::uint32_t Moved(std::uint32_t field, std::int64_t delta) {
  const std::int64_t moved = std::int64_t{field} + delta;
  return moved >= 0 && moved <= std::int64_t{UINT32_MAX} ? static_cast<std::uint32_t>(moved) : field;
}

// The oldest header's picture with the 40-byte header, its colours widened
// to four bytes and its palette padded to every index.
Verdict CoreAsInfo(const ByteView& image, std::size_t colours, unsigned bits, Copy& copy) {
  const std::size_t needed = IndexableColours(bits);
  const std::size_t pixelsAt = image.U32(BmpPixelsAt);
  const std::size_t pixelsAtNow = BmpFileHeader + InfoHeader + 4 * needed;
  const std::size_t size = pixelsAtNow + (image.Size() - pixelsAt);
  if (!copy.Start(size)) return Verdict::Refused;
  std::uint8_t* head = copy.Next(BmpFileHeader + InfoHeader);
  std::memset(head, 0, BmpFileHeader + InfoHeader);
  head[0] = 'B';
  head[1] = 'M';
  PutLittle(head + BmpFileSizeAt,
            Moved(image.U32(BmpFileSizeAt), static_cast<std::int64_t>(size) - static_cast<std::int64_t>(image.Size())),
            4);
  std::memcpy(head + BmpReservedAt, image.Data() + BmpReservedAt, 4);
  PutLittle(head + BmpPixelsAt, static_cast<std::uint32_t>(pixelsAtNow), 4);
  std::uint8_t* info = head + BmpHeaderSizeAt;
  // No compression, image size or resolution; the colour count says them all.
  PutLittle(info, InfoHeader, 4);
  PutLittle(info + 4, image.U16(CoreWidthAt), 4);
  PutLittle(info + 8, image.U16(CoreHeightAt), 4);
  PutLittle(info + 12, image.U16(CorePlanesAt), 2);
  PutLittle(info + 14, bits, 2);
  PutLittle(info + 32, static_cast<std::uint32_t>(needed), 4);
  const std::size_t paletteAt = BmpFileHeader + CoreHeader;
  for (std::size_t i = 0; i < needed; ++i) {
    std::uint8_t* colour = copy.Next(4);
    colour[3] = 0;
    if (i < colours) {
      std::memcpy(colour, image.Data() + paletteAt + 3 * i, 3);
    } else {
      colour[0] = colour[1] = colour[2] = 0;
    }
  }
  copy.Append(image, pixelsAt, image.Size() - pixelsAt);
  return Verdict::Padded;
}

// Black colours inserted after the file's own, before the pixels, and the
// header's counts and places moved to match.
Verdict PadInfo(const ByteView& image, std::size_t headerSize, std::size_t colours, unsigned bits, Copy& copy) {
  const std::size_t needed = IndexableColours(bits);
  const std::size_t insertAt = BmpFileHeader + headerSize + 4 * colours;
  const std::size_t inserted = 4 * (needed - colours);
  if (!copy.Start(image.Size() + inserted)) return Verdict::Refused;
  copy.Append(image, 0, insertAt);
  copy.AppendZeros(inserted);
  copy.Append(image, insertAt, image.Size() - insertAt);
  const auto delta = static_cast<std::int64_t>(inserted);
  PutLittle(copy.At(BmpFileSizeAt), Moved(image.U32(BmpFileSizeAt), delta), 4);
  PutLittle(copy.At(BmpPixelsAt), image.U32(BmpPixelsAt) + static_cast<std::uint32_t>(inserted), 4);
  PutLittle(copy.At(InfoColoursUsedAt), static_cast<std::uint32_t>(needed), 4);
  if (headerSize == LargestHeader) {
    const std::uint32_t profile = image.U32(LargestProfileAt);
    if (profile >= insertAt - BmpFileHeader) PutLittle(copy.At(LargestProfileAt), Moved(profile, delta), 4);
  }
  return Verdict::Padded;
}

// The decoder takes the colours between the header and the pixels' offset
// as the palette, whatever the header's colour count says: the count cannot
// give colours the file lacks, nor take away ones the decoder reads.
Verdict PadBmp(const ByteView& image, Copy& copy) {
  if (!image.Has(0, BmpFileHeader + 4)) return Verdict::AsItIs;
  const std::size_t headerSize = image.U32(BmpHeaderSizeAt);
  const bool core = headerSize == CoreHeader;
  // Headers of other sizes the decoder refuses.
  if (!core && headerSize != InfoHeader && headerSize != 56 && headerSize != 108 && headerSize != LargestHeader) {
    return Verdict::AsItIs;
  }
  if (!image.Has(0, BmpFileHeader + headerSize)) return Verdict::AsItIs;
  const unsigned bits = image.U16(core ? CoreBitsAt : InfoBitsAt);
  // Other depths have no palette, or the decoder refuses them, as it
  // refuses every compressed palette picture. It reads the compression as a
  // signed number and takes a negative one for none.
  if (bits != 1 && bits != 4 && bits != 8) return Verdict::AsItIs;
  if (!core && image.I32(InfoCompressionAt) > 0) return Verdict::AsItIs;
  const std::size_t entryBytes = core ? 3 : 4;
  const std::size_t paletteAt = BmpFileHeader + headerSize;
  const std::size_t pixelsAt = image.U32(BmpPixelsAt);
  // Pixels that start inside the header leave no room for a colour.
  if (pixelsAt < paletteAt + entryBytes || pixelsAt > image.Size()) return Verdict::Refused;
  const std::size_t colours = (pixelsAt - paletteAt) / entryBytes;
  if (colours > MostColours) return Verdict::Refused;
  if (core) return CoreAsInfo(image, colours, bits, copy);
  if (colours >= IndexableColours(bits)) return Verdict::AsItIs;
  return PadInfo(image, headerSize, colours, bits, copy);
}

}  // namespace

DecoderInput::DecoderInput(const std::uint8_t* bytes, std::size_t length) {
  if (!bytes) return;
  const ByteView image(bytes, length);
  Copy padded;
  const Verdict verdict = ImageBytes::IsPng(image)   ? PadPng(image, padded)
                          : ImageBytes::IsBmp(image) ? PadBmp(image, padded)
                                                     : Verdict::AsItIs;
  if (verdict == Verdict::Refused) return;
  if (verdict == Verdict::AsItIs) {
    data = bytes;
    size = length;
    return;
  }
  copy = padded.Release();
  if (!copy) return;
  data = copy;
  size = padded.Written();
}

DecoderInput::~DecoderInput() { ImageScratch::Free(copy); }

}  // namespace ImagePalette
}  // namespace OS
