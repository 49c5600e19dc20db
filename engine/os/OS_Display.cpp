#include "OS_Display.h"

#include <SDL2/SDL.h>

#include "OS_Backend.h"

namespace OS {
namespace {

constexpr DisplayMode Fallback = {800, 600, 32, 60};

DisplayMode FromSdl(const SDL_DisplayMode& sdlMode) {
  DisplayMode mode = Fallback;
  if (sdlMode.w > 0 && sdlMode.h > 0) {
    mode.width = sdlMode.w;
    mode.height = sdlMode.h;
  }
  // Padding counts, as a desktop's depth is usually reported: XRGB8888 is 32 bits.
  const int bits = static_cast<int>(SDL_BYTESPERPIXEL(sdlMode.format)) * 8;
  if (bits > 0) mode.colorBits = bits;
  if (sdlMode.refresh_rate > 0) mode.refreshRate = sdlMode.refresh_rate;
  return mode;
}

}  // namespace

DisplayMode GetDesktopDisplayMode() {
  if (GetBackendKind() == BackendKind::Headless) return Fallback;
  // Video may not be up yet (the settings are made before the window); bring
  // it up only for the question, so the window code keeps its own bookkeeping.
  const bool videoWasUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  if (!videoWasUp && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fallback;
  SDL_DisplayMode sdlMode;
  const bool known = SDL_GetDesktopDisplayMode(0, &sdlMode) == 0;
  if (!videoWasUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return known ? FromSdl(sdlMode) : Fallback;
}

}  // namespace OS
