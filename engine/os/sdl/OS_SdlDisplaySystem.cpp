#include "OS_SdlDisplaySystem.h"

#include <SDL2/SDL.h>

#include "OS_Error.h"
#include "OS_SdlFullScreen.h"
#include "OS_SdlVideo.h"
#include "OS_SdlWindowSystem.h"

namespace OS {
namespace {

// Padding counts, as a desktop's depth is usually reported: XRGB8888 is 32 bits.
int ColorBitsOf(const SDL_DisplayMode& sdlMode) { return static_cast<int>(SDL_BYTESPERPIXEL(sdlMode.format)) * 8; }

DisplayMode FromSdl(const SDL_DisplayMode& sdlMode) {
  DisplayMode mode = FallbackDisplayMode;
  if (sdlMode.w > 0 && sdlMode.h > 0) {
    mode.width = sdlMode.w;
    mode.height = sdlMode.h;
  }
  const int bits = ColorBitsOf(sdlMode);
  if (bits > 0) mode.colorBits = bits;
  if (sdlMode.refresh_rate > 0) mode.refreshRate = sdlMode.refresh_rate;
  return mode;
}

DisplayMode ListedFromSdl(const SDL_DisplayMode& sdlMode) {
  return DisplayMode{sdlMode.w, sdlMode.h, ColorBitsOf(sdlMode), sdlMode.refresh_rate};
}

int DisplayOf(WindowHandle window) {
  SDL_Window* sdlWindow = window ? GetSdlWindowSystem().Find(window) : nullptr;
  if (!sdlWindow) return 0;
  const int display = SDL_GetWindowDisplayIndex(sdlWindow);
  return display < 0 ? 0 : display;
}

bool FindListedMode(int display, const DisplayMode& mode, SDL_DisplayMode& found) {
  const int count = SDL_GetNumDisplayModes(display);
  for (int i = 0; i < count; ++i) {
    if (SDL_GetDisplayMode(display, i, &found) == 0 && ListedFromSdl(found) == mode) return true;
  }
  return false;
}

// Where no window manager acts on SDL's full-screen request (a bare X server,
// as under Xvfb) the window would stay as it was while SDL reports it full
// screen, and the letterbox would be drawn for a screen the window does not
// cover. Placing the window over the display first makes that case come out
// right; with a window manager the request itself decides, and leaving full
// screen puts the window's own size and place back.
void CoverDisplay(SDL_Window* window, int display, int width, int height) {
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(display, &bounds) != 0) return;
  SDL_SetWindowBordered(window, SDL_FALSE);
  SDL_SetWindowPosition(window, bounds.x, bounds.y);
  SDL_SetWindowSize(window, width > 0 ? width : bounds.w, height > 0 ? height : bounds.h);
}

SDL_Window* FindForFullScreen(WindowHandle window) {
  SDL_Window* sdlWindow = GetSdlWindowSystem().Find(window);
  if (!sdlWindow) SetLastError(SdlErrorCode, "no such window");
  return sdlWindow;
}

}  // namespace

// The settings and the adapter ask before the window exists: video comes up
// for the first question and stays for the window, as starting it costs a
// round of talks with the display each time.
DisplayMode SdlDisplaySystem::GetDesktopDisplayMode() {
  if (!EnsureSdlVideo()) return FallbackDisplayMode;
  SDL_DisplayMode sdlMode;
  if (SDL_GetDesktopDisplayMode(0, &sdlMode) != 0) return FallbackDisplayMode;
  return FromSdl(sdlMode);
}

std::vector<DisplayMode> SdlDisplaySystem::GetDisplayModes(WindowHandle window) {
  std::vector<DisplayMode> modes;
  if (!EnsureSdlVideo()) return modes;
  const int display = DisplayOf(window);
  const int count = SDL_GetNumDisplayModes(display);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode sdlMode;
    if (SDL_GetDisplayMode(display, i, &sdlMode) == 0) modes.push_back(ListedFromSdl(sdlMode));
  }
  return modes;
}

bool SdlDisplaySystem::EnterFullScreen(WindowHandle window, const DisplayMode& mode, int logicalWidth,
                                       int logicalHeight) {
  SDL_Window* sdlWindow = FindForFullScreen(window);
  if (!sdlWindow) return false;
  SDL_DisplayMode listed;
  Uint32 flags = SDL_WINDOW_FULLSCREEN_DESKTOP;
  const int display = DisplayOf(window);
  if (FindListedMode(display, mode, listed) && SDL_SetWindowDisplayMode(sdlWindow, &listed) == 0) {
    flags = SDL_WINDOW_FULLSCREEN;
  }
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  SDL_GetWindowPosition(sdlWindow, &x, &y);
  SDL_GetWindowSize(sdlWindow, &width, &height);
  const bool bordered = (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_BORDERLESS) == 0;
  if (flags == SDL_WINDOW_FULLSCREEN) {
    CoverDisplay(sdlWindow, display, listed.w, listed.h);
  } else {
    CoverDisplay(sdlWindow, display, 0, 0);
  }
  if (SDL_SetWindowFullscreen(sdlWindow, flags) != 0) {
    SetLastError(SdlErrorCode, SDL_GetError());
    // Refused: the window goes back to how it was.
    SDL_SetWindowBordered(sdlWindow, bordered ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowSize(sdlWindow, width, height);
    SDL_SetWindowPosition(sdlWindow, x, y);
    return false;
  }
  SetScaledWindow(window, logicalWidth, logicalHeight);
  return true;
}

bool SdlDisplaySystem::LeaveFullScreen(WindowHandle window) {
  SDL_Window* sdlWindow = FindForFullScreen(window);
  if (!sdlWindow) return false;
  if (SDL_SetWindowFullscreen(sdlWindow, 0) != 0) {
    SetLastError(SdlErrorCode, SDL_GetError());
    return false;
  }
  ClearScaledWindow(window);
  return true;
}

SdlDisplaySystem& GetSdlDisplaySystem() {
  static SdlDisplaySystem system;
  return system;
}

}  // namespace OS
