#pragma once

union SDL_Event;
struct SDL_Window;

// How the game ends when its desktop session takes its window or its display
// away: another program destroying the window, the X server going away (a
// log-out, the server or Xwayland ending, the connection killed), and
// termination signals. Each ends the game as a close does (OS_Events.h:
// PostEndFromOutside), with one line on standard error saying why, and the
// watchdog ends the process only where the main loop or its exit is stuck.
namespace OS {

// Before SDL's video starts: SDL's own signal handlers stay out, which only
// post a quit that a dead main loop never reads, and the engine's take the
// signals instead, with the watchdog started and a broken pipe no longer
// fatal (OS_Events.h).
void PrepareSdlSessionEnd();

// Once SDL's video runs on X11, and again for each window (whose display
// connection SDL opened). Xlib's errors then come to the engine: an error
// that says a window of the game is gone ends the game, and a request the
// display refused for any other reason is said once and the game goes on.
// SDL's own error handler never runs (it restores the desktop's display mode
// from inside the error, over requests that wait for ever); the ordered exit
// restores it instead. A lost connection ends the game too: Xlib is told
// not to exit(), and its calls then fail at once for the rest of the run, so
// the ordered exit meets no wait on the display. Answers the window's id on
// the display, 0 for none (another video driver, no window).
unsigned long WatchDisplayConnection(SDL_Window* window = nullptr);
// Before the engine destroys a window of its own: errors about its id no
// longer end the game. Those about a window found gone stay quiet.
void ForgetWindow(unsigned long windowId);
// Before SDL destroys a window another program destroyed: SDL's wait for
// the window's unmapping, as it lets it go, ends at once.
void NoteWindowUnmapped(unsigned long windowId);
// Every event the pump takes: the display's note that a window of the game
// was destroyed ends the game, whether or not a request met the loss first.
void NoteSystemEvent(const SDL_Event& event);
// Whether the window of that id is gone: destroyed by another program, or
// lost with the display. SDL, asked to act on a window that is gone, waits
// for the display's answer for ever: the engine asks SDL nothing more of it
// but to let it go.
bool IsWindowLost(unsigned long windowId);
// Whether the game's connection to its display is lost. What would come next
// over it waits on the display for answers that never come, or fails over
// it: SDL's teardown (a window's destruction waits for its unmapping, the
// video's shutdown) and the exit handlers of the libraries that hold the
// connection (the GL driver's threads among them). The engine leaves them
// undone from then on; the process is ending, and the system takes back what
// they hold.
bool IsDisplayLost();
// Before SDL's video shuts down: the display's answers to every request made
// so far are taken while the engine's error handler stands (SDL puts Xlib's
// own back, which ends the process on an error, before it closes the
// connection).
void SettleDisplay();

}  // namespace OS
