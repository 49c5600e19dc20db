#include "Internal_TextureOGL.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <numeric>

#include "Internal_OGLRenderer.h"
#include "Core_Report.h"
#include "Core_StoredPath.h"
#include "Internal_TextureBindings.h"
#include "OS_FileSystem.h"
#include "OS_GL.h"
#include "OS_Image.h"
#include "OS_ImageFault.h"
#include "OS_PngRows.h"
#include "Renderer_MipChain.h"
#include "Renderer_PictureSheet.h"
#include "Renderer_Surface.h"
#include "Renderer_TextureManager.h"

namespace Renderer {
namespace {

constexpr Core::FileKind StripKind{"Stored mip levels", "not an image"};

constexpr int BytesPerPixel = 4;
// Rows a band of an upload from a file's rows holds: a few hundred
// kilobytes, reused for the whole image, where the image is megabytes.
constexpr std::size_t BandBytes = std::size_t{256} << 10;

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

// Tells the driver, before level 0 arrives, whether more levels follow: it
// sizes a texture's storage by the minification filter it finds then, and
// takes a new texture's default filter to mean a single level. Levels it made
// no room for get storage of their own, copied into a new block holding the
// whole chain at the first draw. The draw sets its own filter.
void ExpectLevels(int lastLevel) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, lastLevel > 0 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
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

}  // namespace

// The front's texture factory: the engine's one texture class, or a picture
// of a sheet drawn from one.
Core::SmartPtr<ITexture> TextureManager::CreateTexture(const Core::String& path, bool mipmaps) {
  if (ITexture* loaded = Find(path)) return Core::SmartPtr<ITexture>(loaded);
  Core::String sheetPath;
  PictureSheets::Place place;
  if (PictureSheets::Find(path, sheetPath, place)) return SheetPicture::Create(path, sheetPath, place);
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

void TextureOGL::Unload() {
  DeleteName();
  pending.reset();
  laterLevels.reset();
  coverage.reset();
  mipDeviation.reset();
}

const TextureCoverage* TextureOGL::GetCoverage() const {
  if (pending) UploadImage();
  return coverage ? &*coverage : nullptr;
}

std::uint32_t TextureOGL::GetHandle() const {
  if (pending) UploadImage();
  return handle;
}

// Read back rather than kept from the upload: the decoded pixels are let go
// level by level as they go up, and only the few textures drawn minified
// ever ask.
const MipDeviation* TextureOGL::GetMipDeviation() const {
  if (!hasMipmaps) return nullptr;
  if (mipDeviation) return &*mipDeviation;
  GetHandle();
  PrepareMipLevels();
  const std::uint32_t name = handle;
  if (name == 0 || !OS::HasCurrentGLContext()) return nullptr;
  TextureBindings::BindNow(false, name);
  GLint savedAlignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &savedAlignment);
  // Whole RGBA rows, without padding, at any width.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  std::vector<std::vector<std::uint8_t>> pixels;
  std::vector<MipDeviation::Level> levels;
  for (GLint level = 0;; ++level) {
    GLint w = 0;
    GLint h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
    if (w <= 0 || h <= 0) break;
    pixels.emplace_back(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * BytesPerPixel);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, pixels.back().data());
    levels.push_back({pixels.back().data(), w, h});
    if (w == 1 && h == 1) break;
  }
  glPixelStorei(GL_PACK_ALIGNMENT, savedAlignment);
  mipDeviation.emplace(levels);
  return &*mipDeviation;
}

void TextureOGL::Load() {
  hasMipmaps = mipmapsRequested;
  coverage.reset();
  mipDeviation.reset();
  format = 0;
  const Core::String path = OpenablePath();
  if (ReadImage(path)) return;
  const Core::SmartPtr<Surface> surface(ENGINE_NEW Surface(path));
  UploadSurface(*surface);
}

