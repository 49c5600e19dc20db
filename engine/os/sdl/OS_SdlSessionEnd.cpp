#include "OS_SdlSessionEnd.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

#include "OS_Error.h"
#include "OS_Events.h"
#include "OS_Path.h"

namespace OS {
namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
using SetIOErrorHandler = XIOErrorHandler (*)(XIOErrorHandler);
using ExitHandler = void (*)(Display*, void*);
using SetIOErrorExitHandler = void (*)(Display*, ExitHandler, void*);
using SyncDisplay = int (*)(Display*, Bool);
using ErrorText = int (*)(Display*, int, char*, int);
using PutBackEvent = int (*)(Display*, XEvent*);
using QueryExtension = Bool (*)(Display*, const char*, int*, int*, int*);

// The calls of the libX11 that SDL loaded, not of another copy: found with
// RTLD_NOLOAD, which finds it or nothing, and kept, since SDL keeps it loaded
// while its video runs.
struct Xlib {
  SetErrorHandler setErrorHandler = nullptr;
  SetIOErrorHandler setIOErrorHandler = nullptr;
  // libX11 1.7 and later: a connection's exit handler, called after the I/O
  // error handler; its default is exit(), and one that returns leaves the
  // connection failing every call at once.
  SetIOErrorExitHandler setIOErrorExitHandler = nullptr;
  SyncDisplay sync = nullptr;
  ErrorText errorText = nullptr;
  PutBackEvent putBackEvent = nullptr;
  QueryExtension queryExtension = nullptr;
};

Xlib xlib;

// SDL keeps one connection for all its windows, open until its video ends.
std::atomic<Display*> gameDisplay{nullptr};
std::atomic<bool> displayLost{false};
std::atomic<bool> windowLineSaid{false};

// The game's windows by their ids on the display. A window found gone keeps
// its entry, so that the errors of the requests still on their way about it
// stay quiet.
struct WatchedWindow {
  std::atomic<unsigned long> id{0};
  std::atomic<bool> lost{false};
};
constexpr int WatchedWindowCount = 8;
WatchedWindow watchedWindows[WatchedWindowCount];

WatchedWindow* FindWatched(unsigned long id) {
  if (id == 0) return nullptr;
  for (WatchedWindow& window : watchedWindows) {
    if (window.id.load() == id) return &window;
  }
  return nullptr;
}

void Watch(unsigned long id) {
  if (id == 0 || FindWatched(id)) return;
  for (WatchedWindow& window : watchedWindows) {
    unsigned long empty = 0;
    if (window.id.compare_exchange_strong(empty, id)) {
      window.lost.store(false);
      return;
    }
  }
}

void NoteWindowLost(WatchedWindow& window) {
  if (window.lost.exchange(true)) return;
  if (!windowLineSaid.exchange(true)) {
    std::fprintf(stderr, "%s: the window was destroyed by another program; the game ends as on a close\n",
                 ExecutableName().c_str());
    std::fflush(stderr);
  }
  PostEndFromOutside(LostDisplayStatus);
}

void NoteDisplayLost() {
  if (displayLost.exchange(true)) return;
  std::fprintf(stderr, "%s: the connection to the display was lost; the game ends as on a close\n",
               ExecutableName().c_str());
  std::fflush(stderr);
  PostEndFromOutside(LostDisplayStatus);
}

// Where the ordered exit cannot be had (a libX11 without exit handlers, a
// connection other than the game's): Xlib's own answer would be exit(),
// whose handlers run what a lost display leaves undone (IsDisplayLost).
// Whichever thread finds the connection gone first says so and ends the
// process; any other that finds it too waits for that, so the line is out
// before the process goes.
[[noreturn]] void EndAtOnceForLostDisplay() {
  static std::atomic<bool> ending{false};
  if (ending.exchange(true)) {
    for (;;) pause();
  }
  std::fprintf(stderr, "%s: the connection to the display was lost; ending at once\n", ExecutableName().c_str());
  ExitProcess(LostDisplayStatus);
}

// A refused request of another kind is said once: some come with every
// pass, and the game goes on as before them.
bool FirstOfItsKind(const XErrorEvent& error) {
  constexpr int Remembered = 16;
  static unsigned long kinds[Remembered] = {};
  static int count = 0;
  const unsigned long kind = (static_cast<unsigned long>(error.error_code) << 16) |
                             (static_cast<unsigned long>(error.request_code) << 8) | error.minor_code;
  for (int i = 0; i < count; ++i) {
    if (kinds[i] == kind) return false;
  }
  if (count == Remembered) return false;
  kinds[count++] = kind;
  return true;
}

// The first of GLX's error numbers on the game's display, 0 before it is known.
std::atomic<int> glxErrorBase{0};

// The errors that say a window is gone: the core's, and GLX's about the
// window it draws into (GLXBadDrawable, GLXBadCurrentDrawable, GLXBadWindow).
bool SaysWindowGone(int code) {
  if (code == BadWindow || code == BadDrawable) return true;
  const int glx = glxErrorBase.load();
  return glx > 0 && (code == glx + 2 || code == glx + 11 || code == glx + 12);
}

// Runs inside Xlib, on the thread whose request was refused: it makes no
// request of its own (the error's text is read from Xlib's tables). Once a
// window of the game is gone, the refusals that follow are its echoes.
int OnDisplayError(Display* display, XErrorEvent* error) {
  if (displayLost.load()) return 0;
  if (WatchedWindow* window = FindWatched(error->resourceid)) {
    if (SaysWindowGone(error->error_code)) NoteWindowLost(*window);
  }
  if (windowLineSaid.load() || !FirstOfItsKind(*error)) return 0;
  char text[160] = "unknown error";
  if (xlib.errorText) xlib.errorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "%s: the display refused a request: %s (request %d.%d, resource 0x%lx)\n",
               ExecutableName().c_str(), text, error->request_code, error->minor_code, error->resourceid);
  std::fflush(stderr);
  return 0;
}

