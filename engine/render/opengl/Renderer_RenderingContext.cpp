/*
 * Creates, activates and deletes the window's OpenGL context, and keeps two things outside the
 * object in step with it: the record of bound textures and the table of driver entry points.
 */
#include "Renderer_RenderingContext.h"

#include "Internal_TextureBindings.h"
#include "PAL_Win32Call.h"
#include "PAL_Window.h"

namespace Renderer {

RenderingContext::RenderingContext(PAL::Window* window) : window(window) {
  PAL::SetWin32CallContext("SDL_GL_CreateContext", "Renderer::RenderingContext::RenderingContext",
                           __LINE__, "Renderer_RenderingContext");
  context = OS::CreateGLContext(window->GetHandle());
  PAL::CheckWin32Call(context == nullptr);
}

RenderingContext::~RenderingContext() {
  OS::DeleteGLContext(context);
  TextureBindings::Forget();
  // Runs after the deletion: with no context current, the reload sets the entry points to null.
  LoadExtensionFunctions();
}

bool RenderingContext::MakeCurrent(PAL::Window* newWindow) {
  if (newWindow) window = newWindow;
  PAL::SetWin32CallContext("SDL_GL_MakeCurrent", "Renderer::RenderingContext::MakeCurrent",
                           __LINE__, "Renderer_RenderingContext");
  const bool current = OS::MakeGLContextCurrent(window->GetHandle(), context);
  PAL::CheckWin32Call(!current);
  // Leaving here keeps the binding record, entry points and extension lists as they were.
  if (!current) return false;
  // What another context held bound says nothing about this one.
  TextureBindings::Forget();
  LoadExtensionFunctions();
  extensions.gl.clear();
  extensions.wgl.clear();
  return true;
}

}  // namespace Renderer
