#pragma once

#include "AssetGen_Context.h"

namespace AssetGen {

// Every sprite sheet the level tables name, each exactly its grid of cells,
// with the contact sheet of them all beside the bin folder for review.
bool GenerateSpriteSheets(const Context& context);

}  // namespace AssetGen