void OnDisplayExit(Display*, void*) { NoteDisplayLost(); }

// Xlib reads a connection's exit handler before it calls this one, so only
// the game's connection, whose exit handler is the engine's, may return here.
// SDL keeps a second connection for its own wake-ups, and a message box
// opens a third: a loss found there first ends the process at once.
int OnDisplayIOError(Display* display) {
  if (display != gameDisplay.load() || !xlib.setIOErrorExitHandler) EndAtOnceForLostDisplay();
  NoteDisplayLost();
  return 0;
}

// The main thread meets a lost connection at its next call into Xlib, which
// a level being built may keep it from for seconds. This thread waits on a
// copy of the connection's descriptor for the server's side to close and
// ends the game then, whatever the main thread is doing: the watchdog ends
// the process where the main loop is stuck (OS_Events.h). The copy is its
// own: Xlib closing the connection on the way out of a normal exit neither
// hands the number to another file nor looks like the server leaving.
class DisplayWatch {
 public:
  explicit DisplayWatch(int connection) {
    if (pipe2(wake, O_CLOEXEC) != 0) return;
    watched = fcntl(connection, F_DUPFD_CLOEXEC, 0);
    if (watched < 0) return;
    try {
      thread = std::thread(&DisplayWatch::Wait, this);
    } catch (const std::system_error&) {
    }
  }
  ~DisplayWatch() {
    if (thread.joinable()) {
      const char stop = 1;
      const ssize_t written = write(wake[1], &stop, 1);
      static_cast<void>(written);
      thread.join();
    }
    for (const int fd : {watched, wake[0], wake[1]}) {
      if (fd >= 0) close(fd);
    }
  }
  DisplayWatch(const DisplayWatch&) = delete;
  DisplayWatch& operator=(const DisplayWatch&) = delete;

 private:
  // POLLRDHUP reports the peer's close without taking a byte of Xlib's.
  void Wait() {
    pollfd entries[2] = {{watched, POLLRDHUP, 0}, {wake[0], POLLIN, 0}};
    for (;;) {
      const int ready = poll(entries, 2, -1);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0 || (entries[1].revents & POLLIN) != 0) return;
      if ((entries[0].revents & (POLLRDHUP | POLLHUP | POLLERR)) == 0) continue;
      if (!xlib.setIOErrorExitHandler) EndAtOnceForLostDisplay();
      NoteDisplayLost();
      return;
    }
  }

  int watched = -1;
  int wake[2] = {-1, -1};
  std::thread thread;
};

