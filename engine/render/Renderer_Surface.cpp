#include "Renderer_Surface.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "Core_File.h"
#include "Core_Report.h"
#include "OS_Image.h"
#include "OS_ImageFault.h"

namespace Renderer {
namespace {

constexpr int BytesPerPixel = 4;

// Textures may be made on a loading thread as well as the main one.
std::atomic<std::int64_t> fallbackCount{0};
constexpr Core::FileKind PictureKind{"Picture", "not an image"};
constexpr std::int32_t CheckerboardSize = 256;

// A short raw file keeps its missing pixels transparent black, but only this
// many bytes of them: a header claiming far more than the file holds is
// damaged, and 16 bytes must not make us zero-fill a gigabyte.
constexpr std::int64_t MaxMissingRawBytes = OS::MaxUnbackedPixelBytes;

// A raw header is trusted only within the sizes an image can have and the
// bytes the file holds: a damaged or foreign file must not make us allocate
// gigabytes.
bool IsPlausibleRawSize(std::int32_t width, std::int32_t height, std::int64_t pixelBytesInFile) {
  if (width < 1 || height < 1) return false;
  if (width > OS::MaxImageDimension || height > OS::MaxImageDimension) return false;
  const std::int64_t bytes = std::int64_t{width} * height * BytesPerPixel;
  return bytes <= std::numeric_limits<std::int32_t>::max() && bytes - pixelBytesInFile <= MaxMissingRawBytes;
}

// A raw pixel file that did not load: one that opens has a header no
// picture could have.
OS::FileFault WhyRawFails(const Core::String& path) {
  Core::DiskFile file;
  return file.Open(path, 0) ? OS::FileFault::NotOfItsKind : OS::WhyNotOpened(path.ToStdString());
}

bool IsWhole(const OS::Bitmap& bitmap) {
  if (bitmap.width < 1 || bitmap.height < 1) return false;
  const std::size_t bytes =
      static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height) * BytesPerPixel;
  return bitmap.pixels.size() >= bytes;
}

// How far the transparent fill reads around a pixel, 0 or 1 each way: to
// the block's edge and, where a sheet's cells are kept apart, to the edge of
// the pixel's cell.
struct Reach {
  int left;
  int right;
  int up;
  int down;
};

// Colour for the fully transparent pixel (x, y) of a top-down RGBA block:
// the truncated average of its visible neighbours within `reach`; without
// any, the pixel's own colour. The pixel itself is transparent, so the
// window around it counts its neighbours alone. Filling the block in place
// gives what filling a copy would: only transparent pixels change, and those
// are never counted as neighbours.
inline void FillTransparent(std::uint8_t* pixels, std::size_t rowBytes, int x, int y, const Reach& reach) {
  int sum[3] = {0, 0, 0};
  int count = 0;
  for (int ny = y - reach.up; ny <= y + reach.down; ++ny) {
    const std::uint8_t* row = pixels + static_cast<std::size_t>(ny) * rowBytes;
    for (int nx = x - reach.left; nx <= x + reach.right; ++nx) {
      const std::uint8_t* neighbour = row + static_cast<std::size_t>(nx) * BytesPerPixel;
      if (neighbour[3] == 0) continue;
      for (int c = 0; c < 3; ++c) sum[c] += neighbour[c];
      ++count;
    }
  }
  if (count == 0) return;
  std::uint8_t* rgb = pixels + static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x) * BytesPerPixel;
  for (int c = 0; c < 3; ++c) {
    rgb[c] = static_cast<std::uint8_t>(static_cast<float>(sum[c]) / static_cast<float>(count));
  }
}

}  // namespace

Surface::Surface(const Core::String& path) {
  if (LoadImage(path)) return;
  const bool image = IsImagePath(path);
  if (image) {
    fallbackCount.fetch_add(1, std::memory_order_relaxed);
    Core::ReportFileFault(PictureKind, path, OS::WhyImageFails(path.ToStdString()));
  }
  if (LoadRaw(path)) return;
  MakeCheckerboard();
  // The empty name stands for no file at all and is never looked for.
  if (!image && !path.empty()) Core::ReportFileFault(PictureKind, path, WhyRawFails(path));
}

std::int64_t Surface::GetFallbackCount() { return fallbackCount.load(std::memory_order_relaxed); }

Surface::Surface(std::int32_t width, std::int32_t height, std::int32_t format)
    : format(format),
      width(width),
      height(height),
      pitch(width * BytesPerPixel),
      pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * BytesPerPixel, 0) {}

