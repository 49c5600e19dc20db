#pragma once

#include <cstddef>
#include <cstdint>

// What the image decoder is given to read (DecodeRgba, OS_ImageDecoder.h).
// Internal to the OS layer.
//
// The decoder looks a palette picture's colours up in a table on its own
// stack that holds only the colours the file's palette gives: an index past
// them would take whatever earlier calls left there, and the same file would
// come out differently from one decode to the next. So a PNG of colour type
// 3, or a BMP of 1, 4 or 8 bits, whose palette holds fewer colours than its
// bits can index is decoded from a copy whose palette is padded to every
// index with opaque black; every index the file's palette covers keeps its
// colour, and a picture whose palette is whole is decoded from the file
// itself. A palette picture with no palette colours at all or more than 256,
// or with several PNG palettes that together still fall short, is refused.
//
// BMPs with the oldest, 12-byte header are always decoded from a copy with
// the 40-byte header and four-byte colours: the decoder reckons that header's
// palette four colours short of what lies before the pixels, and where the
// palette holds four or fewer, it refuses the file or reads its pixels from
// the wrong place.
namespace OS {
namespace ImagePalette {

// The bytes to decode for an image file's bytes: the file's own, the padded
// copy (in the decoder's own memory, ImageScratch), or none.
class DecoderInput {
 public:
  DecoderInput(const std::uint8_t* data, std::size_t size);
  ~DecoderInput();
  DecoderInput(const DecoderInput&) = delete;
  DecoderInput& operator=(const DecoderInput&) = delete;

  // A palette picture refused for its palette; Data() is null.
  bool Refused() const { return data == nullptr; }
  bool Padded() const { return copy != nullptr; }
  const std::uint8_t* Data() const { return data; }
  std::size_t Size() const { return size; }

 private:
  std::uint8_t* copy = nullptr;
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

}  // namespace ImagePalette
}  // namespace OS
