#pragma once

#include "Renderer_ExtensionList.h"

namespace Renderer {

// Fetches the entry points beyond OpenGL 1.1 (Internal_GLExtensionFunctions.h)
// from the current context; all null without one.
void LoadExtensionFunctions();

// The extension names a context was made with. OpenGL's list is filled by the
// renderer; the window-system list has no counterpart here and stays empty.
struct OpenGLExtensions {
  ExtensionList gl;
  ExtensionList wgl;
};

}  // namespace Renderer
