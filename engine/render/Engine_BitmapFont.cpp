#include "Engine_BitmapFont.h"

#include <algorithm>

#include "Core_File.h"
#include "Core_Report.h"
#include "Core_StoredPath.h"
#include "PAL_FileSystem.h"
#include "Renderer_TextureManager.h"

namespace Engine {
namespace {

// After the name: eight header values and the 96 glyph records of 34 bytes.
constexpr std::int64_t HeaderAndRecordBytes = 8 * 4 + BitmapFont::GlyphCount * BitmapFont::GlyphRecordBytes;

// A glyph file begins with its font's family name; a stated length beyond
// this is no name at all, and the file no glyph file.
constexpr std::int32_t MostNameCharacters = 1024;

constexpr Core::FileKind GlyphFileKind{"Glyph file", "not a glyph file"};

constexpr char NewLine = 10;
constexpr char CarriageReturn = 13;
constexpr char Tab = 9;
constexpr char Space = 32;

// A measured box: x and y of its corner nearest the origin, then its size.
struct Box {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
};

Box Union(const Box& a, const Box& b) {
  const float x = std::min(a.x, b.x);
  const float y = std::min(a.y, b.y);
  const float right = std::max(a.x + a.width, b.x + b.width);
  const float top = std::max(a.y + a.height, b.y + b.height);
  return Box{x, y, right - x, top - y};
}

void Skip(Core::File& file, std::int32_t bytes) {
  std::uint8_t scratch[64];
  while (bytes > 0 && !file.HasFailed()) {
    const std::int32_t chunk = std::min<std::int32_t>(bytes, sizeof(scratch));
    file.Read(scratch, chunk);
    bytes -= chunk;
  }
}

}  // namespace

Core::String BitmapFont::GetDefaultFontName() {
  return Core::String(PAL::GetExecutableDirectory()) + DefaultFontPath;
}

BitmapFont::BitmapFont(const Core::String& fontName) : name(fontName.empty() ? GetDefaultFontName() : fontName) {
  texture = Renderer::TextureManager::CreateTexture(name + ".png", true);
  const Core::String glyphPath = name + ".fbf";
  // A record's font name is judged as the name it keeps; the glyph file is
  // that name with an ending, which may be a link of its own, so where it
  // leads is judged as it is opened. One that leads out opens nothing, as a
  // font a record may not open does (Unopened).
  if (Core::ResourcePathLeadsOut(glyphPath)) {
    ComputeTexCoords();
    return;
  }
  Core::DiskFile file;
  const OS::FileFault fault = file.Open(glyphPath, 0) ? ReadGlyphFile(file) : OS::WhyNotOpened(glyphPath.ToStdString());
  if (fault != OS::FileFault::None) {
    glyphs = {};
    lineOffset = cellSize = glyphLineOffset = lineHeight = 0;
    Core::ReportFileFault(GlyphFileKind, glyphPath, fault);
  }
  ComputeTexCoords();
}

// The cache's name for no file at all gives its checkerboard without a look
// at the file system.
BitmapFont::BitmapFont(const Core::String& fontName, NothingOpened)
    : name(fontName), texture(Renderer::TextureManager::CreateTexture(Core::String(), true)) {
  ComputeTexCoords();
}

Core::SmartPtr<BitmapFont> BitmapFont::Unopened(const Core::String& name) {
  return Core::SmartPtr<BitmapFont>(ENGINE_NEW BitmapFont(name, NothingOpened{}));
}

// The name length is checked against the bytes that follow before anything is
// trusted, so a damaged file neither reads far nor leaves half a font.
OS::FileFault BitmapFont::ReadGlyphFile(Core::File& file) {
  if (file.GetRemaining() == 0) return OS::FileFault::Empty;
  std::int32_t nameLength = 0;
  file.ReadValue(nameLength);
  if (file.HasFailed()) return OS::FileFault::CutShort;
  if (nameLength < 0 || nameLength > MostNameCharacters) return OS::FileFault::NotOfItsKind;
  if (2 * static_cast<std::int64_t>(nameLength) + HeaderAndRecordBytes > file.GetRemaining()) {
    return OS::FileFault::CutShort;
  }
  Skip(file, 2 * nameLength);
  std::int32_t unused = 0;
  file.ReadValue(unused);
  file.ReadValue(lineOffset);
  file.ReadValue(unused);
  file.ReadValue(cellSize);
  file.ReadValue(unused);
  file.ReadValue(glyphLineOffset);
  file.ReadValue(lineHeight);
  file.ReadValue(unused);
  for (GlyphMetrics& glyph : glyphs) glyph.Load(file);
  return file.HasFailed() ? OS::FileFault::Unreadable : OS::FileFault::None;
}

// The image is taken to be square: its width serves both axes. Rows are
// counted from the top of the image, v from its bottom.
void BitmapFont::ComputeTexCoords() {
  if (!texture || texture->GetWidth() <= 0) return;
  const float size = static_cast<float>(texture->GetWidth());
  const float cell = static_cast<float>(cellSize);
  for (std::int32_t i = 0; i < GlyphCount; ++i) {
    const float x0 = static_cast<float>(i % CellsPerRow) * cell;
    const float x1 = x0 + cell;
    const float yTop = size - static_cast<float>(i / CellsPerRow) * cell;
    const float yBottom = yTop - cell;
    glyphTexCoords[static_cast<std::size_t>(i)] = {x0 / size, yBottom / size, x1 / size, yBottom / size,
                                                    x1 / size, yTop / size,    x0 / size, yTop / size};
  }
}

std::int32_t BitmapFont::GlyphIndex(std::int32_t character) {
  if (character < FirstCharacter || character >= FirstCharacter + GlyphCount) return 0;
  return character - FirstCharacter;
}

void BitmapFont::GetGlyphMetrics(std::int32_t character, GlyphMetrics& metrics) const {
  metrics = glyphs[static_cast<std::size_t>(GlyphIndex(character))];
}

void BitmapFont::GetGlyphTexCoords(std::int32_t character, float texCoords[8]) const {
  const TexCoords& source = glyphTexCoords[static_cast<std::size_t>(GlyphIndex(character))];
  std::copy(source.begin(), source.end(), texCoords);
}

// Measuring runs with y growing downwards from the first line's cell bottom;
// only the size of the box is answered.
void BitmapFont::MeasureText(const Core::String& text, float& width, float& height) const {
  const GlyphMetrics& space = glyphs[0];
  const float spaceAdvance = static_cast<float>(space.advance);
  float penX = 0.0f;
  float penY = static_cast<float>(cellSize);
  Box total;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char character = text[i];
    Box box;
    if (character == CarriageReturn) {
      penX = 0.0f;
      continue;
    }
    if (character == NewLine) {
      box = Box{penX, penY, 1.0f, static_cast<float>(lineHeight)};
      penY += static_cast<float>(lineHeight);
    } else {
      const GlyphMetrics& glyph = glyphs[static_cast<std::size_t>(GlyphIndex(character))];
      if (penX != 0.0f) penX += static_cast<float>(glyph.spacing);
      if (character == Space || character == Tab) {
        const float advance = character == Tab ? 4.0f * spaceAdvance : spaceAdvance;
        box = Box{penX, penY - static_cast<float>(lineOffset), advance, 1.0f};
        penX += advance;
      } else {
        // The metrics come from the glyph file as they are: summed as floats,
        // they cannot overflow.
        const float lineTop = static_cast<float>(glyphLineOffset) + static_cast<float>(lineOffset);
        box = Box{penX, penY - lineTop + static_cast<float>(glyph.offsetY), static_cast<float>(glyph.width),
                  static_cast<float>(glyph.height)};
        penX += static_cast<float>(glyph.advance) - static_cast<float>(glyph.spacing);
      }
    }
    total = Union(i == 0 ? box : total, box);
  }
  width = total.width;
  height = total.height;
}

}  // namespace Engine
