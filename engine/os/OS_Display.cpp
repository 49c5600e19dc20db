/*
 * Forwards display-mode and full-screen calls to the current back end, and works out the letterbox
 * here with plain integer arithmetic that needs no back end.
 */
#include "OS_Display.h"

#include "OS_Backend.h"
#include "OS_DisplaySystem.h"

namespace OS {

DisplayMode GetDesktopDisplayMode() { return GetDisplaySystem().GetDesktopDisplayMode(); }

std::vector<DisplayMode> GetDisplayModes(WindowHandle window) { return GetDisplaySystem().GetDisplayModes(window); }

// A handle the window system recognises is the only condition; no display mode is consulted.
bool CanEnterFullScreen(WindowHandle window) { return GetWindowSystem().IsWindow(window); }

bool EnterFullScreen(WindowHandle window, const DisplayMode& mode, int logicalWidth, int logicalHeight) {
  return GetDisplaySystem().EnterFullScreen(window, mode, logicalWidth, logicalHeight);
}

bool LeaveFullScreen(WindowHandle window) { return GetDisplaySystem().LeaveFullScreen(window); }

Letterbox FitLetterbox(int outerWidth, int outerHeight, int logicalWidth, int logicalHeight) {
  // Passes the outer size through unchanged, which also keeps a zero logical size out of the
  // divisions below.
  if (outerWidth <= 0 || outerHeight <= 0 || logicalWidth <= 0 || logicalHeight <= 0) {
    return Letterbox{0, 0, outerWidth, outerHeight};
  }
  Letterbox box{0, 0, outerWidth, outerHeight};
  // Compare the aspects without rounding: outer is wider when W/H > w/h.
  const long long wide = static_cast<long long>(outerWidth) * logicalHeight;
  const long long tall = static_cast<long long>(outerHeight) * logicalWidth;
  // For 1920 x 1080 around 800 x 600, wide is 1152000 and tall 864000, so width becomes 864000 /
  // 600 = 1440 and x 240.
  if (wide > tall) {
    box.width = static_cast<int>(tall / logicalHeight);
  } else {
    box.height = static_cast<int>(wide / logicalWidth);
  }
  box.x = (outerWidth - box.width) / 2;
  box.y = (outerHeight - box.height) / 2;
  return box;
}

}  // namespace OS