// The name is kept from a record or a script and opened again at a reload,
// at a sheet's fill and at the first use: where it leads is judged each
// time, since a link on the way may have changed in between. A name refused
// is the empty name, which opens nothing and gives the checkerboard.
Core::String TextureOGL::OpenablePath() const {
  return Core::ResourcePathLeadsOut(fileName) ? Core::String() : fileName;
}

// The image's size from its header; with a context to upload to later, the
// file's bytes too, and those of the levels stored beside it when level 0
// will be the image itself.
bool TextureOGL::ReadImage(const Core::String& openedPath) {
  pending.reset();
  laterLevels.reset();
  width = 0;
  height = 0;
  if (!Surface::IsImagePath(openedPath)) return false;
  const std::string path = openedPath.ToStdString();
  if (!OS::HasCurrentGLContext()) return OS::ReadImageSize(path, width, height);
  auto image = std::make_unique<PendingImage>();
  if (!OS::ReadRegularFile(path, image->image) ||
      !OS::ReadImageBytesSize(image->image.data(), image->image.size(), width, height)) {
    return false;
  }
  const UploadLimits limits = ReadUploadLimits();
  // The strip's name is the image's with its own last part, which may be a
  // link of its own.
  const std::string strip = MipChain::StripPath(path);
  if (mipmapsRequested && UploadSide(width, limits) == width && UploadSide(height, limits) == height &&
      (Core::ResourcePathLeadsOut(Core::String(strip)) || !OS::ReadRegularFile(strip, image->storedLevels))) {
    image->storedLevels.clear();
  }
  pending = std::move(image);
  return true;
}

// Level 0 is the image brought to a size the driver takes; with mipmaps the
// chain runs down to 1 x 1, every level resampled from the full-size image
// unless stored beside it. Where level 0 is the image itself, it goes from
// the file's rows to the driver a band at a time, so that no decoded picture
// exists whole, and alone: the stored levels follow the same way at the first
// draw that samples them (PrepareMipLevels). Files the row reader does not take
// are decoded whole, each level turned into a surface's layout where it lies
// and uploaded from there (the image is let go before the strip is decoded).
// Levels to resample keep the image as decoded, and level 0 then goes from a
// copy. An image that no longer decodes (its data damaged behind an intact
// header) becomes what a surface of its path gives.
void TextureOGL::UploadImage() const {
  if (!OS::HasCurrentGLContext()) return;
  std::unique_ptr<PendingImage> image = std::move(pending);
  const UploadLimits limits = ReadUploadLimits();
  const std::int32_t levelWidth = UploadSide(width, limits);
  const std::int32_t levelHeight = UploadSide(height, limits);
  const int lastLevel = mipmapsRequested ? MipChain::LevelCount(levelWidth, levelHeight) : 0;
  // Stored levels were read only for a level 0 that is the image itself.
  const bool levelZeroIsImage =
      levelWidth == width && levelHeight == height && (lastLevel == 0 || !image->storedLevels.empty());
  if (levelZeroIsImage && UploadLevelZeroInBands(*image, 0, true)) {
    if (lastLevel > 0) laterLevels = std::move(image);
    return;
  }
  OS::DecodedPixels decoded;
  OS::Bitmap source;
  const bool isDecoded = levelZeroIsImage ? OS::DecodeImageBytes(image->image.data(), image->image.size(), decoded)
                                          : OS::DecodeImageBytes(image->image.data(), image->image.size(), source);
  if (!isDecoded) {
    UploadSurfacePixels(*Core::SmartPtr<Surface>(ENGINE_NEW Surface(OpenablePath())));
    return;
  }
  const TightUnpacking unpacking;
  glGenTextures(1, &handle);
  TextureBindings::BindNow(false, handle);
  ExpectLevels(lastLevel);
  if (levelZeroIsImage) {
    UploadLevel(0, decoded.pixels.get(), width, height, width);
    decoded = OS::DecodedPixels();
    UploadStoredLevels(*image, lastLevel);
    return;
  }
  OS::Bitmap level;
  for (int index = 0; index <= lastLevel; ++index) {
    if (MipChain::MakeLevel(source, MipChain::LevelSide(levelWidth, index), MipChain::LevelSide(levelHeight, index),
                            level)) {
      UploadLevel(index, level.pixels.data(), level.width, level.height, level.width);
    }
  }
}

