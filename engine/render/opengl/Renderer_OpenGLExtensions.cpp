/*
 * Keeps one table of driver entry points for the whole program. LoadExtensionFunctions looks each
 * one up by name in the current context, and GetExtensionFunctions hands out a read-only reference
 * to the same table, so a reference taken earlier shows the latest load. A pointer copied out of
 * it does not.
 */
#include "Renderer_OpenGLExtensions.h"

#include "Internal_GLExtensionFunctions.h"

#include "OS_GL.h"

namespace Renderer {
namespace {

ExtensionFunctions functions;

template <typename Function>
void Fetch(Function& slot, const char* name) {
  // The cast takes its type from the slot alone, so a name paired with the wrong member still
  // compiles and is then called with the wrong signature.
  slot = reinterpret_cast<Function>(OS::GetGLProcAddress(name));
}

}  // namespace

const ExtensionFunctions& GetExtensionFunctions() { return functions; }

void LoadExtensionFunctions() {
  // Every slot is assigned whatever the lookup returns, so no pointer from an earlier context
  // survives a reload.
  ExtensionFunctions& f = functions;
  Fetch(f.glActiveTextureARB, "glActiveTextureARB");
  Fetch(f.glClientActiveTextureARB, "glClientActiveTextureARB");
  Fetch(f.glSecondaryColorPointer, "glSecondaryColorPointer");
  Fetch(f.glFogCoordPointer, "glFogCoordPointer");
  Fetch(f.glSecondaryColorPointerEXT, "glSecondaryColorPointerEXT");
  Fetch(f.glBindBufferARB, "glBindBufferARB");
  Fetch(f.glBufferDataARB, "glBufferDataARB");
  Fetch(f.glBufferSubDataARB, "glBufferSubDataARB");
  Fetch(f.glDeleteBuffersARB, "glDeleteBuffersARB");
  Fetch(f.glGenBuffersARB, "glGenBuffersARB");
  Fetch(f.glMapBufferARB, "glMapBufferARB");
  Fetch(f.glUnmapBufferARB, "glUnmapBufferARB");
  Fetch(f.glGenFramebuffers, "glGenFramebuffers");
  Fetch(f.glDeleteFramebuffers, "glDeleteFramebuffers");
  Fetch(f.glBindFramebuffer, "glBindFramebuffer");
  Fetch(f.glCheckFramebufferStatus, "glCheckFramebufferStatus");
  Fetch(f.glFramebufferRenderbuffer, "glFramebufferRenderbuffer");
  Fetch(f.glGenRenderbuffers, "glGenRenderbuffers");
  Fetch(f.glDeleteRenderbuffers, "glDeleteRenderbuffers");
  Fetch(f.glBindRenderbuffer, "glBindRenderbuffer");
  Fetch(f.glRenderbufferStorage, "glRenderbufferStorage");
  Fetch(f.glBlitFramebuffer, "glBlitFramebuffer");
}

}  // namespace Renderer
