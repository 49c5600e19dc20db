#pragma once

#include <vector>

#include "OS_WindowSystem.h"

// Display modes and full screen.
namespace OS {

struct DisplayMode {
  bool operator==(const DisplayMode& other) const {
    return width == other.width && height == other.height && colorBits == other.colorBits &&
           refreshRate == other.refreshRate;
  }
  bool operator!=(const DisplayMode& other) const { return !(*this == other); }

  int width = 0;
  int height = 0;
  int colorBits = 0;    // bits per pixel in memory: 32 for the usual 8-bit RGB desktop
  int refreshRate = 0;  // Hz; 0 where the display does not say
};

// A rectangle in pixels from the lower left corner.
struct Letterbox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// What the display functions answer where the platform cannot tell.
inline constexpr DisplayMode FallbackDisplayMode = {800, 600, 32, 60};

// Answered without a display too: on the headless back end, without a
// display, and for whatever the platform cannot tell, 800 x 600 at 32 bits and
// 60 Hz.
DisplayMode GetDesktopDisplayMode();

// Every mode the display showing `window` offers, in the platform's order
// (window 0: the primary display). The headless back end offers its desktop
// mode only; without a display the list is empty.
std::vector<DisplayMode> GetDisplayModes(WindowHandle window);

// Whether `window` can be put in full screen at all.
bool CanEnterFullScreen(WindowHandle window);
// Shows `window` full screen in `mode`, or over the whole desktop when the
// display does not list that mode. The game draws a logical picture of
// logicalWidth x logicalHeight; where the screen is another size, the picture
// is scaled into the screen's letterbox (FitLetterbox) and pointer positions
// over the window read as positions in the logical client area. False, and
// still windowed, on failure, with the last error set.
bool EnterFullScreen(WindowHandle window, const DisplayMode& mode, int logicalWidth, int logicalHeight);
// Back to a window; the caller restores size and position.
bool LeaveFullScreen(WindowHandle window);

// The largest rectangle of the logical picture's aspect that fits in the outer
// one, centred; the bars beside or above it are what is left over.
Letterbox FitLetterbox(int outerWidth, int outerHeight, int logicalWidth, int logicalHeight);

}  // namespace OS
