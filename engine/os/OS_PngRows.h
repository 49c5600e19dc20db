#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace OS {

// A PNG file's pixels a few rows at a time, the top row first, each row as
// R, G, B, A bytes per pixel like a Bitmap's: for a caller that puts a large
// picture somewhere row by row (a texture) and so never needs it whole in
// memory, where decoding it whole takes two full-size buffers.
//
// Only the plain files the engine writes itself are taken: 8 bits a channel,
// grey, grey and alpha, RGB or RGBA, not interlaced, no transparent colour
// key and no chunk the decoder must understand beyond the image data. Any
// other image is decoded whole (DecodeImageBytes); both give the same pixels.
// The file's bytes are read where they lie: they must outlive the reader.
class PngRows {
 public:
  PngRows();
  ~PngRows();
  PngRows(const PngRows&) = delete;
  PngRows& operator=(const PngRows&) = delete;

  // False when the bytes are not such a PNG or fail the checks that
  // decoding makes before it decodes (sizes, the chunks' lengths).
  bool Open(const std::uint8_t* data, std::size_t size);
  int Width() const { return width; }
  int Height() const { return height; }

  // The next `count` rows, the first at `out` and each `rowBytes` after the
  // one before (at least Width() * 4). False when the data is damaged or
  // ends before them; every later call then fails too.
  bool Read(std::uint8_t* out, int count, std::size_t rowBytes);

 private:
  struct Stream;

  bool ReadRow(std::uint8_t* out);
  bool Inflate(std::uint8_t* out, std::size_t size);
  bool NextImageData();
  bool NextWrapperBytes(std::uint8_t (&bytes)[2]);

  std::unique_ptr<Stream> stream;
  int width = 0;
  int height = 0;
};

}  // namespace OS
