#pragma once

#include <cstdint>
#include <vector>

#include "Core_String.h"
#include "Renderer_ITexture.h"

namespace OS {
struct Bitmap;
}

namespace Renderer {

class Surface;

// An image file as an OpenGL texture, shared per path while anybody holds it.
// PNG, BMP and JPG files are decoded and uploaded level by level, each mip
// level resampled from the full-size image or read from the levels stored
// beside it (see Renderer_MipChain.h); anything else goes through an
// image surface (raw pixel file, else the checkerboard), so creating a texture
// never fails. Without a current context the image is still decoded, so the
// sizes are right, and nothing is uploaded.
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
  std::uint32_t GetHandle() const override { return handle; }
  // Gives up the current texture name, then loads the file again.
  void Reload() override;
  void Unload() override;
  bool HasMipmaps() const override { return hasMipmaps; }
  const Core::String& GetFileName() const override { return fileName; }

 private:
  TextureOGL(const Core::String& path, bool mipmaps);

  void Load();
  bool LoadImageLevels();
  void UploadLevels(const std::vector<Core::SmartPtr<Surface>>& levels);
  void UploadSurface(const Surface& surface);
  void DeleteName();

  std::int32_t width = 0;  // of the source image, not of the upload
  std::int32_t height = 0;
  std::uint32_t handle = 0;
  std::int32_t format = 0;
  Core::String fileName;
  bool mipmapsRequested = false;
  bool hasMipmaps = false;
};

// n itself when it is a power of two; else the nearer of the powers below and
// above, the larger on a tie (3 gives 4, 5 gives 4, 6 gives 8). 1 for n < 1.
std::int32_t NearestPowerOfTwo(std::int32_t n);
bool IsPowerOfTwo(std::uint32_t n);

}  // namespace Renderer
