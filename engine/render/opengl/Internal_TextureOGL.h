#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Core_String.h"
#include "Renderer_ITexture.h"
#include "Renderer_Surface.h"

namespace OS {
struct Bitmap;
class PngRows;
}

namespace Renderer {

// An image file as an OpenGL texture, shared per path while anybody holds it.
// PNG, BMP and JPG files are read when the texture is made, and their size
// taken from the header; the pixels are decoded and uploaded at the first use
// of the name (the first draw that binds it), level by level, each mip level
// resampled from the full-size image or read from the levels stored beside it
// (see Renderer_MipChain.h). Plain PNG files (those the engine writes) go from
// their rows to the driver a band at a time and are never decoded whole;
// other images are, and their decoded pixels are let go once uploaded.
// So a level's pictures that are never drawn (hidden menus, a load screen)
// cost a file's bytes, neither pixels nor the driver's copy of them. Anything
// else goes through an image surface (raw pixel file, else the checkerboard),
// uploaded at once, so creating a texture never fails. Without a current
// context only the size is read and nothing is uploaded. A path below the
// Resources folder is opened, at the load and at every later one, only where
// it leads inside that folder at that moment (Core::ResourcePathLeadsOut), its
// stored levels likewise; otherwise it is the checkerboard, as a missing
// file is.
class TextureOGL : public ITexture {
 public:
  // The texture already loaded from `path`, else a new one. Whether mipmaps
  // were asked for does not tell textures of one path apart: the first
  // request decides.
  static Core::SmartPtr<ITexture> Create(const Core::String& path, bool mipmaps);
  ~TextureOGL() override;
  // The object-stream Load stays visible beside the private image Load below.
  using ITexture::Load;

  std::int32_t GetWidth() const override { return width; }
  std::int32_t GetHeight() const override { return height; }
  std::int32_t GetFormat() const override { return format; }
  std::int32_t GetType() const override { return 1; }
  // Uploads the image first, when that is still to do.
  std::uint32_t GetHandle() const override;
  // Gives up the current texture name, then loads the file again.
  void Reload() override;
  void Unload() override;
  bool HasMipmaps() const override { return hasMipmaps; }
  const Core::String& GetFileName() const override { return fileName; }
  // Uploads the image first, when that is still to do.
  const TextureCoverage* GetCoverage() const override;
  // Uploads the image first, when that is still to do; measured once, from
  // the levels the driver holds.
  const MipDeviation* GetMipDeviation() const override;
  // Both upload the image first, when that is still to do. The levels go
  // into a new name, the full-size image first: the driver makes room for
  // the whole chain at once, rather than adding levels and copying them.
  bool HoldsMipLevels() const override;
  bool PrepareMipLevels() const override;
  // An image already with the driver, filled across the cells, loads again.
  void FillCellsApart(std::int32_t cellWidth, std::int32_t cellHeight) override;

 private:
  TextureOGL(const Core::String& path, bool mipmaps);

  // The bytes of an image file, and of its stored mip levels, as read when
  // the texture was made, until the first use uploads them.
  struct PendingImage {
    std::vector<std::uint8_t> image;
    std::vector<std::uint8_t> storedLevels;
  };

  void Load();
  Core::String OpenablePath() const;
  // The image at `openedPath`, the texture's own name or the empty name.
  bool ReadImage(const Core::String& openedPath);
  void UploadImage() const;
  bool UploadLevelZeroInBands(const PendingImage& image, int lastLevel, bool measure) const;
  void UploadStoredLevels(const PendingImage& image, int lastLevel) const;
  bool UploadStripRows(OS::PngRows& strip, int lastLevel) const;
  bool UploadDecodedStrip(const std::vector<std::uint8_t>& bytes, int lastLevel) const;
  void ReportUnusableStrip(const std::vector<std::uint8_t>& bytes) const;
  bool UploadRows(OS::PngRows& rows, int level, std::int32_t w, std::int32_t h, TextureCoverage* levelCoverage) const;
  void UploadLevel(int level, std::uint8_t* pixels, std::int32_t w, std::int32_t h, std::int32_t rowPixels) const;
  void UploadSurface(const Surface& surface);
  void UploadSurfacePixels(const Surface& surface) const;
  void DeleteName() const;
  // The cells the transparent fill keeps apart in a level w x h whose first
  // row is the image's row `top`: the full-size image's alone.
  SheetCells CellsOfLevel(int level, std::int32_t w, std::int32_t h, std::int32_t top) const;

  std::int32_t width = 0;  // of the source image, not of the upload
  std::int32_t height = 0;
  // Made at the first use: to the texture's users the name is what it is.
  mutable std::uint32_t handle = 0;
  mutable std::unique_ptr<PendingImage> pending;
  // The file's bytes again, kept while level 0 is up alone and the levels
  // below it wait for a draw that samples them.
  mutable std::unique_ptr<PendingImage> laterLevels;
  std::int32_t format = 0;
  Core::String fileName;
  bool mipmapsRequested = false;
  bool hasMipmaps = false;
  // Each side the greatest common divisor of the cell sizes told, so that
  // every boundary of each grid is one of this grid's; 0 for no cells.
  std::int32_t cellWidth = 0;
  std::int32_t cellHeight = 0;
  // Of the full-size level as uploaded from an image file.
  mutable std::optional<TextureCoverage> coverage;
  mutable std::optional<MipDeviation> mipDeviation;
};

// n itself when it is a power of two; else the nearer of the powers below and
// above, the larger on a tie (3 gives 4, 5 gives 4, 6 gives 8). 1 for n < 1.
std::int32_t NearestPowerOfTwo(std::int32_t n);
bool IsPowerOfTwo(std::uint32_t n);

}  // namespace Renderer
