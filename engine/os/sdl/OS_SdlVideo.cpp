#include "OS_SdlVideo.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "OS_Error.h"
#include "OS_SdlSessionEnd.h"

namespace OS {
namespace {

// Without a display SDL falls back to drivers that draw nowhere. A game window
// nobody can see is a failure, unless SDL_VIDEODRIVER asked for exactly that.
bool IsDisplayless(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                    std::strcmp(driver, "evdev") == 0);
}

bool WasAskedFor(const char* driver) {
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  return requested && std::strstr(requested, driver) != nullptr;
}

// Mesa's software renderer (llvmpipe: under Xvfb, or where no GPU driver is
// installed) starts a drawing thread per processor and wakes every one for
// each frame. The game's picture keeps about four busy; with eight processors
// the rest only cost wake-ups, a quarter of a core at 60 frames a second
// against a fifth with four. Read once, when the renderer starts, and by no
// other driver; a count the user set stands.
constexpr long SoftwareRendererThreads = 4;

void LimitSoftwareRendererThreads() {
  if (sysconf(_SC_NPROCESSORS_ONLN) <= SoftwareRendererThreads) return;
  setenv("LP_NUM_THREADS", std::to_string(SoftwareRendererThreads).c_str(), 0);
}

class VideoSubsystem {
 public:
  VideoSubsystem() {
    LimitSoftwareRendererThreads();
    // Closing a window is the engine's to answer (its handler may cancel), so
    // SDL must not turn the last close into a quit of its own.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    PrepareSdlSessionEnd();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      failure = SDL_GetError();
      return;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (IsDisplayless(driver) && !WasAskedFor(driver)) {
      failure = std::string("no display to open a window on (SDL fell back to its \"") + driver + "\" video driver)";
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return;
    }
    WatchDisplayConnection();
    running = true;
  }
  ~VideoSubsystem() {
    if (!running || IsDisplayLost()) return;
    SettleDisplay();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  VideoSubsystem(const VideoSubsystem&) = delete;
  VideoSubsystem& operator=(const VideoSubsystem&) = delete;

  bool running = false;
  std::string failure;
};

VideoSubsystem& Video() {
  static VideoSubsystem video;
  return video;
}

}  // namespace

bool EnsureSdlVideo() {
  const VideoSubsystem& video = Video();
  if (!video.running) SetLastError(SdlErrorCode, video.failure);
  return video.running;
}

bool IsSdlVideoRunning() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace OS
