#pragma once

#include "AssetGen_Context.h"

namespace AssetGen {

// The sound engine's test files (AssetGen_SoundTable.h); false, with the
// reason on standard error, when one cannot be made or written.
bool GenerateTestSounds(const Context& context);

}  // namespace AssetGen
