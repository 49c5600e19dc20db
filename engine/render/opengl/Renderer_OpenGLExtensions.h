#pragma once

#include <vector>

#include "Core_String.h"

namespace Renderer {

// Names from a driver's extension string, one per entry, in its order.
using ExtensionList = std::vector<Core::String>;

// Fetches the entry points beyond OpenGL 1.1 (Internal_GLExtensionFunctions.h)
// from the current context; all null without one.
void LoadExtensionFunctions();

// Appends the pieces of a space-separated list: a doubled space gives an empty
// entry, a piece is cut at 255 characters, and the list ends with the text. A
// null text appends nothing.
void FillExtensionList(const char* names, ExtensionList& list);
// Exact, case-sensitive match of a whole entry.
bool ContainsExtension(const ExtensionList& list, const char* name);

// The diagnostic report files beside the executable are written only while
// this is on. Nothing in the game turns it on.
void SetDebugReports(bool on);
bool AreDebugReportsOn();

// The extension names a context was made with. OpenGL's list is filled by the
// renderer; the window-system list has no counterpart here and stays empty.
struct OpenGLExtensions {
  ExtensionList gl;
  ExtensionList wgl;
};

}  // namespace Renderer
