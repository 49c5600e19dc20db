#pragma once

#include "Engine_BitmapFont.h"

namespace AssetGen {

// A bitmap font to rasterise: where the engine looks for it (without
// extension), the TrueType file it comes from, the pixel size of its em, the
// side of a glyph cell and the side of the square image.
struct FontSpec {
  const char* enginePath;
  const char* trueTypeFile;
  int pixelSize;
  int cellSize;
  int imageSize;
};

constexpr FontSpec Fonts[] = {
    {Engine::BitmapFont::DefaultFontPath, "DejaVuSans.ttf", 16, 24, 256},
};

}  // namespace AssetGen
