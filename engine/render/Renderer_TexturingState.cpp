/*
 * Restores a texture unit's defaults and compares two units' settings field by field, so a new
 * field must be added to the comparison by hand.
 */
#include "Renderer_TexturingState.h"

namespace Renderer {

void TexturingState::Reset() {
  environmentMode = 1;
  filter = 0;
  wrapS = 0;
  wrapT = 0;
  enabled = false;
}

bool TexturingState::operator==(const TexturingState& other) const {
  return environmentMode == other.environmentMode && filter == other.filter && wrapS == other.wrapS &&
         wrapT == other.wrapT && enabled == other.enabled && textureGeneration == other.textureGeneration &&
         oneDimensional == other.oneDimensional;
}

}  // namespace Renderer