bool TextureOGL::HoldsMipLevels() const {
  if (pending) UploadImage();
  return hasMipmaps && !laterLevels;
}

bool TextureOGL::PrepareMipLevels() const {
  if (pending) UploadImage();
  if (!laterLevels || !OS::HasCurrentGLContext()) return false;
  std::unique_ptr<PendingImage> image = std::move(laterLevels);
  DeleteName();
  const int lastLevel = MipChain::LevelCount(width, height);
  if (UploadLevelZeroInBands(*image, lastLevel, false)) {
    UploadStoredLevels(*image, lastLevel);
  } else {
    // Rows read once read again; should they not, the whole decoder uploads
    // every level at once.
    pending = std::move(image);
    UploadImage();
  }
  return true;
}

// A new texture name with level 0 from the image file's rows, expecting the
// levels up to `lastLevel`, its coverage measured when asked; false, with no
// name left, when the row reader does not take the file or its data breaks
// off part way (the whole decoder then has its say).
bool TextureOGL::UploadLevelZeroInBands(const PendingImage& image, int lastLevel, bool measure) const {
  OS::PngRows rows;
  if (!rows.Open(image.image.data(), image.image.size()) || rows.Width() != width || rows.Height() != height) {
    return false;
  }
  const TightUnpacking unpacking;
  glGenTextures(1, &handle);
  TextureBindings::BindNow(false, handle);
  ExpectLevels(lastLevel);
  if (measure) coverage.emplace(width, height);
  if (UploadRows(rows, 0, width, height, measure ? &*coverage : nullptr)) {
    if (measure) coverage->Finish();
    return true;
  }
  if (measure) coverage.reset();
  DeleteName();
  return false;
}

// A stored strip that is there and gives no levels is a damaged file, named
// as a picture is; one that decodes to another chain belongs to an older
// image and is resampled over without a word, as a missing one is.
void TextureOGL::ReportUnusableStrip(const std::vector<std::uint8_t>& bytes) const {
  if (bytes.empty()) return;
  int stripWidth = 0;
  int stripHeight = 0;
  const bool sized = OS::ReadImageBytesSize(bytes.data(), bytes.size(), stripWidth, stripHeight);
  if (sized && !MipChain::StripFits(stripWidth, stripHeight, width, height)) return;
  const OS::FileFault fault = sized ? OS::FileFault::Damaged : OS::WhyImageBytesFail(bytes.data(), bytes.size());
  Core::ReportFileFault(StripKind, Core::String(MipChain::StripPath(fileName.ToStdString())), fault);
}

// Levels 1 to `lastLevel` of the bound texture: from the stored strip's rows
// where they lie in it; else from the strip decoded whole; else (no strip
// that fits this image's chain) resampled from the image.
void TextureOGL::UploadStoredLevels(const PendingImage& image, int lastLevel) const {
  if (lastLevel == 0) return;
  const TightUnpacking unpacking;
  OS::PngRows strip;
  if (strip.Open(image.storedLevels.data(), image.storedLevels.size()) &&
      MipChain::StripFits(strip.Width(), strip.Height(), width, height) && UploadStripRows(strip, lastLevel)) {
    return;
  }
  if (UploadDecodedStrip(image.storedLevels, lastLevel)) return;
  ReportUnusableStrip(image.storedLevels);
  OS::Bitmap source;
  if (!OS::DecodeImageBytes(image.image.data(), image.image.size(), source)) return;
  OS::Bitmap level;
  for (int index = 1; index <= lastLevel; ++index) {
    if (MipChain::MakeLevel(source, MipChain::LevelSide(width, index), MipChain::LevelSide(height, index), level)) {
      UploadLevel(index, level.pixels.data(), level.width, level.height, level.width);
    }
  }
}

