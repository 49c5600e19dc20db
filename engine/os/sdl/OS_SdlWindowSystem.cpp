/*
 * Maps engine window handles to SDL windows and carries the engine's calls on them over to SDL. A
 * map keyed by SDL's window id holds the window, its close handler and its id on the display;
 * CreateWindow fills it and DestroyWindow empties it. Calls that act on a window go through Find,
 * which answers null for an unknown handle and for a lost window, so they then do nothing or
 * report a default. A close travels as an SDL event: DispatchNextEvent takes it from the queue and
 * DispatchClose runs the handler.
 */
#include "OS_SdlWindowSystem.h"

#include <SDL.h>

#include "OS_Error.h"
#include "OS_Events.h"
#include "OS_GL.h"
#include "OS_IconFile.h"
#include "OS_SdlFullScreen.h"
#include "OS_SdlGL.h"
#include "OS_SdlInputSystem.h"
#include "OS_SdlSessionEnd.h"
#include "OS_SdlVideo.h"

namespace OS {
namespace {

struct Borders {
  int top = 0;
  int left = 0;
};

// Without a window manager (or before it has framed the window) there are no
// decorations and SDL says so by failing.
Borders BordersOf(SDL_Window* window) {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  // With zero borders the frame's position and the client area's are the same, so both frame calls
  // still work.
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) return Borders{};
  return Borders{top, left};
}

}  // namespace

ScreenArea SdlWindowSystem::GetUsableScreenArea() {
  if (!EnsureSdlVideo()) return ScreenArea{};
  SDL_Rect bounds{};
  // The second call runs only if the first fails: the whole of display 0 then stands in for its
  // usable part, and the area is empty only when both fail.
  if (SDL_GetDisplayUsableBounds(0, &bounds) != 0 && SDL_GetDisplayBounds(0, &bounds) != 0) return ScreenArea{};
  return ScreenArea{bounds.x, bounds.y, bounds.w, bounds.h};
}

WindowHandle SdlWindowSystem::CreateWindow(int clientX, int clientY, int width, int height, CloseHandler onClose,
                                           void* owner) {
  if (!EnsureSdlVideo()) return 0;
  // SDL reads the surface attributes when it makes the window; a display
  // without the samples asked for still gets a window, without them.
  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
  ApplyGLSurfaceAttributes(GetGLMultisample());
  SDL_Window* window = SDL_CreateWindow("", clientX, clientY, width, height, flags);
  // Tried again only if samples were asked for; with none, the second attempt would repeat the
  // first.
  if (!window && GetGLMultisample() > 0) {
    ApplyGLSurfaceAttributes(0);
    window = SDL_CreateWindow("", clientX, clientY, width, height, flags);
  }
  if (!window) {
    SetLastError(SdlErrorCode, SDL_GetError());
    return 0;
  }
  // Answers 0 where the window is not on X11, an id that matches no watched window.
  const unsigned long displayId = WatchDisplayConnection(window);
  const WindowHandle handle = SDL_GetWindowID(window);
  windows[handle] = Record{window, onClose, owner, displayId};
  return handle;
}

// A window another program destroyed is still SDL's to free, and SDL puts
// the desktop's display mode back as it lets it go. Over a lost display SDL
// is left as it stands (OS_SdlSessionEnd.h).
bool SdlWindowSystem::DestroyWindow(WindowHandle window) {
  const auto found = windows.find(window);
  if (found == windows.end()) {
    SetLastError(SdlErrorCode, "no such window");
    return false;
  }
  // Both notes come before SDL's destruction: the first queues the unmapping SDL may wait for, the
  // second keeps the engine's own destruction from being taken for another program's.
  NoteWindowUnmapped(found->second.displayId);
  ForgetWindow(found->second.displayId);
  if (!IsDisplayLost()) SDL_DestroyWindow(found->second.window);
  // The record goes even where SDL's window was left alone, so the handle is unknown from here on.
  windows.erase(found);
  return true;
}

void SdlWindowSystem::SetTitle(WindowHandle window, const char* title) {
  if (SDL_Window* w = Find(window)) SDL_SetWindowTitle(w, title ? title : "");
}

void SdlWindowSystem::SetIcon(WindowHandle window, const IconImage* icon) {
  SDL_Window* w = Find(window);
  if (!w || !icon) return;
  // The surface borrows the icon's pixels without copying them. Rows are tightly packed at four
  // bytes a pixel, so a 32 pixel wide icon has a pitch of 128.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(icon->pixels.data()),
                                                            icon->width, icon->height, 32, icon->width * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(w, surface);
  // SDL keeps its own copy of the icon, and freeing the surface leaves the borrowed pixels alone.
  SDL_FreeSurface(surface);
}

void SdlWindowSystem::SetVisible(WindowHandle window, bool visible) {
  SDL_Window* w = Find(window);
  if (!w) return;
  if (visible) {
    SDL_ShowWindow(w);
  } else {
    SDL_HideWindow(w);
  }
}

void SdlWindowSystem::SetBordered(WindowHandle window, bool bordered) {
  if (SDL_Window* w = Find(window)) SDL_SetWindowBordered(w, bordered ? SDL_TRUE : SDL_FALSE);
}

