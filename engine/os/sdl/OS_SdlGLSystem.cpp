#include "OS_SdlGLSystem.h"

#include <SDL.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "OS_Error.h"
#include "OS_SdlGL.h"
#include "OS_SdlWindowSystem.h"

namespace OS {
namespace {

int ReadAttribute(SDL_GLattr attribute) {
  int value = 0;
  return SDL_GL_GetAttribute(attribute, &value) == 0 ? value : 0;
}

// A software OpenGL (Mesa's llvmpipe, as under Xvfb) allocates and frees some
// tens of kilobytes through malloc for every draw. glibc gives the top of its
// heap back to the kernel whenever more than 128 KB lies free there, so every
// frame would grow and shrink the heap and fault fresh pages in: the demo
// takes a whole core that way instead of a third of one, and misses frames.
// Freed memory below a megabyte stays in the process instead. Blocks from a
// megabyte up (decoded pictures, the driver's copies of textures: made at a
// level's load, not per draw) get a mapping each and go back to the kernel
// when freed; left to glibc's sliding threshold they would move into the heap
// after the first was freed, and every level's pictures would stay resident
// behind the next.
void KeepFreedHeapMemory() {
#if defined(__GLIBC__)
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
  mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}

SDL_GLContext TryCreateContext(SDL_Window* window, int samples) {
  ApplyGLSurfaceAttributes(samples);
  return SDL_GL_CreateContext(window);
}

}  // namespace

// A driver that cannot give the samples asked for may still give a context
// without them; the picture then has rough edges but the game runs.
GLContextHandle SdlGLSystem::CreateContext(WindowHandle window, int samples) {
  SDL_Window* sdlWindow = GetSdlWindowSystem().Find(window);
  if (!sdlWindow) {
    SetLastError(SdlErrorCode, "no such window");
    return nullptr;
  }
  KeepFreedHeapMemory();
  SDL_GLContext context = TryCreateContext(sdlWindow, samples);
  if (!context && samples > 0) context = TryCreateContext(sdlWindow, 0);
  if (!context) SetLastError(SdlErrorCode, SDL_GetError());
  return context;
}

void SdlGLSystem::DeleteContext(GLContextHandle context) {
  if (!context) return;
  if (SDL_GL_GetCurrentContext() == context) SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
  SDL_GL_DeleteContext(context);
}

bool SdlGLSystem::MakeContextCurrent(WindowHandle window, GLContextHandle context) {
  SDL_Window* sdlWindow = GetSdlWindowSystem().Find(window);
  if (!sdlWindow) {
    SetLastError(SdlErrorCode, "no such window");
    return false;
  }
  if (SDL_GL_MakeCurrent(sdlWindow, context) == 0) return true;
  SetLastError(SdlErrorCode, SDL_GetError());
  return false;
}

bool SdlGLSystem::HasCurrentContext() { return SDL_GL_GetCurrentContext() != nullptr; }

void* SdlGLSystem::GetProcAddress(const char* name) {
  if (!HasCurrentContext()) return nullptr;
  return SDL_GL_GetProcAddress(name);
}

bool SdlGLSystem::SetSwapInterval(int interval) {
  if (!HasCurrentContext()) {
    SetLastError(SdlErrorCode, "no current OpenGL context");
    return false;
  }
  if (SDL_GL_SetSwapInterval(interval) == 0) return true;
  SetLastError(SdlErrorCode, SDL_GetError());
  return false;
}

void SdlGLSystem::SwapBuffers(WindowHandle window) {
  if (SDL_Window* sdlWindow = GetSdlWindowSystem().Find(window)) SDL_GL_SwapWindow(sdlWindow);
}

bool SdlGLSystem::GetDrawableSize(WindowHandle window, int& width, int& height) {
  SDL_Window* sdlWindow = GetSdlWindowSystem().Find(window);
  if (!sdlWindow) return false;
  SDL_GL_GetDrawableSize(sdlWindow, &width, &height);
  return true;
}

GLSurfaceFormat SdlGLSystem::GetSurfaceFormat() {
  GLSurfaceFormat format;
  if (!HasCurrentContext()) return format;
  format.redBits = ReadAttribute(SDL_GL_RED_SIZE);
  format.greenBits = ReadAttribute(SDL_GL_GREEN_SIZE);
  format.blueBits = ReadAttribute(SDL_GL_BLUE_SIZE);
  format.alphaBits = ReadAttribute(SDL_GL_ALPHA_SIZE);
  format.depthBits = ReadAttribute(SDL_GL_DEPTH_SIZE);
  format.stencilBits = ReadAttribute(SDL_GL_STENCIL_SIZE);
  format.sampleBuffers = ReadAttribute(SDL_GL_MULTISAMPLEBUFFERS);
  format.samples = ReadAttribute(SDL_GL_MULTISAMPLESAMPLES);
  format.doubleBuffer = ReadAttribute(SDL_GL_DOUBLEBUFFER) != 0;
  format.accelerated = ReadAttribute(SDL_GL_ACCELERATED_VISUAL) != 0;
  return format;
}

SdlGLSystem& GetSdlGLSystem() {
  static SdlGLSystem system;
  return system;
}

}  // namespace OS