// The strip's levels lie one below the other from its top; false when its
// rows break off or are not laid out so.
bool TextureOGL::UploadStripRows(OS::PngRows& strip, int lastLevel) const {
  std::int32_t top = 0;
  for (int index = 1; index <= lastLevel; ++index) {
    const std::int32_t levelHeight = MipChain::LevelSide(height, index);
    if (MipChain::LevelTop(height, index) != top ||
        !UploadRows(strip, index, MipChain::LevelSide(width, index), levelHeight, nullptr)) {
      return false;
    }
    top += levelHeight;
  }
  return true;
}

// Levels 1 to `lastLevel` from the strip decoded whole, where they lie in
// it; false, with nothing uploaded, when the strip does not decode to this
// image's chain.
bool TextureOGL::UploadDecodedStrip(const std::vector<std::uint8_t>& bytes, int lastLevel) const {
  OS::DecodedPixels strip;
  if (!OS::DecodeImageBytes(bytes.data(), bytes.size(), strip) ||
      !MipChain::StripFits(strip.width, strip.height, width, height)) {
    return false;
  }
  const std::size_t rowBytes = static_cast<std::size_t>(strip.width) * BytesPerPixel;
  for (int index = 1; index <= lastLevel; ++index) {
    UploadLevel(index, strip.pixels.get() + static_cast<std::size_t>(MipChain::LevelTop(height, index)) * rowBytes,
                MipChain::LevelSide(width, index), MipChain::LevelSide(height, index), strip.width);
  }
  return true;
}

// The next h rows of `rows` (each as wide as its image; the level takes the
// left w texels) as level `level`, w x h, of the bound texture: turned into
// a surface's layout and uploaded a band at a time, and given to
// `levelCoverage` when there is one. The transparent fill of a band's rows
// looks at the rows above and below the band, so the buffer keeps those.
bool TextureOGL::UploadRows(OS::PngRows& rows, int level, std::int32_t w, std::int32_t h,
                            TextureCoverage* levelCoverage) const {
  const std::int32_t rowPixels = rows.Width();
  const std::size_t rowBytes = static_cast<std::size_t>(rowPixels) * BytesPerPixel;
  const int band = static_cast<int>(std::clamp<std::size_t>(BandBytes / rowBytes, 1, static_cast<std::size_t>(h)));
  // Slot 0 holds the row above the band, then the band, then the row below;
  // the band turned bottom-up follows. Every byte the upload reads is
  // written first, so the block is not cleared.
  const std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[static_cast<std::size_t>(2 * band + 2) * rowBytes]);
  const auto slot = [&](int index) { return buffer.get() + static_cast<std::size_t>(index) * rowBytes; };
  std::uint8_t* const flipped = slot(band + 2);
  const std::size_t usedBytes = static_cast<std::size_t>(w) * BytesPerPixel;
  glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rowPixels);
  bool read = rows.Read(slot(1), std::min(band + 1, h), rowBytes);
  for (int start = 0; read && start < h;) {
    const int count = std::min(band, h - start);
    const int above = start > 0 ? 1 : 0;
    const int below = start + count < h ? 1 : 0;
    Surface::FillTransparentRows(slot(1 - above), w, above + count + below, rowBytes, above, above + count,
                                 CellsOfLevel(level, w, h, start - above));
    // Bottom-up, as a surface's rows are.
    for (int i = 0; i < count; ++i) {
      std::memcpy(flipped + static_cast<std::size_t>(count - 1 - i) * rowBytes, slot(1 + i), usedBytes);
      if (levelCoverage) levelCoverage->AddRow(h - 1 - (start + i), slot(1 + i));
    }
    glTexSubImage2D(GL_TEXTURE_2D, level, 0, h - start - count, w, count, GL_RGBA, GL_UNSIGNED_BYTE, flipped);
    start += count;
    if (start >= h) break;
    // The band's last row and the row below it begin the next.
    std::memcpy(slot(0), slot(count), rowBytes);
    std::memcpy(slot(1), slot(count + 1), rowBytes);
    read = rows.Read(slot(2), std::min(band, h - 1 - start), rowBytes);
  }
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  return read;
}

