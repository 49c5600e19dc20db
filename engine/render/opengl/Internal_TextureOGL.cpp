#include "Internal_TextureOGL.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <bitset>
#include <cstdint>

#include "Internal_OGLRenderer.h"
#include "Internal_TextureBindings.h"
#include "OS_GL.h"
#include "OS_Image.h"
#include "Renderer_MipChain.h"
#include "Renderer_Surface.h"
#include "Renderer_TextureManager.h"

namespace Renderer {
namespace {

constexpr int BytesPerPixel = 4;

// What the driver accepts: the largest side, and whether sides need not be
// powers of two.
struct UploadLimits {
  std::int32_t maxSize = 0;
  bool nonPowerOfTwo = false;
};

UploadLimits ReadUploadLimits() {
  UploadLimits limits;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  limits.maxSize = maxSize;
  limits.nonPowerOfTwo = OGLRenderer::IsGLExtensionSupported("GL_ARB_texture_non_power_of_two");
  return limits;
}

// Each side on its own, so the aspect may change at the size limit.
std::int32_t UploadSide(std::int32_t side, const UploadLimits& limits) {
  const std::int32_t rounded = limits.nonPowerOfTwo ? side : NearestPowerOfTwo(side);
  return std::min(rounded, limits.maxSize);
}

// Uploads read rows byte-packed; the caller's alignment comes back afterwards.
class TightUnpacking {
 public:
  TightUnpacking() {
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &saved);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  }
  ~TightUnpacking() { glPixelStorei(GL_UNPACK_ALIGNMENT, saved); }
  TightUnpacking(const TightUnpacking&) = delete;
  TightUnpacking& operator=(const TightUnpacking&) = delete;

 private:
  GLint saved = 4;
};

Core::SmartPtr<Surface> MakeLevel(const OS::Bitmap& source, std::int32_t width, std::int32_t height) {
  if (width == source.width && height == source.height) return Surface::FromBitmap(source);
  OS::Bitmap level;
  if (!MipChain::MakeLevel(source, width, height, level)) return Core::SmartPtr<Surface>();
  return Surface::FromBitmap(level);
}

}  // namespace

// The front's texture factory: the engine's one texture class.
Core::SmartPtr<ITexture> TextureManager::CreateTexture(const Core::String& path, bool mipmaps) {
  return TextureOGL::Create(path, mipmaps);
}

Core::SmartPtr<ITexture> TextureOGL::Create(const Core::String& path, bool mipmaps) {
  if (ITexture* loaded = TextureManager::Find(path)) return Core::SmartPtr<ITexture>(loaded);
  TextureOGL* texture = ENGINE_NEW TextureOGL(path, mipmaps);
  TextureManager::Add(path, texture);
  return Core::SmartPtr<ITexture>(texture);
}

TextureOGL::TextureOGL(const Core::String& path, bool mipmaps) : fileName(path), mipmapsRequested(mipmaps) {
  Load();
}

TextureOGL::~TextureOGL() {
  TextureManager::Remove(fileName, this);
  DeleteName();
}

void TextureOGL::Reload() {
  DeleteName();
  Load();
}

void TextureOGL::Unload() { DeleteName(); }

void TextureOGL::Load() {
  hasMipmaps = mipmapsRequested;
  if (LoadImageLevels()) return;
  const Core::SmartPtr<Surface> surface(ENGINE_NEW Surface(fileName));
  UploadSurface(*surface);
}

