#pragma once

#include <memory>

#include "OS_Display.h"

namespace Renderer {

// An offscreen framebuffer of the game's logical size. In a full screen of
// another size the frame is drawn here, so viewports, scissors and blits keep
// working in logical pixels, and Present scales it into the screen's
// letterbox. Needs the current context to the end of its life.
class LetterboxTarget {
 public:
  // Null when the driver has no framebuffer objects or refuses the size.
  static std::unique_ptr<LetterboxTarget> Create(int width, int height);
  // Draws go to the window's own framebuffer again.
  ~LetterboxTarget();
  LetterboxTarget(const LetterboxTarget&) = delete;
  LetterboxTarget& operator=(const LetterboxTarget&) = delete;

  int GetWidth() const { return width; }
  int GetHeight() const { return height; }

  // Draws and reads go here.
  void Bind() const;
  // The window's back buffer (drawableWidth x drawableHeight) becomes black
  // with the picture scaled into its letterbox; draws come back here.
  void CopyToWindow(int drawableWidth, int drawableHeight) const;

 private:
  LetterboxTarget(int width, int height) : width(width), height(height) {}

  int width = 0;
  int height = 0;
  // GL object names (GLuint), kept out of this header so that its users do
  // not see GL.
  unsigned int framebuffer = 0;
  unsigned int colour = 0;
  unsigned int depthStencil = 0;
};

}  // namespace Renderer