template <typename Call>
void Find(void* library, const char* name, Call& call) {
  call = reinterpret_cast<Call>(dlsym(library, name));
}

// False where SDL's video does not run on a libX11 of its own loading.
bool FindXlib() {
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!x11) return false;
  Find(x11, "XSetErrorHandler", xlib.setErrorHandler);
  Find(x11, "XSetIOErrorHandler", xlib.setIOErrorHandler);
  Find(x11, "XSetIOErrorExitHandler", xlib.setIOErrorExitHandler);
  Find(x11, "XSync", xlib.sync);
  Find(x11, "XGetErrorText", xlib.errorText);
  Find(x11, "XPutBackEvent", xlib.putBackEvent);
  Find(x11, "XQueryExtension", xlib.queryExtension);
  // SDL holds its own reference while its video runs.
  dlclose(x11);
  return true;
}

}  // namespace

void PrepareSdlSessionEnd() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  StartWatchdog();
  HandleTerminationSignals();
  IgnoreBrokenPipes();
}

unsigned long WatchDisplayConnection(SDL_Window* window) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return 0;
  if (!FindXlib()) return 0;
  // Process-wide, and set after SDL has set up its own: the last one set is
  // the one Xlib calls, and SDL's passing catches put back what they found.
  if (xlib.setIOErrorHandler) xlib.setIOErrorHandler(&OnDisplayIOError);
  if (xlib.setErrorHandler) xlib.setErrorHandler(&OnDisplayError);
  // The display's notes about the game's windows reach the pump.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return 0;
  Display* display = info.info.x11.display;
  gameDisplay.store(display);
  int opcode = 0;
  int firstEvent = 0;
  int firstError = 0;
  if (glxErrorBase.load() == 0 && xlib.queryExtension &&
      xlib.queryExtension(display, "GLX", &opcode, &firstEvent, &firstError)) {
    glxErrorBase.store(firstError);
  }
  if (xlib.setIOErrorExitHandler) xlib.setIOErrorExitHandler(display, &OnDisplayExit, nullptr);
  static DisplayWatch watch(ConnectionNumber(display));
  Watch(info.info.x11.window);
  return info.info.x11.window;
}

void ForgetWindow(unsigned long windowId) {
  WatchedWindow* window = FindWatched(windowId);
  if (window && !window->lost.load()) window->id.store(0);
}

// SDL unmaps a window it takes for shown before it destroys it, and then
// waits for the display's word that the window is unmapped. A window that is
// gone was unmapped on its way out, yet SDL may still take it for shown with
// that word already taken from the queue by its pump. The word is put at the
// head of Xlib's queue, where SDL's wait finds it; where SDL does not wait,
// it stays there, about a window SDL no longer knows.
void NoteWindowUnmapped(unsigned long windowId) {
  Display* display = gameDisplay.load();
  if (!display || !xlib.putBackEvent || !IsWindowLost(windowId) || displayLost.load()) return;
  XEvent unmapped{};
  unmapped.xunmap.type = UnmapNotify;
  unmapped.xunmap.display = display;
  unmapped.xunmap.event = windowId;
  unmapped.xunmap.window = windowId;
  xlib.putBackEvent(display, &unmapped);
}

void NoteSystemEvent(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type != DestroyNotify) return;
  if (WatchedWindow* window = FindWatched(x.xdestroywindow.window)) NoteWindowLost(*window);
}

bool IsWindowLost(unsigned long windowId) {
  if (displayLost.load()) return true;
  const WatchedWindow* window = FindWatched(windowId);
  return window && window->lost.load();
}

bool IsDisplayLost() { return displayLost.load(); }

void SettleDisplay() {
  Display* display = gameDisplay.load();
  if (display && !displayLost.load() && xlib.sync) xlib.sync(display, False);
}

}  // namespace OS
