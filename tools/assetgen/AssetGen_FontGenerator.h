#pragma once

#include "AssetGen_Context.h"
#include "AssetGen_FontTable.h"

namespace AssetGen {

// Rasterises one font into its glyph file and square image; false, with the
// reason on standard error, when the font cannot be read or a glyph does not
// fit its cell.
bool GenerateFont(const Context& context, const FontSpec& font);

// Every font of the table.
bool GenerateFonts(const Context& context);

}  // namespace AssetGen
