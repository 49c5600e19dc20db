#pragma once

struct SDL_Window;

// How the game ends when its desktop session does: the X server going away
// (a log-out, the server or Xwayland ending) and termination signals.
namespace OS {

// Before SDL's video starts: SDL's own signal handlers stay out, which only
// post a quit that a dead main loop never reads, and the engine's take the
// signals instead (HandleTerminationSignals, OS_Events.h).
void PrepareSdlSessionEnd();

// Once SDL's video runs on X11, and again for each window (whose display
// connection SDL opened): a lost connection ends the process at once, with
// one line on standard error. Xlib's own answer is exit(), whose static
// destructors shut SDL's video down over the dead connection and wait on it
// for ever. Nothing is lost by not shutting down: progress and saves are
// written whole to a new file and renamed into place.
void WatchDisplayConnection(SDL_Window* window = nullptr);

}  // namespace OS
