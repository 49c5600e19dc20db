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

std::atomic<bool> ending{false};

// Whichever thread finds the connection gone first says so and ends the
// process; any other that finds it too waits for that, so the line is out
// before the process goes.
[[noreturn]] void EndForLostDisplay() {
  if (ending.exchange(true)) {
    for (;;) pause();
  }
  std::fprintf(stderr, "%s: the connection to the display was lost; ending at once\n", ExecutableName().c_str());
  ExitProcess(1);
}

int OnDisplayIOError(Display*) { EndForLostDisplay(); }

void OnDisplayExit(Display*, void*) { EndForLostDisplay(); }

using SetIOErrorHandler = XIOErrorHandler (*)(XIOErrorHandler);
using SetIOErrorExitHandler = void (*)(Display*, void (*)(Display*, void*), void*);

// The main thread meets a lost connection at its next call into Xlib, which
// a level being built may keep it from for seconds. This thread waits on a
// copy of the connection's descriptor for the server's side to close and
// ends the process then, whatever the main thread is doing. The copy is its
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
      if ((entries[0].revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) EndForLostDisplay();
    }
  }

  int watched = -1;
  int wake[2] = {-1, -1};
  std::thread thread;
};

}  // namespace

void PrepareSdlSessionEnd() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  HandleTerminationSignals();
}

// The library SDL loaded, not another copy: RTLD_NOLOAD finds it or nothing.
void WatchDisplayConnection(SDL_Window* window) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return;
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!x11) return;
  // Process-wide, and set after SDL has set up its own: the last one set is
  // the one Xlib calls.
  if (const auto set = reinterpret_cast<SetIOErrorHandler>(dlsym(x11, "XSetIOErrorHandler"))) {
    set(&OnDisplayIOError);
  }
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    // libX11 1.7 and later call a connection's exit handler after any I/O
    // error handler, even one that replaced this one; its default is exit().
    if (const auto setExit = reinterpret_cast<SetIOErrorExitHandler>(dlsym(x11, "XSetIOErrorExitHandler"))) {
      setExit(info.info.x11.display, &OnDisplayExit, nullptr);
    }
    // SDL keeps one connection for all its windows, open until exit.
    static DisplayWatch watch(ConnectionNumber(info.info.x11.display));
  }
  dlclose(x11);
}

}  // namespace OS
