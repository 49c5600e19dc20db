#pragma once

#include "AssetGen_Context.h"

namespace AssetGen {

// The GUI's skins with their slice files, the loose skin pictures, the
// overlays and the arrow cursor; false, with the reason on standard error,
// when a file cannot be written.
bool GenerateGuiResources(const Context& context);

}  // namespace AssetGen
