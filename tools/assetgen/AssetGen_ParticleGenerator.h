#pragma once

#include "AssetGen_Context.h"

namespace AssetGen {

// Every particle texture of the game's table, RGBA with soft alpha.
bool GenerateParticleTextures(const Context& context);

}  // namespace AssetGen
