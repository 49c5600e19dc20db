#pragma once

#include "AssetGen_Context.h"

namespace AssetGen {

// The ball sheet and the spark of the stand-in's demo scene; false, with the
// reason on standard error, when a file cannot be written.
bool GenerateDemoPictures(const Context& context);

}  // namespace AssetGen
