#include "OS_Image.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>

#include "OS_FileSystem.h"
#include "OS_ImageBytes.h"
#include "OS_ImageDecoder.h"
#include "OS_ImageScratch.h"
#include "OS_JpegSegments.h"
#include "OS_Path.h"

#include <stb/stb_image.h>
#include <zlib.h>

namespace OS {
namespace {
unsigned char* CompressPngData(unsigned char* data, int size, int* compressedSize, int quality);
}  // namespace
}  // namespace OS

// The writer's own compressor codes every stream with the fixed Huffman
// table; zlib's streams of the same rows take our decoder less than half the
// time (and are a third the size), and a level's load waits for decoding.
#define STBIW_ZLIB_COMPRESS OS::CompressPngData
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>

namespace OS {

namespace {

constexpr int BytesPerPixel = 4;

// Every row is stored as its difference from the row above ("Up"). Undoing it
// is one independent add per byte, where the decoder undoes the writer's
// other choices (Sub, Paeth) byte after dependent byte; on our pictures' flat
// areas and repeated rows it compresses as well. Set once, before any write.
[[maybe_unused]] const int PngRowFilter = stbi_write_force_png_filter = 2;

// zlib's default level: higher levels take several times longer to write the
// generated pictures for files a tenth smaller that decode no faster. The
// block is the writer's to free (STBIW_FREE, free()).
unsigned char* CompressPngData(unsigned char* data, int size, int* compressedSize, int) {
  *compressedSize = 0;
  uLongf bound = compressBound(static_cast<uLong>(size));
  auto* compressed = static_cast<unsigned char*>(std::malloc(bound));
  if (!compressed) return nullptr;
  if (compress2(compressed, &bound, data, static_cast<uLong>(size), Z_DEFAULT_COMPRESSION) != Z_OK) {
    std::free(compressed);
    return nullptr;
  }
  *compressedSize = static_cast<int>(bound);
  return compressed;
}

bool HasPixels(const Bitmap& image) {
  if (image.width <= 0 || image.height <= 0) return false;
  const std::size_t size =
      static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * BytesPerPixel;
  return image.pixels.size() >= size;
}

constexpr std::size_t BmpFileHeaderSize = 14;

// Every BMP the decoder reads stores its pixels uncompressed, rows padded to
// four bytes, from the data offset on; pixels past the file's end would come
// out as zeros.
bool BmpPixelsFit(const ImageBytes::ByteView& image) {
  if (!image.Has(0, BmpFileHeaderSize + 4)) return false;
  const std::size_t offset = image.U32(10);
  const std::size_t headerSize = image.U32(BmpFileHeaderSize);
  const std::size_t dimensions = BmpFileHeaderSize + 4;
  // The oldest header holds 16-bit sizes; all later ones 32-bit sizes.
  const bool core = headerSize == 12;
  if (!image.Has(dimensions, core ? 8 : 12)) return false;
  const std::int64_t width = core ? image.U16(dimensions) : image.I32(dimensions);
  const std::int64_t height = core ? image.U16(dimensions + 2) : std::llabs(image.I32(dimensions + 4));
  const std::int64_t bitsPerPixel = image.U16(dimensions + (core ? 6 : 10));
  if (width < 0 || width > MaxImageDimension || height > MaxImageDimension) return false;
  const std::int64_t rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
  const std::int64_t start = std::max<std::int64_t>(offset, BmpFileHeaderSize + headerSize);
  return start + rowBytes * height <= static_cast<std::int64_t>(image.Size());
}

// What the bytes can hold first, then the header alone: the decoder would
// build what a header claims before finding that the data is missing.
bool CheckedHeader(const std::uint8_t* data, std::size_t size, int& width, int& height) {
  width = 0;
  height = 0;
  if (!data || size > INT_MAX) return false;
  int channels = 0;
  const ImageBytes::ByteView image(data, size);
  if (ImageBytes::IsPng(image) && !ImageBytes::PngChunksFit(image)) return false;
  if (ImageBytes::IsBmp(image) && !BmpPixelsFit(image)) return false;
  const JpegVerdict jpeg = CheckJpegSegments(data, size);
  if (jpeg != JpegVerdict::NotJpeg && jpeg != JpegVerdict::Sound) return false;
  if (!stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels)) return false;
  if (width <= 0 || height <= 0 || width > MaxImageDimension || height > MaxImageDimension) return false;
  const std::int64_t decodedBytes = std::int64_t{width} * height * BytesPerPixel;
  return decodedBytes - static_cast<std::int64_t>(size) <= MaxUnbackedPixelBytes;
}

}  // namespace

bool DecodeImage(const std::string& enginePath, Bitmap& out) {
  out = Bitmap();
  std::vector<std::uint8_t> bytes;
  return ReadRegularFile(enginePath, bytes) && DecodeImageBytes(bytes.data(), bytes.size(), out);
}

bool ReadImageSize(const std::string& enginePath, int& width, int& height) {
  std::vector<std::uint8_t> bytes;
  if (ReadRegularFile(enginePath, bytes)) return ReadImageBytesSize(bytes.data(), bytes.size(), width, height);
  width = 0;
  height = 0;
  return false;
}

bool ReadImageBytesSize(const std::uint8_t* data, std::size_t size, int& width, int& height) {
  if (CheckedHeader(data, size, width, height)) return true;
  width = 0;
  height = 0;
  return false;
}

void FreeDecodedPixels(std::uint8_t* pixels) { stbi_image_free(pixels); }

