#pragma once

#include <cstdint>
#include <vector>

#include "Core_Object.h"
#include "Core_String.h"

namespace OS {
struct Bitmap;
}

namespace Renderer {

// The cells of a sheet that the transparent fill keeps apart (a texel takes
// colour from its own cell only; ITexture::FillCellsApart): `width` x
// `height` pixels from the image's top left corner, where the block filled
// begins at the image's row `top`. A size of 0 keeps nothing apart along that
// side. Drawing holds a cell's samples inside it (CellHold), so these are the
// only texels beyond a cell's opaque ones that its filtering reads.
struct SheetCells {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t top = 0;
};

// An in-memory RGBA image laid out for the graphics library: R, G, B, A bytes
// per pixel, the bottom image row first. Building one from a path never fails:
// a file that cannot be decoded as an image is read as a raw pixel file, and
// anything else becomes a checkerboard. Either way the file is named, with
// why it gave no picture, once in the process (Core::ReportFileFault).
class Surface : public Core::Object {
 public:
  // Fully transparent pixels take the average colour of their visible
  // neighbours, so filtering at sprite edges does not bleed black.
  explicit Surface(const Core::String& path);
  // Zero-filled: transparent black.
  Surface(std::int32_t width, std::int32_t height, std::int32_t format);

  // A decoded image (top row first) turned bottom-up, with the transparent
  // fill; an empty bitmap, or one with fewer pixels than its size, gives the
  // checkerboard.
  static Core::SmartPtr<Surface> FromBitmap(const OS::Bitmap& bitmap);
  // What FromBitmap does to a decoded image's pixels, done where they lie: a
  // width x height block of RGBA rows `rowBytes` apart, top row first, turned
  // bottom-up with the transparent fill. A loader uploads from there with no
  // copy of the image.
  static void ConvertInPlace(std::uint8_t* pixels, int width, int height, std::size_t rowBytes,
                             const SheetCells& cells = SheetCells{});
  // The transparent fill alone, for rows [first, last) of a block laid out
  // as above, `height` rows high: a transparent texel takes the colour of
  // its visible neighbours, so a band of a larger image is filled right when
  // the block holds the image's row above and below the band (where those
  // exist) and ends where the image does.
  static void FillTransparentRows(std::uint8_t* pixels, int width, int height, std::size_t rowBytes, int first,
                                  int last, const SheetCells& cells = SheetCells{});
  // Whether a path names an image file by its extension (PNG, BMP or JPG in
  // any case); other paths go straight to the raw pixel file.
  static bool IsImagePath(const Core::String& path);

  // How many times in this process an image name has given the checkerboard
  // or a raw pixel file in place of its picture: a missing or unreadable
  // resource. The generated resources keep it at 0.
  static std::int64_t GetFallbackCount();

  std::int32_t GetWidth() const { return width; }
  std::int32_t GetHeight() const { return height; }
  std::int32_t GetPitch() const { return pitch; }
  std::int32_t GetFormat() const { return format; }
  const std::vector<std::uint8_t>& GetPixels() const { return pixels; }
  // The owner may draw into the pixels; the size stays fixed.
  std::uint8_t* GetPixelData() { return pixels.data(); }

 private:
  Surface() = default;

  bool LoadImage(const Core::String& path);
  bool LoadRaw(const Core::String& path);
  void MakeCheckerboard();
  void Convert(const OS::Bitmap& bitmap);

  std::int32_t format = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t pitch = 0;  // bytes per row
  std::vector<std::uint8_t> pixels;
};

}  // namespace Renderer
