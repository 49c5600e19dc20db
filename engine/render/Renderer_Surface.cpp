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

// Colour for the fully transparent texel at `texel` of an RGBA block: the
// truncated average of its visible neighbours; without any, its own colour.
// The neighbours are the eight around it, each a byte offset from it; where
// the fill stops at a side (the block's edge, or the edge of the texel's cell
// in a sheet whose cells are kept apart), that side's offset is 0 and its
// three neighbours are the texel itself, which is transparent and so counts
// for nothing. The window is always the same eight reads, with no branch on
// what they find. Filling a block in place gives what filling a copy would:
// only transparent texels change, and those are never counted.
inline void FillTransparent(std::uint8_t* texel, std::ptrdiff_t up, std::ptrdiff_t down, std::ptrdiff_t left,
                            std::ptrdiff_t right) {
  // A corner is open where both its sides are.
  const auto corner = [](std::ptrdiff_t a, std::ptrdiff_t b) { return a != 0 && b != 0 ? a + b : 0; };
  const std::ptrdiff_t offsets[8] = {corner(up, left),   up,   corner(up, right),
                                     left,               right,
                                     corner(down, left), down, corner(down, right)};
  int sum[3] = {0, 0, 0};
  int count = 0;
  for (const std::ptrdiff_t offset : offsets) {
    const std::uint8_t* neighbour = texel + offset;
    const int shows = neighbour[3] != 0 ? 1 : 0;
    for (int c = 0; c < 3; ++c) sum[c] += neighbour[c] * shows;
    count += shows;
  }
  if (count == 0) return;
  for (int c = 0; c < 3; ++c) {
    texel[c] = static_cast<std::uint8_t>(static_cast<float>(sum[c]) / static_cast<float>(count));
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
  // A row is walked a cell at a time, so that a texel's place in its cell
  // costs nothing: the fill stops at the span's ends, and the row's place
  // in its cell is found once a row.
  const int spanWidth = cells.width > 0 ? cells.width : width;
  const auto rowStep = static_cast<std::ptrdiff_t>(rowBytes);
  for (int y = first; y < last; ++y) {
    std::uint8_t* row = pixels + static_cast<std::size_t>(y) * rowBytes;
    const int cellY = cells.height > 0 ? (y + cells.top) % cells.height : -1;
    const bool cellTop = cells.height > 0 && cellY == 0;
    const bool cellBottom = cells.height > 0 && cellY == cells.height - 1;
    const std::ptrdiff_t up = y > 0 && !cellTop ? -rowStep : 0;
    const std::ptrdiff_t down = y + 1 < height && !cellBottom ? rowStep : 0;
    for (int start = 0; start < width; start += spanWidth) {
      const int end = std::min(start + spanWidth, width);
      for (int x = start; x < end; ++x) {
        std::uint8_t* texel = row + static_cast<std::size_t>(x) * BytesPerPixel;
        if (texel[3] != 0) continue;
        FillTransparent(texel, up, down, x > start ? -BytesPerPixel : 0, x + 1 < end ? BytesPerPixel : 0);
      }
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