bool DecodeImageBytes(const std::uint8_t* data, std::size_t size, DecodedPixels& out) {
  out = DecodedPixels();
  int width = 0;
  int height = 0;
  if (!CheckedHeader(data, size, width, height)) return false;
  // The JPEG decoder may read parts of its planes that no scan fills; the
  // others write every byte of theirs before they read it.
  std::optional<ImageScratch::LargeBlocksCleared> cleared;
  if (IsJpeg(data, size)) cleared.emplace();
  out.pixels.reset(DecodeRgba(data, size, width, height));
  if (!out.pixels || width <= 0 || height <= 0) {
    out = DecodedPixels();
    return false;
  }
  out.width = width;
  out.height = height;
  return true;
}

bool DecodeImageBytes(const std::uint8_t* data, std::size_t size, Bitmap& out) {
  out = Bitmap();
  DecodedPixels decoded;
  if (!DecodeImageBytes(data, size, decoded)) return false;
  const std::size_t decodedBytes = static_cast<std::size_t>(decoded.width) * decoded.height * BytesPerPixel;
  out.width = decoded.width;
  out.height = decoded.height;
  out.pixels.assign(decoded.pixels.get(), decoded.pixels.get() + decodedBytes);
  return true;
}

bool ResizeImage(const Bitmap& source, int width, int height, Bitmap& out) {
  out = Bitmap();
  if (!HasPixels(source) || width <= 0 || height <= 0) return false;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * BytesPerPixel);
  const int alphaChannel = 3;
  const int resized = stbir_resize_uint8_generic(
      source.pixels.data(), source.width, source.height, source.width * BytesPerPixel, out.pixels.data(), width,
      height, width * BytesPerPixel, BytesPerPixel, alphaChannel, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_DEFAULT,
      STBIR_COLORSPACE_LINEAR, nullptr);
  if (resized == 0) out = Bitmap();
  return resized != 0;
}

// The resampler's own steps for 8-bit pixels, in its order and precision, on
// either side of resampling its float values: each channel over 255, alpha
// nudged off zero so that a clear pixel keeps its colour, the colour weighted
// by that alpha; back again, the colour divided by the resampled alpha, each
// channel clamped to [0, 1] and rounded to the nearest byte.
ResizeSource::ResizeSource(const Bitmap& source) {
  if (!HasPixels(source)) return;
  width = source.width;
  height = source.height;
  weighted.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * BytesPerPixel);
  const std::uint8_t* in = source.pixels.data();
  for (std::size_t at = 0; at < weighted.size(); at += BytesPerPixel) {
    const float alpha = static_cast<float>(in[at + 3]) / stbir__max_uint8_as_float + STBIR_ALPHA_EPSILON;
    for (std::size_t channel = 0; channel < 3; ++channel) {
      weighted[at + channel] = static_cast<float>(in[at + channel]) / stbir__max_uint8_as_float * alpha;
    }
    weighted[at + 3] = alpha;
  }
}

bool ResizeSource::Resize(int targetWidth, int targetHeight, Bitmap& out) const {
  out = Bitmap();
  if (weighted.empty() || targetWidth <= 0 || targetHeight <= 0) return false;
  const std::size_t count = static_cast<std::size_t>(targetWidth) * static_cast<std::size_t>(targetHeight) * BytesPerPixel;
  std::vector<float> resized(count);
  const int floatBytes = static_cast<int>(sizeof(float));
  const int alphaChannel = 3;
  if (stbir_resize_float_generic(weighted.data(), width, height, width * BytesPerPixel * floatBytes, resized.data(),
                                 targetWidth, targetHeight, targetWidth * BytesPerPixel * floatBytes, BytesPerPixel,
                                 alphaChannel, STBIR_FLAG_ALPHA_PREMULTIPLIED, STBIR_EDGE_CLAMP, STBIR_FILTER_DEFAULT,
                                 STBIR_COLORSPACE_LINEAR, nullptr) == 0) {
    return false;
  }
  // The rounding adds in double, as the resampler's does.
  const auto toByte = [](float value) {
    return static_cast<std::uint8_t>(static_cast<int>(stbir__saturate(value) * stbir__max_uint8_as_float + 0.5));
  };
  out.width = targetWidth;
  out.height = targetHeight;
  out.pixels.resize(count);
  for (std::size_t at = 0; at < count; at += BytesPerPixel) {
    const float alpha = resized[at + 3];
    const float reciprocal = alpha != 0.0f ? 1.0f / alpha : 0.0f;
    for (std::size_t channel = 0; channel < 3; ++channel) out.pixels[at + channel] = toByte(resized[at + channel] * reciprocal);
    out.pixels[at + 3] = toByte(alpha);
  }
  return true;
}

bool WritePng(const std::string& enginePath, const Bitmap& image) {
  if (!HasPixels(image)) return false;
  return stbi_write_png(NativePath(enginePath).c_str(), image.width, image.height, BytesPerPixel, image.pixels.data(),
                        image.width * BytesPerPixel) != 0;
}

std::vector<std::uint8_t> EncodePng(const Bitmap& image) {
  std::vector<std::uint8_t> bytes;
  if (!HasPixels(image)) return bytes;
  const auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* first = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), first, first + size);
  };
  if (stbi_write_png_to_func(append, &bytes, image.width, image.height, BytesPerPixel, image.pixels.data(),
                             image.width * BytesPerPixel) == 0) {
    bytes.clear();
  }
  return bytes;
}

}  // namespace OS