void SdlWindowSystem::SetResizable(WindowHandle window, bool resizable) {
  if (SDL_Window* w = Find(window)) SDL_SetWindowResizable(w, resizable ? SDL_TRUE : SDL_FALSE);
}

void SdlWindowSystem::SetTopMost(WindowHandle window, bool topMost) {
  if (SDL_Window* w = Find(window)) SDL_SetWindowAlwaysOnTop(w, topMost ? SDL_TRUE : SDL_FALSE);
}

WindowState SdlWindowSystem::GetState(WindowHandle window) {
  SDL_Window* w = Find(window);
  if (!w) return WindowState{};
  const Uint32 flags = SDL_GetWindowFlags(w);
  return WindowState{(flags & SDL_WINDOW_SHOWN) != 0, (flags & SDL_WINDOW_BORDERLESS) == 0,
                     (flags & SDL_WINDOW_RESIZABLE) != 0, (flags & SDL_WINDOW_ALWAYS_ON_TOP) != 0};
}

bool SdlWindowSystem::GetClientSize(WindowHandle window, int& width, int& height) {
  SDL_Window* w = Find(window);
  if (!w) return false;
  // SDL's own size is asked for only when no logical size is set for the window.
  if (GetLogicalClientSize(window, width, height)) return true;
  SDL_GetWindowSize(w, &width, &height);
  return true;
}

void SdlWindowSystem::SetClientSize(WindowHandle window, int width, int height) {
  if (SDL_Window* w = Find(window)) SDL_SetWindowSize(w, width, height);
}

bool SdlWindowSystem::GetClientOrigin(WindowHandle window, int& x, int& y) {
  SDL_Window* w = Find(window);
  if (!w) return false;
  SDL_GetWindowPosition(w, &x, &y);
  return true;
}

bool SdlWindowSystem::GetFramePosition(WindowHandle window, int& x, int& y) {
  SDL_Window* w = Find(window);
  if (!w) return false;
  SDL_GetWindowPosition(w, &x, &y);
  const Borders borders = BordersOf(w);
  // A client area at (100, 100) with borders of 4 left and 28 above gives a frame at (96, 72);
  // SetFramePosition adds the same borders back.
  x -= borders.left;
  y -= borders.top;
  return true;
}

void SdlWindowSystem::SetFramePosition(WindowHandle window, int x, int y) {
  SDL_Window* w = Find(window);
  if (!w) return;
  // SDL places the client area; the frame sits its borders further up and left.
  const Borders borders = BordersOf(w);
  SDL_SetWindowPosition(w, x + borders.left, y + borders.top);
}

bool SdlWindowSystem::IsGLContextCurrent(WindowHandle window) {
  SDL_Window* w = Find(window);
  return w && SDL_GL_GetCurrentContext() && SDL_GL_GetCurrentWindow() == w;
}

// Over a lost display nothing is drawn any more, whatever the driver says.
bool SdlWindowSystem::DetachGLContext(WindowHandle window) {
  // The loss is tested first, so no GL call is made over a dead connection.
  if (IsDisplayLost() || SDL_GL_MakeCurrent(Find(window), nullptr) == 0) return true;
  SetLastError(SdlErrorCode, SDL_GetError());
  return false;
}

// The handler does not run inside this call but when the pump reaches the event. IsWindow is asked
// instead of Find, so a lost window can still be closed.
void SdlWindowSystem::RequestClose(WindowHandle window) {
  if (!IsWindow(window)) return;
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  event.window.windowID = window;
  SDL_PushEvent(&event);
}

void SdlWindowSystem::BeginEventPump() { GetSdlInputSystem().BeginEventPump(); }

// True means an event was taken, whether or not anything acted on it, so a caller can repeat until
// false.
bool SdlWindowSystem::DispatchNextEvent() {
  if (!IsSdlVideoRunning()) return false;
  SDL_Event event;
  if (!SDL_PollEvent(&event)) return false;
  GetSdlInputSystem().NoteEvent(event);
  NoteSystemEvent(event);
  // With SDL's signal handlers off (OS_SdlSessionEnd.h) its own quit comes
  // from the video driver alone: the engine then ends as if asked to.
  if (event.type == SDL_QUIT) PostQuit();
  if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) DispatchClose(event.window.windowID);
  return true;
}

SDL_Window* SdlWindowSystem::Find(WindowHandle window) const {
  const auto found = windows.find(window);
  // Once the display is lost, IsWindowLost is true for every id, 0 included, so no window is found
  // any more.
  if (found == windows.end() || IsWindowLost(found->second.displayId)) return nullptr;
  return found->second.window;
}

void SdlWindowSystem::DispatchClose(WindowHandle window) {
  const auto found = windows.find(window);
  if (found == windows.end() || !found->second.onClose) return;
  // Last use of the record: the handler may destroy the window, which erases it.
  found->second.onClose(found->second.owner);
}

SdlWindowSystem& GetSdlWindowSystem() {
  static SdlWindowSystem system;
  return system;
}

// Without the qualifier the call would find this method and recurse.
bool SdlWindowSystem::IsDisplayLost() { return OS::IsDisplayLost(); }

}  // namespace OS
