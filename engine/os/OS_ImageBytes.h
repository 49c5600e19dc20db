#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// What the image readers of this layer check in a file's bytes before a
// decoder trusts its headers. Internal to the OS layer.
namespace OS {
namespace ImageBytes {

// A bounds-checked little-endian view of one stretch of a file.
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

constexpr std::uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

inline bool IsPng(const ByteView& image) {
  return image.Has(0, sizeof(PngSignature)) && std::memcmp(image.Data(), PngSignature, sizeof(PngSignature)) == 0;
}

inline bool IsBmp(const ByteView& image) { return image.Has(0, 2) && image.Data()[0] == 'B' && image.Data()[1] == 'M'; }

// Whether the PNG chunk starting at `chunk` (its length, then its type) is of
// `type`; the caller has checked that its length and type lie inside.
inline bool IsPngChunk(const ByteView& image, std::size_t chunk, const char* type) {
  return std::memcmp(image.Data() + chunk + 4, type, 4) == 0;
}

// Calls visit(chunk, length) for every chunk before the end chunk, with the
// chunk's start (its length, then its type) and its data's length; false
// unless every chunk up to the end chunk lies inside the image's bytes.
template <typename Visit>
bool WalkPngChunks(const ByteView& image, Visit&& visit) {
  std::size_t at = sizeof(PngSignature);
  while (image.Has(at, 8)) {
    const std::size_t length = static_cast<std::size_t>(image.U32BigEndian(at));
    // Length and type, the data, then the CRC.
    if (!image.Has(at + 8, length) || !image.Has(at + 8 + length, 4)) return false;
    if (IsPngChunk(image, at, "IEND")) return true;
    visit(at, length);
    at += 12 + length;
  }
  return false;
}

// The decoder reserves each data chunk's stated length before it reads the
// chunk, so a damaged length would ask for up to 2 GB however small the file.
// Every chunk up to the end marker must lie inside the image's bytes.
inline bool PngChunksFit(const ByteView& image) {
  return WalkPngChunks(image, [](std::size_t, std::size_t) {});
}

}  // namespace ImageBytes
}  // namespace OS
