#pragma once

#include <array>
#include <cstdint>

#include "Core_Object.h"
#include "Core_String.h"
#include "Engine_GlyphMetrics.h"
#include "OS_FileFault.h"
#include "Renderer_ITexture.h"

namespace Core {
class File;
}

namespace Engine {

// A font drawn from an image of 96 square cells (the characters 32 to 127, ten
// to a row, from the top left) and a glyph file of metrics beside it: "<name>.png"
// and "<name>.fbf". Immutable once loaded. Queries for characters outside
// 32..127 answer with the space's values.
class BitmapFont : public Core::Object {
 public:
  static constexpr std::int32_t FirstCharacter = 32;
  static constexpr std::int32_t GlyphCount = 96;
  static constexpr std::int32_t CellsPerRow = 10;
  // Bytes of one glyph record in the glyph file.
  static constexpr std::int32_t GlyphRecordBytes = 34;
  // Below the executable's folder, without extension; the asset generator
  // writes the default font there.
  static constexpr const char* DefaultFontPath = "\\Resources\\Fonts\\DefaultFont\\DefaultFont";
  // Eight floats: (u, v) of the cell's lower left, lower right, upper right
  // and upper left corners.
  using TexCoords = std::array<float, 8>;

  // The executable's folder followed by the default font's path, without extension.
  static Core::String GetDefaultFontName();

  // An empty name loads the default font. A missing or malformed glyph file
  // leaves every metric 0 and is named once on the engine's report path; a
  // missing image gives the texture cache's checkerboard. A glyph file below
  // Resources that leads out of it at this moment
  // (Core::ResourcePathLeadsOut) is not opened and leaves every metric 0
  // without a word, as Unopened does.
  explicit BitmapFont(const Core::String& name);
  // A font that keeps `name` but opens nothing, as if its files were missing:
  // for a name that may not be opened.
  static Core::SmartPtr<BitmapFont> Unopened(const Core::String& name);

  const Core::String& GetName() const { return name; }
  float GetLineHeight() const { return static_cast<float>(lineHeight); }
  std::int32_t GetCellSize() const { return cellSize; }
  std::int32_t GetLineOffset() const { return lineOffset; }
  std::int32_t GetGlyphLineOffset() const { return glyphLineOffset; }
  void GetGlyphMetrics(std::int32_t character, GlyphMetrics& metrics) const;
  void GetGlyphTexCoords(std::int32_t character, float texCoords[8]) const;
  Core::SmartPtr<Renderer::ITexture> GetTexture() const { return texture; }

  // Size of the text's bounding box; lines go down by the line height, a
  // carriage return goes back to the line start, and a tab is four spaces.
  void MeasureText(const Core::String& text, float& width, float& height) const;

 private:
  struct NothingOpened {};
  BitmapFont(const Core::String& name, NothingOpened);

  static std::int32_t GlyphIndex(std::int32_t character);
  // None when the whole file was read.
  OS::FileFault ReadGlyphFile(Core::File& file);
  void ComputeTexCoords();

  std::array<GlyphMetrics, GlyphCount> glyphs{};
  std::array<TexCoords, GlyphCount> glyphTexCoords{};
  Core::String name;
  std::int32_t lineOffset = 0;
  std::int32_t cellSize = 0;
  std::int32_t glyphLineOffset = 0;
  std::int32_t lineHeight = 0;
  Core::SmartPtr<Renderer::ITexture> texture;
};

}  // namespace Engine
