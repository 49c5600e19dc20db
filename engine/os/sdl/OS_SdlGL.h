#pragma once

namespace OS {

// The attributes SDL reads when it makes a window or a context: a
// compatibility context, double buffering, 8-bit RGB, 24-bit depth, 8-bit
// stencil, an accelerated visual, and multisampling only for `samples` > 0.
void ApplyGLSurfaceAttributes(int samples);

}  // namespace OS