Core::SmartPtr<Surface> Surface::FromBitmap(const OS::Bitmap& bitmap) {
  Core::SmartPtr<Surface> surface(ENGINE_NEW Surface());
  if (IsWhole(bitmap)) {
    surface->Convert(bitmap);
  } else {
    surface->MakeCheckerboard();
  }
  return surface;
}

bool Surface::IsImagePath(const Core::String& path) {
  Core::String upper = path;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper.EndsWith(".PNG") || upper.EndsWith(".BMP") || upper.EndsWith(".JPG");
}

bool Surface::LoadImage(const Core::String& path) {
  if (!IsImagePath(path)) return false;
  OS::Bitmap bitmap;
  if (!OS::DecodeImage(path.ToStdString(), bitmap) || !IsWhole(bitmap)) return false;
  Convert(bitmap);
  return true;
}

// Raw pixel file: int32 format, width, height and pitch, then width x height
// RGBA pixels bottom row first. A short file leaves the missing pixels zero,
// as long as they are not more than MaxMissingRawBytes.
bool Surface::LoadRaw(const Core::String& path) {
  if (path.empty()) return false;
  Core::DiskFile file;
  if (!file.Open(path, 0)) return false;
  std::int32_t header[4] = {0, 0, 0, 0};
  for (std::int32_t& field : header) file.ReadValue(field);
  if (!IsPlausibleRawSize(header[1], header[2], file.GetRemaining())) return false;
  format = header[0];
  width = header[1];
  height = header[2];
  pitch = header[3];
  pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * BytesPerPixel, 0);
  const std::int64_t available = std::max<std::int64_t>(0, file.GetRemaining());
  const std::int64_t count = std::min<std::int64_t>(available, static_cast<std::int64_t>(pixels.size()));
  file.Read(pixels.data(), static_cast<int>(count));
  return true;
}

void Surface::MakeCheckerboard() {
  format = 0;
  width = CheckerboardSize;
  height = CheckerboardSize;
  pitch = width * BytesPerPixel;
  pixels.resize(static_cast<std::size_t>(pitch) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* pixel = &pixels[static_cast<std::size_t>(y) * pitch + x * BytesPerPixel];
      const auto value = static_cast<std::uint8_t>(x ^ y);
      pixel[0] = pixel[1] = pixel[2] = value;
      pixel[3] = 255;
    }
  }
}

void Surface::Convert(const OS::Bitmap& bitmap) {
  format = 0;
  width = bitmap.width;
  height = bitmap.height;
  pitch = width * BytesPerPixel;
  pixels.assign(bitmap.pixels.begin(), bitmap.pixels.begin() + static_cast<std::ptrdiff_t>(pitch) * height);
  ConvertInPlace(pixels.data(), width, height, static_cast<std::size_t>(pitch));
}

void Surface::FillTransparentRows(std::uint8_t* pixels, int width, int height, std::size_t rowBytes, int first,
                                  int last, const SheetCells& cells) {
  // A pixel's place inside its cell is counted along the row, so that
  // keeping a sheet's cells apart costs a division a row, not one a pixel.
  const bool columns = cells.width > 0;
  const bool rows = cells.height > 0;
  for (int y = first; y < last; ++y) {
    const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * rowBytes;
    const int cellY = rows ? (y + cells.top) % cells.height : -1;
    Reach reach{0, 0, y > 0 && cellY != 0, y + 1 < height && (!rows || cellY != cells.height - 1)};
    int cellX = 0;
    for (int x = 0; x < width; ++x) {
      if (row[static_cast<std::size_t>(x) * BytesPerPixel + 3] == 0) {
        reach.left = x > 0 && (!columns || cellX != 0);
        reach.right = x + 1 < width && (!columns || cellX != cells.width - 1);
        FillTransparent(pixels, rowBytes, x, y, reach);
      }
      if (columns && ++cellX == cells.width) cellX = 0;
    }
  }
}

void Surface::ConvertInPlace(std::uint8_t* pixels, int width, int height, std::size_t rowBytes,
                             const SheetCells& cells) {
  FillTransparentRows(pixels, width, height, rowBytes, 0, height, cells);
  const std::size_t usedBytes = static_cast<std::size_t>(width) * BytesPerPixel;
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(pixels + static_cast<std::size_t>(top) * rowBytes,
                     pixels + static_cast<std::size_t>(top) * rowBytes + usedBytes,
                     pixels + static_cast<std::size_t>(bottom) * rowBytes);
  }
}

}  // namespace Renderer
