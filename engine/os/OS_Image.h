#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Image files for the renderer. The decoder knows PNG, BMP and JPG by their
// contents; callers decide by file name whether a file is meant to be one.
namespace OS {

// A decoded image: R, G, B, A bytes per pixel, the top image row first.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// The decoder's own buffer of pixels, given back to it.
void FreeDecodedPixels(std::uint8_t* pixels);

// A decoded image in the decoder's own buffer, laid out as a Bitmap's pixels:
// for a caller that uses the pixels once where they lie (an upload), sparing
// the Bitmap's copy of a picture that may be tens of megabytes.
struct DecodedPixels {
  int width = 0;
  int height = 0;
  std::unique_ptr<std::uint8_t, void (*)(std::uint8_t*)> pixels{nullptr, &FreeDecodedPixels};
};

// The decoder keeps the large buffers of one picture for the next (a bounded
// few, see OS_ImageScratch.h); this lets them go, for a caller that knows no
// more pictures follow soon (a pass whose uploads are done).
void ReleaseImageScratch();

// Larger images are refused rather than decoded: no engine image comes near,
// and a damaged header must not make the decoder ask for gigabytes.
constexpr int MaxImageDimension = 16384;

// Pixels a file's bytes do not pay for: an image may decode to at most this
// many bytes more than its file holds. A compressed image of any size an
// engine image has stays within it, while a header of a few bytes claiming
// a huge image does not make us build gigabytes of blank pixels. Raw pixel
// files have the same budget for the pixels they lack.
constexpr std::int64_t MaxUnbackedPixelBytes = std::int64_t{64} << 20;

// Decodes the file at an engine path; false (and `out` empty) when it cannot be
// read or decoded, or its header claims what its bytes cannot hold.
bool DecodeImage(const std::string& enginePath, Bitmap& out);
// The same for the bytes of an image file held in memory.
bool DecodeImageBytes(const std::uint8_t* data, std::size_t size, Bitmap& out);
bool DecodeImageBytes(const std::uint8_t* data, std::size_t size, DecodedPixels& out);
// The size an image file's header gives, after the same checks as decoding
// makes before it decodes; the pixels are not decoded, so a file whose
// compressed data is damaged still answers here. For callers that need the
// size before (or without) the pixels, such as a texture that uploads its
// image at its first use.
bool ReadImageSize(const std::string& enginePath, int& width, int& height);
// The same for the bytes of an image file held in memory.
bool ReadImageBytesSize(const std::uint8_t* data, std::size_t size, int& width, int& height);

// `source` resampled to width x height with the library's default filter for
// the direction (a cubic filter enlarging, a box-like one reducing), edges
// clamped; colours are weighted by alpha so that transparent pixels do not
// bleed into visible ones. False, `out` empty, for an empty or short source or
// an empty target.
bool ResizeImage(const Bitmap& source, int width, int height, Bitmap& out);

// One source to be resized to several sizes, such as the levels of a mip
// chain. ResizeImage turns its source's bytes into the resampler's
// alpha-weighted working values anew on every call, which is most of the
// work of making a chain; this turns them once. Every size comes out byte for
// byte as ResizeImage makes it. It holds four floats a pixel: four times the
// source's bytes.
class ResizeSource {
 public:
  explicit ResizeSource(const Bitmap& source);
  // False, `out` empty, for an empty or short source or an empty target.
  bool Resize(int width, int height, Bitmap& out) const;

 private:
  int width = 0;
  int height = 0;
  std::vector<float> weighted;
};

// Writes `image` as a PNG file at an engine path; false on failure.
bool WritePng(const std::string& enginePath, const Bitmap& image);

// `image` as the bytes of a PNG file (for containers such as icon files);
// empty on failure.
std::vector<std::uint8_t> EncodePng(const Bitmap& image);

}  // namespace OS
