#pragma once

#include "OS_WindowSystem.h"

// OpenGL contexts on the windows of the window system. Contexts are always
// compatibility contexts (the renderer draws with the fixed-function
// pipeline). The headless back end has no OpenGL: every call here answers "no
// context" there and the renderer draws nothing.
namespace OS {

// Opaque; null is no context.
using GLContextHandle = void*;

// What the current context's framebuffer was given, as the platform reports it.
struct GLSurfaceFormat {
  int redBits = 0;
  int greenBits = 0;
  int blueBits = 0;
  int alphaBits = 0;
  int depthBits = 0;
  int stencilBits = 0;
  int sampleBuffers = 0;
  int samples = 0;
  bool doubleBuffer = false;
  bool accelerated = false;
};

// Whether the selected back end draws with OpenGL at all.
bool HasGL();

// Samples per pixel asked of windows made from now on and of their contexts;
// 0 turns multisampling off. The buffers are fixed when a window is made, so
// ask before making the window.
void SetGLMultisample(int samples);
int GetGLMultisample();

// A context on `window`, current on the calling thread; null with the last
// error set on failure.
GLContextHandle CreateGLContext(WindowHandle window);
// Leaves the calling thread without the context if it was current, then deletes it.
void DeleteGLContext(GLContextHandle context);
// False with the last error set on failure.
bool MakeGLContextCurrent(WindowHandle window, GLContextHandle context);
bool HasCurrentGLContext();

// An entry point of the current driver by name; null when it has none.
void* GetGLProcAddress(const char* name);
// 1 ties buffer swaps to the vertical retrace, 0 unties them. False, with the
// last error set, where the driver cannot do it.
bool SetGLSwapInterval(int interval);
void SwapGLBuffers(WindowHandle window);
// The window's drawable in framebuffer pixels.
bool GetGLDrawableSize(WindowHandle window, int& width, int& height);
GLSurfaceFormat GetGLSurfaceFormat();

}  // namespace OS
