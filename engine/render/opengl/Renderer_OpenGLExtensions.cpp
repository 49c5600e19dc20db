#include "Renderer_OpenGLExtensions.h"

#include "Internal_GLExtensionFunctions.h"

#include <algorithm>
#include <cstring>

#include "OS_GL.h"

namespace Renderer {
namespace {

constexpr std::size_t MaxExtensionNameLength = 255;

ExtensionFunctions functions;
bool debugReports = false;

template <typename Function>
void Fetch(Function& slot, const char* name) {
  slot = reinterpret_cast<Function>(OS::GetGLProcAddress(name));
}

}  // namespace

const ExtensionFunctions& GetExtensionFunctions() { return functions; }

void LoadExtensionFunctions() {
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

void FillExtensionList(const char* names, ExtensionList& list) {
  if (!names) return;
  const char* cursor = names;
  while (*cursor) {
    const char* end = std::strchr(cursor, ' ');
    const std::size_t length = end ? static_cast<std::size_t>(end - cursor) : std::strlen(cursor);
    list.emplace_back(cursor, std::min(length, MaxExtensionNameLength));
    cursor += length;
    if (*cursor == ' ') ++cursor;
  }
}

bool ContainsExtension(const ExtensionList& list, const char* name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

void SetDebugReports(bool on) { debugReports = on; }

bool AreDebugReportsOn() { return debugReports; }

}  // namespace Renderer
