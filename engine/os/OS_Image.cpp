#include "OS_Image.h"

#include <memory>

#include "OS_Path.h"

#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_JPEG
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>

namespace OS {

static_assert(MaxImageDimension == STBI_MAX_DIMENSIONS, "the decoder's limit is the layer's limit");

namespace {

constexpr int BytesPerPixel = 4;

bool HasPixels(const Bitmap& image) {
  if (image.width <= 0 || image.height <= 0) return false;
  const std::size_t size =
      static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * BytesPerPixel;
  return image.pixels.size() >= size;
}

struct StbFree {
  void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

}  // namespace

bool DecodeImage(const std::string& enginePath, Bitmap& out) {
  out = Bitmap();
  int width = 0;
  int height = 0;
  int channels = 0;
  const std::unique_ptr<stbi_uc, StbFree> pixels(
      stbi_load(NativePath(enginePath).c_str(), &width, &height, &channels, BytesPerPixel));
  if (!pixels || width <= 0 || height <= 0) return false;
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * BytesPerPixel;
  out.width = width;
  out.height = height;
  out.pixels.assign(pixels.get(), pixels.get() + size);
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
