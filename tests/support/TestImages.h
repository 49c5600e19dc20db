#pragma once

// Image files no encoder of ours writes, for the tests and fuzz targets that
// decode them, and builders of the headers that damaged files are made from.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace TestImages {

using Bytes = std::vector<std::uint8_t>;

inline void PutLittle(Bytes& out, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void PutBig(Bytes& out, std::uint32_t value, int size) {
  for (int i = size - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Palette colour `index` of the BMP builders below, blue in the low byte and
// the unused byte zero: each a different colour, none of them black.
inline std::uint32_t BmpPaletteEntry(int index) {
  return 0x00102030u * static_cast<std::uint32_t>(index + 1) & 0x00FFFFFFu;
}

// What every BMP starts with: the file header, then the size of the header
// that follows it.
inline Bytes BmpStart(int headerSize, int paletteBytes, std::size_t pixelBytes) {
  Bytes out = {'B', 'M'};
  const auto offset = static_cast<std::uint32_t>(14 + headerSize + paletteBytes);
  PutLittle(out, static_cast<std::uint32_t>(offset + pixelBytes), 4);
  PutLittle(out, 0, 4);
  PutLittle(out, offset, 4);
  PutLittle(out, static_cast<std::uint32_t>(headerSize), 4);
  return out;
}

// An uncompressed BMP with a 40-byte header: `palette` colours of four bytes,
// then `pixels` (rows bottom up, each padded to four bytes, unless the height
// is negative).
inline Bytes Bmp(std::int32_t width, std::int32_t height, int bitsPerPixel, const Bytes& pixels, int palette = 0) {
  Bytes out = BmpStart(40, 4 * palette, pixels.size());
  PutLittle(out, static_cast<std::uint32_t>(width), 4);
  PutLittle(out, static_cast<std::uint32_t>(height), 4);
  PutLittle(out, 1, 2);
  PutLittle(out, static_cast<std::uint32_t>(bitsPerPixel), 2);
  // Compression, image size and resolution: none stated.
  for (int i = 0; i < 4; ++i) PutLittle(out, 0, 4);
  PutLittle(out, static_cast<std::uint32_t>(palette), 4);
  PutLittle(out, 0, 4);
  for (int i = 0; i < palette; ++i) PutLittle(out, BmpPaletteEntry(i), 4);
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

// The same picture with the oldest, 12-byte header: 16-bit sizes, rows
// always bottom up, palette colours of three bytes (the same colours).
inline Bytes CoreBmp(std::uint16_t width, std::uint16_t height, int bitsPerPixel, const Bytes& pixels, int palette) {
  Bytes out = BmpStart(12, 3 * palette, pixels.size());
  PutLittle(out, width, 2);
  PutLittle(out, height, 2);
  PutLittle(out, 1, 2);
  PutLittle(out, static_cast<std::uint32_t>(bitsPerPixel), 2);
  for (int i = 0; i < palette; ++i) PutLittle(out, BmpPaletteEntry(i), 3);
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

// Palette colour `index` of the BMP builders as R, G, B, A.
inline Bytes BmpColour(int index) {
  const std::uint32_t value = BmpPaletteEntry(index);
  return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value), 255};
}

// The check every PNG chunk ends with: the CRC-32 of its type and data. The
// decoder does not read it; the files it is given are still sound ones.
inline std::uint32_t PngCrc(const std::uint8_t* bytes, std::size_t count) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < count; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline void PngChunk(Bytes& out, const char* type, const Bytes& data, std::uint32_t statedLength) {
  PutBig(out, statedLength, 4);
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBig(out, PngCrc(out.data() + out.size() - 4 - data.size(), 4 + data.size()), 4);
}

// Signature and header of a PNG, 8-bit RGBA unless told otherwise (colour
// type 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA; interlace 1 is
// Adam7); the chunks after it are the caller's.
inline Bytes PngHead(std::uint32_t width, std::uint32_t height, std::uint8_t colourType = 6, std::uint8_t depth = 8,
                     std::uint8_t interlace = 0) {
  Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Bytes header;
  PutBig(header, width, 4);
  PutBig(header, height, 4);
  header.insert(header.end(), {depth, colourType, 0, 0, interlace});
  PngChunk(out, "IHDR", header, 13);
  return out;
}

// `data` as a zlib stream of stored (uncompressed) deflate blocks of at most
// `blockSize` bytes: what any inflater takes, written without a compressor.
inline Bytes StoredZlib(const Bytes& data, std::size_t blockSize = 65535) {
  Bytes out = {0x78, 0x01};
  std::size_t at = 0;
  do {
    const std::size_t size = data.size() - at < blockSize ? data.size() - at : blockSize;
    out.push_back(at + size == data.size() ? 1 : 0);
    PutLittle(out, static_cast<std::uint32_t>(size), 2);
    PutLittle(out, static_cast<std::uint32_t>(~size & 0xFFFF), 2);
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
               data.begin() + static_cast<std::ptrdiff_t>(at + size));
    at += size;
  } while (at < data.size());
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const std::uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBig(out, b << 16 | a, 4);
  return out;
}

// Rows of `channels`-byte pixels as a PNG's image data before compression:
// row y filtered with filters[y % size] (0 none, 1 left, 2 up, 3 average,
// 4 Paeth), each against the unfiltered bytes to its left and above.
inline Bytes FilteredRows(const Bytes& pixels, int width, int height, int channels, const std::vector<int>& filters) {
  const std::size_t length = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
  const std::size_t step = static_cast<std::size_t>(channels);
  Bytes out;
  for (int y = 0; y < height; ++y) {
    const int filter = filters[static_cast<std::size_t>(y) % filters.size()];
    out.push_back(static_cast<std::uint8_t>(filter));
    const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * length;
    const std::uint8_t* above = y > 0 ? row - length : nullptr;
    for (std::size_t i = 0; i < length; ++i) {
      const int a = i >= step ? row[i - step] : 0;
      const int b = above ? above[i] : 0;
      const int c = above && i >= step ? above[i - step] : 0;
      const int p = a + b - c;
      const int pa = p > a ? p - a : a - p;
      const int pb = p > b ? p - b : b - p;
      const int pc = p > c ? p - c : c - p;
      const int paeth = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
      const int predicted[5] = {0, a, b, (a + b) / 2, paeth};
      out.push_back(static_cast<std::uint8_t>(row[i] - predicted[filter > 4 ? 0 : filter]));
    }
  }
  return out;
}

// An 8-bit PNG of `colourType` whose image data `zlib` is cut into chunks of
// at most `chunkSize` bytes; `between` goes after the header.
inline Bytes PlainPng(std::uint32_t width, std::uint32_t height, std::uint8_t colourType, const Bytes& zlib,
                      std::size_t chunkSize, const Bytes& between = Bytes()) {
  Bytes out = PngHead(width, height, colourType);
  out.insert(out.end(), between.begin(), between.end());
  for (std::size_t at = 0; at < zlib.size(); at += chunkSize) {
    const std::size_t size = zlib.size() - at < chunkSize ? zlib.size() - at : chunkSize;
    const Bytes part(zlib.begin() + static_cast<std::ptrdiff_t>(at),
                     zlib.begin() + static_cast<std::ptrdiff_t>(at + size));
    PngChunk(out, "IDAT", part, static_cast<std::uint32_t>(size));
  }
  PngChunk(out, "IEND", Bytes(), 0);
  return out;
}

// A palette PNG (colour type 3) of `depth` bits an index: `palette` holds
// R, G, B triples, `alpha` the transparency of its first colours (no tRNS
// chunk when empty), `indices` one index a pixel, the top row first.
inline Bytes PalettePng(std::uint32_t width, std::uint32_t height, std::uint8_t depth, const Bytes& palette,
                        const Bytes& indices, const Bytes& alpha = Bytes()) {
  Bytes rows;
  for (std::uint32_t y = 0; y < height; ++y) {
    rows.push_back(0);
    std::uint32_t bits = 0;
    int pending = 0;
    for (std::uint32_t x = 0; x < width; ++x) {
      bits = bits << depth | indices[y * width + x];
      pending += depth;
      if (pending == 8) {
        rows.push_back(static_cast<std::uint8_t>(bits));
        bits = 0;
        pending = 0;
      }
    }
    if (pending > 0) rows.push_back(static_cast<std::uint8_t>(bits << (8 - pending)));
  }
  Bytes out = PngHead(width, height, 3, depth);
  PngChunk(out, "PLTE", palette, static_cast<std::uint32_t>(palette.size()));
  if (!alpha.empty()) PngChunk(out, "tRNS", alpha, static_cast<std::uint32_t>(alpha.size()));
  const Bytes zlib = StoredZlib(rows);
  PngChunk(out, "IDAT", zlib, static_cast<std::uint32_t>(zlib.size()));
  PngChunk(out, "IEND", Bytes(), 0);
  return out;
}

// Start of image, a quantisation table and a baseline frame header for
// three components: everything a JPEG needs to state its size.
inline Bytes JpegHead(std::uint16_t width, std::uint16_t height) {
  Bytes out = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
  out.resize(out.size() + 64, 1);
  out.insert(out.end(), {0xFF, 0xC0, 0x00, 0x11, 0x08});
  PutBig(out, height, 2);
  PutBig(out, width, 2);
  out.insert(out.end(), {0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x00, 0x03, 0x11, 0x00, 0xFF, 0xD9});
  return out;
}

// An 8 x 8 colour gradient as a baseline JPEG, written once by a JPEG encoder.
inline std::vector<std::uint8_t> Jpeg() {
  static const std::uint8_t bytes[] = {
      0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01,
      0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x84,
      0x00, 0x10, 0x0b, 0x0c, 0x0e, 0x0c, 0x0a, 0x10, 0x0e, 0x0d, 0x0e, 0x12,
      0x11, 0x10, 0x13, 0x18, 0x28, 0x1a, 0x18, 0x16, 0x16, 0x18, 0x31, 0x23,
      0x25, 0x1d, 0x28, 0x3a, 0x33, 0x3d, 0x3c, 0x39, 0x33, 0x38, 0x37, 0x40,
      0x48, 0x5c, 0x4e, 0x40, 0x44, 0x57, 0x45, 0x37, 0x38, 0x50, 0x6d, 0x51,
      0x57, 0x5f, 0x62, 0x67, 0x68, 0x67, 0x3e, 0x4d, 0x71, 0x79, 0x70, 0x64,
      0x78, 0x5c, 0x65, 0x67, 0x63, 0x01, 0x11, 0x12, 0x12, 0x18, 0x15, 0x18,
      0x2f, 0x1a, 0x1a, 0x2f, 0x63, 0x42, 0x38, 0x42, 0x63, 0x63, 0x63, 0x63,
      0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63,
      0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63,
      0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63,
      0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0xff, 0xc0,
      0x00, 0x11, 0x08, 0x00, 0x08, 0x00, 0x08, 0x03, 0x01, 0x22, 0x00, 0x02,
      0x11, 0x01, 0x03, 0x11, 0x01, 0xff, 0xc4, 0x01, 0xa2, 0x00, 0x00, 0x01,
      0x05, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09,
      0x0a, 0x0b, 0x10, 0x00, 0x02, 0x01, 0x03, 0x03, 0x02, 0x04, 0x03, 0x05,
      0x05, 0x04, 0x04, 0x00, 0x00, 0x01, 0x7d, 0x01, 0x02, 0x03, 0x00, 0x04,
      0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22,
      0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15,
      0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17,
      0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36,
      0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a,
      0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66,
      0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a,
      0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95,
      0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8,
      0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2,
      0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5,
      0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7,
      0xe8, 0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9,
      0xfa, 0x01, 0x00, 0x03, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
      0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05,
      0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x11, 0x00, 0x02, 0x01, 0x02, 0x04,
      0x04, 0x03, 0x04, 0x07, 0x05, 0x04, 0x04, 0x00, 0x01, 0x02, 0x77, 0x00,
      0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51,
      0x07, 0x61, 0x71, 0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1,
      0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1, 0x0a,
      0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27,
      0x28, 0x29, 0x2a, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45,
      0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
      0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75,
      0x76, 0x77, 0x78, 0x79, 0x7a, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88,
      0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2,
      0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5,
      0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8,
      0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe2,
      0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5,
      0xf6, 0xf7, 0xf8, 0xf9, 0xfa, 0xff, 0xda, 0x00, 0x0c, 0x03, 0x01, 0x00,
      0x02, 0x11, 0x03, 0x11, 0x00, 0x3f, 0x00, 0xaf, 0xa7, 0xe8, 0x5e, 0x5e,
      0x3e, 0x4f, 0xfe, 0xb5, 0x68, 0xff, 0x00, 0x64, 0x7f, 0xb3, 0x5a, 0x16,
      0xbd, 0xaa, 0xd5, 0x79, 0x78, 0xcc, 0xc6, 0xbd, 0x0a, 0xae, 0x10, 0x7a,
      0x17, 0x97, 0xe2, 0xea, 0x3a, 0x29, 0xb6, 0x7f, 0xff, 0xd9
  };
  return std::vector<std::uint8_t>(std::begin(bytes), std::end(bytes));
}

}  // namespace TestImages
