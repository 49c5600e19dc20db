/*
 * Reads and writes a glyph record field by field, which keeps struct padding out of the file: 2
 * bytes of code plus eight 4-byte fields make 34.
 */
#include "Engine_GlyphMetrics.h"

#include "Core_File.h"

namespace Engine {

void GlyphMetrics::Save(Core::File& file) const {
  file.WriteValue(code);
  file.WriteValue(width);
  file.WriteValue(advance);
  file.WriteValue(height);
  file.WriteValue(unused1);
  file.WriteValue(unused2);
  file.WriteValue(offsetX);
  file.WriteValue(spacing);
  file.WriteValue(offsetY);
}

// Must keep the order of Save.
void GlyphMetrics::Load(Core::File& file) {
  file.ReadValue(code);
  file.ReadValue(width);
  file.ReadValue(advance);
  file.ReadValue(height);
  file.ReadValue(unused1);
  file.ReadValue(unused2);
  file.ReadValue(offsetX);
  file.ReadValue(spacing);
  file.ReadValue(offsetY);
}

}  // namespace Engine
