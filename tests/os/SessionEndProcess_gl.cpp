// The session-end tests' other client on the display. Its file sorts after
// every test file of the folder, so that in a unity batch Xlib's macros come
// after every header the tests read.
#include "SessionEndProcess.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace SessionEnd {

// Errors are the game's business here: a window that goes away between two
// of the test's requests must not end the test (Xlib's default).
OtherClient::OtherClient(const std::string& name) : display(XOpenDisplay(name.c_str())) {
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}

OtherClient::~OtherClient() {
  if (display) XCloseDisplay(display);
}

OtherClient::WindowId OtherClient::WindowOf(pid_t pid) {
  if (!display) return 0;
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (pidAtom == None || !XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    return 0;
  }
  Window found = 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state != IsUnmapped &&
        PidOf(children[i], pidAtom) == pid) {
      found = children[i];
    }
  }
  if (children) XFree(children);
  return found;
}

bool OtherClient::ShowsAPicture(WindowId window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return false;
  XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) return false;
  bool drawn = false;
  for (int y = 0; y < attributes.height && !drawn; y += 4) {
    for (int x = 0; x < attributes.width && !drawn; x += 4) drawn = XGetPixel(image, x, y) != 0;
  }
  XDestroyImage(image);
  return drawn;
}

void OtherClient::Destroy(WindowId window) {
  XDestroyWindow(display, window);
  XSync(display, False);
}

void OtherClient::KillOwner(WindowId window) {
  XKillClient(display, window);
  XSync(display, False);
}

long OtherClient::PidOf(WindowId window, unsigned long pidAtom) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                         &data) == Success &&
      data && format == 32 && items == 1) {
    pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data) XFree(data);
  return pid;
}

}  // namespace SessionEnd
