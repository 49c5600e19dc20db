#pragma once

#include "AssetGen_Context.h"

namespace AssetGen {

// The sprite sheets of "\Resources\Animations\" that the engine and its
// stand-in level use: the demo ball and the frame-grid test card.
bool GenerateAnimationSheets(const Context& context);

}  // namespace AssetGen
