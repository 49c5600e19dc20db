#pragma once

#include "AssetGen_Context.h"

namespace AssetGen {

// The sound engine's test files (AssetGen_SoundTable.h); false, with the
// reason on standard error, when one cannot be made or written.
bool GenerateTestSounds(const Context& context);
// Every sound file of the game (AssetGen_SoundFiles.h): the group files into
// "\Resources\FX\", the level rows' files into "\Resources\Sounds\"; false,
// with the reason on standard error, when a level row's file has no voice
// or a file cannot be written.
bool GenerateSoundEffects(const Context& context);

}  // namespace AssetGen