// Level 0 is the image brought to a size the driver takes; with mipmaps the
// chain runs down to 1 x 1, every level resampled from the full-size image.
// When level 0 is the image itself, levels stored beside the file (the asset
// generator's, the same pixels) spare the resampling.
bool TextureOGL::LoadImageLevels() {
  format = 0;
  if (!Surface::IsImagePath(fileName)) return false;
  // With no context nothing is uploaded and only the size is kept: the header
  // gives it without decoding pixels nobody will see (a level's sheets, built
  // again and again by the headless game, are most of its build time).
  if (!OS::HasCurrentGLContext()) return OS::ReadImageSize(fileName.ToStdString(), width, height);
  OS::Bitmap source;
  if (!OS::DecodeImage(fileName.ToStdString(), source)) return false;
  width = source.width;
  height = source.height;
  const UploadLimits limits = ReadUploadLimits();
  const std::int32_t levelWidth = UploadSide(width, limits);
  const std::int32_t levelHeight = UploadSide(height, limits);
  std::vector<OS::Bitmap> stored;
  if (mipmapsRequested && levelWidth == width && levelHeight == height) {
    MipChain::ReadStrip(fileName.ToStdString(), width, height, stored);
  }
  std::vector<Core::SmartPtr<Surface>> levels;
  for (int level = 0;; ++level) {
    const std::int32_t w = MipChain::LevelSide(levelWidth, level);
    const std::int32_t h = MipChain::LevelSide(levelHeight, level);
    const bool isStored = level > 0 && static_cast<std::size_t>(level) <= stored.size();
    levels.push_back(isStored ? Surface::FromBitmap(stored[static_cast<std::size_t>(level) - 1])
                              : MakeLevel(source, w, h));
    if (!levels.back()) return false;
    if (!mipmapsRequested || (w == 1 && h == 1)) break;
  }
  UploadLevels(levels);
  return true;
}

void TextureOGL::UploadLevels(const std::vector<Core::SmartPtr<Surface>>& levels) {
  const TightUnpacking unpacking;
  glGenTextures(1, &handle);
  TextureBindings::BindNow(false, handle);
  for (std::size_t level = 0; level < levels.size(); ++level) {
    const Surface& surface = *levels[level];
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA, surface.GetWidth(), surface.GetHeight(), 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, surface.GetPixels().data());
  }
}

// GLU scales a chain to powers of two itself; a single level is scaled here
// only when the driver would not take it as it is.
void TextureOGL::UploadSurface(const Surface& surface) {
  format = 0;
  width = surface.GetWidth();
  height = surface.GetHeight();
  handle = 0;
  hasMipmaps = mipmapsRequested;
  if (!OS::HasCurrentGLContext()) return;
  const TightUnpacking unpacking;
  glGenTextures(1, &handle);
  TextureBindings::BindNow(false, handle);
  const std::uint8_t* pixels = surface.GetPixels().data();
  if (mipmapsRequested) {
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return;
  }
  const UploadLimits limits = ReadUploadLimits();
  const bool tooLarge = width > limits.maxSize || height > limits.maxSize;
  const bool badSides = !limits.nonPowerOfTwo && (!IsPowerOfTwo(width) || !IsPowerOfTwo(height));
  if (!tooLarge && !badSides) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return;
  }
  const std::int32_t w = std::min(NearestPowerOfTwo(width), limits.maxSize);
  const std::int32_t h = std::min(NearestPowerOfTwo(height), limits.maxSize);
  std::vector<std::uint8_t> scaled(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * BytesPerPixel);
  gluScaleImage(GL_RGBA, width, height, GL_UNSIGNED_BYTE, pixels, w, h, GL_UNSIGNED_BYTE, scaled.data());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, scaled.data());
}

// A context that has gone took its names with it: nothing to delete then.
void TextureOGL::DeleteName() {
  if (handle != 0 && OS::HasCurrentGLContext()) {
    glDeleteTextures(1, &handle);
    TextureBindings::Deleted(handle);
  }
  handle = 0;
}

std::int32_t NearestPowerOfTwo(std::int32_t n) {
  if (n < 1) return 1;
  if (IsPowerOfTwo(static_cast<std::uint32_t>(n))) return n;
  std::int64_t lower = 1;
  while (lower * 2 < n) lower *= 2;
  const std::int64_t upper = lower * 2;
  const std::int64_t nearest = n - lower < upper - n ? lower : upper;
  return static_cast<std::int32_t>(std::min<std::int64_t>(nearest, INT32_MAX / 2 + 1));
}

bool IsPowerOfTwo(std::uint32_t n) { return std::bitset<32>(n).count() == 1; }

}  // namespace Renderer
