#pragma once

#include "AssetGen_Context.h"

namespace AssetGen {

// The tile map's fixture information files (AssetGen_TileMapTable.h); false,
// with the reason on standard error, when one cannot be written.
bool GenerateTileMapFixtures(const Context& context);

}  // namespace AssetGen
