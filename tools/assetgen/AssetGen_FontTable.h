#pragma once

#include <string>

#include "Engine_BitmapFont.h"

namespace AssetGen {

// A bitmap font to rasterise: its name (the folder and base name below
// "\Resources\Fonts\", as the text rows spell it), the TrueType file it comes
// from, the pixel size of its em, the side of a glyph cell, the side of the
// square image, and an advance every glyph is given in place of its own
// (0 keeps the font's).
struct FontSpec {
  const char* name;
  const char* trueTypeFile;
  int pixelSize;
  int cellSize;
  int imageSize;
  int fixedAdvance;
};

constexpr const char* FontFolder = "\\Resources\\Fonts\\";

constexpr FontSpec Fonts[] = {
    {"DefaultFont", "DejaVuSans.ttf", 16, 24, 256, 0},
    // The level titles, typed in even letters: every character advances
    // exactly 9.
    {"GameLevelFont0", "DejaVuSansMono-Bold.ttf", 15, 24, 256, 9},
    // The orb count: large bold digits.
    {"orbFont", "DejaVuSans-Bold.ttf", 28, 40, 512, 0},
    {"PhotoTextFont", "DejaVuSans-Bold.ttf", 14, 24, 256, 0},
    // The speaker's lines in the opening: a terminal's letters.
    {"Speaker_txt", "DejaVuSansMono.ttf", 14, 24, 256, 0},
    {"EndFont", "DejaVuSerif.ttf", 20, 32, 512, 0},
    {"CreditsFont", "DejaVuSans.ttf", 18, 32, 512, 0},
};

// Below the executable's folder, without extension: "\Resources\Fonts\F\F".
inline std::string FontPath(const char* name) { return std::string(FontFolder) + name + "\\" + name; }

// The font of that name, spelled exactly; null for none.
inline const FontSpec* FontNamed(const char* name) {
  for (const FontSpec& font : Fonts) {
    if (std::string(font.name) == name) return &font;
  }
  return nullptr;
}

}  // namespace AssetGen
