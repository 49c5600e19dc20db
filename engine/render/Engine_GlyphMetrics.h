#pragma once

#include <cstdint>

namespace Core {
class File;
}

namespace Engine {

// One glyph of a bitmap font, as its glyph file stores it. Pixels; the glyph's
// quad is a whole cell of the font image.
struct GlyphMetrics {
  // The 34-byte record of the glyph file: the fields in order, little-endian, no padding.
  void Save(Core::File& file) const;
  void Load(Core::File& file);

  // The character as written; the record's position decides which it describes.
  std::uint16_t code = 0;
  // Measured box of the glyph.
  std::int32_t width = 0;
  // Pen movement past the glyph (with `spacing` taken back).
  std::int32_t advance = 0;
  std::int32_t height = 0;
  std::int32_t unused1 = 0;
  std::int32_t unused2 = 0;
  // Column of the glyph's origin within its cell.
  float offsetX = 0.0f;
  // Added before every glyph that does not open a line, taken back after it.
  std::int32_t spacing = 0;
  // Row of the glyph's top within its cell, from the cell's top.
  std::int32_t offsetY = 0;
};

}  // namespace Engine
