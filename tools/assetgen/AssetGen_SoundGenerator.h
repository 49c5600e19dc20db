#pragma once

#include "AssetGen_Context.h"

namespace AssetGen {

// The sound engine's test files (AssetGen_SoundTable.h); false, with the
// reason on standard error, when one cannot be made or written.
bool GenerateTestSounds(const Context& context);
// The game's sound effects and music (MyGame_SoundEffects.h) into
// "\Resources\FX\"; false, with the reason on standard error, when one
// cannot be written.
bool GenerateSoundEffects(const Context& context);

}  // namespace AssetGen
