#pragma once

#include "AssetGen_Context.h"

namespace AssetGen {

// The window icon; false, with the reason on standard error, when it cannot
// be written.
bool GenerateGameIcon(const Context& context);

}  // namespace AssetGen
