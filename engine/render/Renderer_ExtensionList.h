#pragma once

#include <vector>

#include "Core_String.h"

namespace Renderer {

// Names from a driver's extension string, one per entry, in its order.
using ExtensionList = std::vector<Core::String>;

// Appends the pieces of a space-separated list: a doubled space gives an empty
// entry, a piece is cut at 255 characters, and the list ends with the text. A
// null text appends nothing.
void FillExtensionList(const char* names, ExtensionList& list);
// Exact, case-sensitive match of a whole entry.
bool ContainsExtension(const ExtensionList& list, const char* name);

}  // namespace Renderer
