#include "PAL_Window.h"

#include "Core_Report.h"
#include "OS_Backend.h"
#include "OS_Events.h"
#include "OS_IconFile.h"
#include "PAL_Win32Call.h"

namespace PAL {
namespace {

constexpr Core::FileKind IconKind{"Window icon", "not an icon file"};

struct ClientOrigin {
  int x;
  int y;
};

// Centred in the usable area when the client area fits with room to spare in
// both directions; otherwise at the area's corner. Halves truncate.
ClientOrigin CentreIn(const OS::ScreenArea& area, int width, int height) {
  if (area.width <= width || area.height <= height) return ClientOrigin{area.x, area.y};
  return ClientOrigin{area.x + (area.width - width) / 2, area.y + (area.height - height) / 2};
}

}  // namespace

Window::Window(int width, int height) : system(OS::GetWindowSystem()) {
  const ClientOrigin origin = CentreIn(system.GetUsableScreenArea(), width, height);
  SetWin32CallContext("CreateWindow", "PAL::Window::Window", __LINE__, "PAL_Window");
  hwnd = system.CreateWindow(origin.x, origin.y, width, height, &Window::OnCloseRequest, this);
  CheckWin32Call(hwnd == 0);
}

Window::~Window() { Destory(); }

void Window::Destory() {
  pixelFormat = 0;
  if (!system.IsWindow(hwnd)) return;
  if (system.IsGLContextCurrent(hwnd)) {
    SetWin32CallContext("DetachGLContext", "PAL::Window::Destory", __LINE__, "PAL_Window");
    CheckWin32Call(!system.DetachGLContext(hwnd));
  }
  SetWin32CallContext("DestroyWindow", "PAL::Window::Destory", __LINE__, "PAL_Window");
  CheckWin32Call(!system.DestroyWindow(hwnd));
}

void Window::SetTitle(const char* text) {
  title = text ? text : "";
  system.SetTitle(hwnd, title.c_str());
}

void Window::SetIcon(const char* file) {
  iconFile = file ? file : "";
  const auto icon = OS::LoadIconFile(iconFile.ToStdString());
  if (icon) {
    system.SetIcon(hwnd, &*icon);
  } else if (!iconFile.empty()) {
    Core::ReportFileFault(IconKind, iconFile, OS::WhyIconFails(iconFile.ToStdString()));
  }
}

bool Window::SetPixelFormat(int format) {
  pixelFormat = format;
  return true;
}

void Window::SetBorder(bool on) {
  border = on;
  ApplyStyle();
}

void Window::SetResizable(bool on) {
  resizable = on;
  ApplyStyle();
}

void Window::SetMaximizeBox(bool on) {
  maximizeBox = on;
  ApplyStyle();
}

void Window::SetTopMost(bool on) { system.SetTopMost(hwnd, on); }

void Window::SetVisible(bool on) {
  visible = on;
  system.SetVisible(hwnd, on);
}

void Window::SetClientSize(int width, int height) { system.SetClientSize(hwnd, width, height); }

void Window::SetPosition(int x, int y) { system.SetFramePosition(hwnd, x, y); }

void Window::GetPosition(int* x, int* y) const {
  int frameX = 0;
  int frameY = 0;
  system.GetFramePosition(hwnd, frameX, frameY);
  if (x) *x = frameX;
  if (y) *y = frameY;
}

void Window::OnCloseRequest(void* owner) {
  auto* window = static_cast<Window*>(owner);
  bool cancel = false;
  if (window->closeCallback) window->closeCallback(window, &cancel);
  if (!cancel) PostQuit();
}

// The caption follows the border; resizing needs both a border and the
// resizable flag. Window managers decide the minimise and maximise buttons
// themselves (a window that cannot be resized gets no maximise button), so
// those two flags are kept for the record only.
void Window::ApplyStyle() {
  int width = 0;
  int height = 0;
  const bool known = system.GetClientSize(hwnd, width, height);
  system.SetBordered(hwnd, border && caption);
  system.SetResizable(hwnd, border && resizable);
  int newWidth = 0;
  int newHeight = 0;
  if (!known || !system.GetClientSize(hwnd, newWidth, newHeight)) return;
  if (newWidth != width || newHeight != height) system.SetClientSize(hwnd, width, height);
}

bool PumpMessages() { return OS::PumpEvents(); }

void PostQuit() { OS::PostQuit(); }

bool IsQuitPending() { return OS::IsQuitPending(); }

}  // namespace PAL
