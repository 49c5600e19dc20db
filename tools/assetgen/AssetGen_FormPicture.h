#pragma once

#include "AssetGen_Context.h"

namespace AssetGen {

// The picture behind the game's form: a panel of its size carrying the
// words of its four buttons where the buttons stand.
bool GenerateFormPicture(const Context& context);

}  // namespace AssetGen