// A w x h block of RGBA rows `rowPixels` apart, top row first, converted
// where it lies and uploaded from there.
void TextureOGL::UploadLevel(int level, std::uint8_t* pixels, std::int32_t w, std::int32_t h,
                             std::int32_t rowPixels) const {
  Surface::ConvertInPlace(pixels, w, h, static_cast<std::size_t>(rowPixels) * BytesPerPixel,
                          CellsOfLevel(level, w, h, 0));
  if (level == 0 && rowPixels == w) coverage.emplace(pixels, w, h);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rowPixels);
  glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void TextureOGL::UploadSurface(const Surface& surface) {
  format = 0;
  width = surface.GetWidth();
  height = surface.GetHeight();
  handle = 0;
  hasMipmaps = mipmapsRequested;
  UploadSurfacePixels(surface);
}

// GLU scales a chain to powers of two itself; a single level is scaled here
// only when the driver would not take it as it is.
void TextureOGL::UploadSurfacePixels(const Surface& surface) const {
  if (!OS::HasCurrentGLContext()) return;
  const std::int32_t surfaceWidth = surface.GetWidth();
  const std::int32_t surfaceHeight = surface.GetHeight();
  const TightUnpacking unpacking;
  glGenTextures(1, &handle);
  TextureBindings::BindNow(false, handle);
  const std::uint8_t* pixels = surface.GetPixels().data();
  ExpectLevels(mipmapsRequested ? 1 : 0);
  if (mipmapsRequested) {
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, surfaceWidth, surfaceHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return;
  }
  const UploadLimits limits = ReadUploadLimits();
  const bool tooLarge = surfaceWidth > limits.maxSize || surfaceHeight > limits.maxSize;
  const bool badSides = !limits.nonPowerOfTwo && (!IsPowerOfTwo(surfaceWidth) || !IsPowerOfTwo(surfaceHeight));
  if (!tooLarge && !badSides) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, surfaceWidth, surfaceHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return;
  }
  const std::int32_t w = std::min(NearestPowerOfTwo(surfaceWidth), limits.maxSize);
  const std::int32_t h = std::min(NearestPowerOfTwo(surfaceHeight), limits.maxSize);
  std::vector<std::uint8_t> scaled(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * BytesPerPixel);
  gluScaleImage(GL_RGBA, surfaceWidth, surfaceHeight, GL_UNSIGNED_BYTE, pixels, w, h, GL_UNSIGNED_BYTE,
                scaled.data());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, scaled.data());
}

void TextureOGL::FillCellsApart(std::int32_t w, std::int32_t h) {
  if (w <= 0 || h <= 0) return;
  const std::int32_t keptWidth = std::gcd(cellWidth, w);
  const std::int32_t keptHeight = std::gcd(cellHeight, h);
  if (keptWidth == cellWidth && keptHeight == cellHeight) return;
  cellWidth = keptWidth;
  cellHeight = keptHeight;
  if (handle != 0) Reload();
}

// A level resampled from the image, or the image brought to another size,
// has no cells of the image's texels.
SheetCells TextureOGL::CellsOfLevel(int level, std::int32_t w, std::int32_t h, std::int32_t top) const {
  if (level != 0 || w != width || h != height) return SheetCells{};
  return SheetCells{cellWidth, cellHeight, top};
}

// A context that has gone took its names with it: nothing to delete then.
void TextureOGL::DeleteName() const {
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
