#include "OS_SdlFullScreen.h"

#include <SDL.h>

#include <cmath>

#include "OS_Display.h"
#include "OS_SdlWindowSystem.h"

namespace OS {
namespace {

struct ScaledWindow {
  WindowHandle window = 0;
  int logicalWidth = 0;
  int logicalHeight = 0;
};

ScaledWindow scaled;

// Where the logical picture lies on the screen: its top-left corner in screen
// pixels (y down), and screen pixels per logical pixel.
struct Placement {
  int clientX = 0;
  int clientY = 0;
  int left = 0;
  int top = 0;
  double scaleX = 1.0;
  double scaleY = 1.0;
};

bool FindPlacement(Placement& placement) {
  if (scaled.window == 0) return false;
  SDL_Window* window = GetSdlWindowSystem().Find(scaled.window);
  if (!window) return false;
  int width = 0;
  int height = 0;
  SDL_GetWindowPosition(window, &placement.clientX, &placement.clientY);
  SDL_GetWindowSize(window, &width, &height);
  const Letterbox box = FitLetterbox(width, height, scaled.logicalWidth, scaled.logicalHeight);
  if (box.width <= 0 || box.height <= 0) return false;
  placement.left = box.x;
  placement.top = height - box.y - box.height;
  placement.scaleX = static_cast<double>(box.width) / scaled.logicalWidth;
  placement.scaleY = static_cast<double>(box.height) / scaled.logicalHeight;
  return true;
}

}  // namespace

void SetScaledWindow(WindowHandle window, int logicalWidth, int logicalHeight) {
  scaled = ScaledWindow{window, logicalWidth, logicalHeight};
}

void ClearScaledWindow(WindowHandle window) {
  if (scaled.window == window) scaled = ScaledWindow{};
}

bool GetLogicalClientSize(WindowHandle window, int& width, int& height) {
  if (window == 0 || scaled.window != window) return false;
  width = scaled.logicalWidth;
  height = scaled.logicalHeight;
  return true;
}

// The client origin stays where the window is, so that the engine's
// "position minus client origin" lands in the logical picture.
void ScreenToLogical(int& x, int& y) {
  Placement placement;
  if (!FindPlacement(placement)) return;
  x = placement.clientX +
      static_cast<int>(std::floor((x - placement.clientX - placement.left) / placement.scaleX));
  y = placement.clientY +
      static_cast<int>(std::floor((y - placement.clientY - placement.top) / placement.scaleY));
}

// Aims at the middle of the screen pixels that show the logical pixel.
void LogicalToScreen(int& x, int& y) {
  Placement placement;
  if (!FindPlacement(placement)) return;
  x = placement.clientX + placement.left +
      static_cast<int>(std::floor((x - placement.clientX + 0.5) * placement.scaleX));
  y = placement.clientY + placement.top +
      static_cast<int>(std::floor((y - placement.clientY + 0.5) * placement.scaleY));
}

}  // namespace OS
