/*
 * Forwards OpenGL calls to the back end that GetGLSystem returns, asking for it anew each time.
 * The one state kept here is the sample count: SetGLMultisample stores it and CreateGLContext
 * hands it on, so a later change leaves contexts already made as they were.
 */
#include "OS_GL.h"

#include "OS_Backend.h"
#include "OS_GLSystem.h"

namespace OS {
namespace {

int requestedSamples = 0;

}  // namespace

bool HasGL() { return GetGLSystem().HasGL(); }

// Negative counts are stored as 0; there is no upper limit here.
void SetGLMultisample(int samples) { requestedSamples = samples > 0 ? samples : 0; }

int GetGLMultisample() { return requestedSamples; }

GLContextHandle CreateGLContext(WindowHandle window) { return GetGLSystem().CreateContext(window, requestedSamples); }

void DeleteGLContext(GLContextHandle context) { GetGLSystem().DeleteContext(context); }

bool MakeGLContextCurrent(WindowHandle window, GLContextHandle context) {
  return GetGLSystem().MakeContextCurrent(window, context);
}

bool HasCurrentGLContext() { return GetGLSystem().HasCurrentContext(); }

void* GetGLProcAddress(const char* name) { return GetGLSystem().GetProcAddress(name); }

bool SetGLSwapInterval(int interval) { return GetGLSystem().SetSwapInterval(interval); }

void SwapGLBuffers(WindowHandle window) { GetGLSystem().SwapBuffers(window); }

bool GetGLDrawableSize(WindowHandle window, int& width, int& height) {
  return GetGLSystem().GetDrawableSize(window, width, height);
}

GLSurfaceFormat GetGLSurfaceFormat() { return GetGLSystem().GetSurfaceFormat(); }

}  // namespace OS
