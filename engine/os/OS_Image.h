#pragma once

#include <cstdint>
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

// Larger images are refused rather than decoded: no engine image comes near,
// and a damaged header must not make the decoder ask for gigabytes.
constexpr int MaxImageDimension = 16384;

// Decodes the file at an engine path; false (and `out` empty) when it cannot be
// read or decoded.
bool DecodeImage(const std::string& enginePath, Bitmap& out);

// `source` resampled to width x height with the library's default filter for
// the direction (a cubic filter enlarging, a box-like one reducing), edges
// clamped; colours are weighted by alpha so that transparent pixels do not
// bleed into visible ones. False, `out` empty, for an empty or short source or
// an empty target.
bool ResizeImage(const Bitmap& source, int width, int height, Bitmap& out);

// Writes `image` as a PNG file at an engine path; false on failure.
bool WritePng(const std::string& enginePath, const Bitmap& image);

// `image` as the bytes of a PNG file (for containers such as icon files);
// empty on failure.
std::vector<std::uint8_t> EncodePng(const Bitmap& image);

}  // namespace OS
