#include "OS_Headless.h"

#include <atomic>

#include "OS_HeadlessInputSystem.h"
#include "OS_HeadlessWindowSystem.h"

namespace OS::Headless {
namespace {

// Read by the sound engine's constructor and Init, on the main thread.
std::atomic<bool> audioDeviceAllowed{false};

}  // namespace

void SetKeyDown(int virtualKey, bool down) { GetHeadlessInputSystem().SetKeyBit(virtualKey, KeyDownBit, down); }

void SetKeyToggled(int virtualKey, bool on) { GetHeadlessInputSystem().SetKeyBit(virtualKey, KeyToggledBit, on); }

void ReleaseAllKeys() {
  for (int key = 0; key < VirtualKeyCount; ++key) SetKeyDown(key, false);
}

void SetCursorPosition(int x, int y) { GetHeadlessInputSystem().WarpCursor(x, y); }

void SetUsableScreenArea(const ScreenArea& area) { GetHeadlessWindowSystem().SetUsableScreenArea(area); }

std::string GetWindowTitle(WindowHandle window) { return GetHeadlessWindowSystem().GetTitle(window); }

bool GetWindowIconSize(WindowHandle window, int& width, int& height) {
  const IconImage* icon = GetHeadlessWindowSystem().GetIcon(window);
  if (!icon) return false;
  width = icon->width;
  height = icon->height;
  return true;
}

int GetCursorVisibilityCalls() { return GetHeadlessInputSystem().GetCursorVisibilityCalls(); }

bool IsCursorVisible() { return GetHeadlessInputSystem().IsCursorVisible(); }

void AllowAudioDevice(bool allowed) { audioDeviceAllowed.store(allowed); }

bool IsAudioDeviceAllowed() { return audioDeviceAllowed.load(); }

void Reset() {
  AllowAudioDevice(false);
  GetHeadlessInputSystem().Reset();
  GetHeadlessWindowSystem().SetUsableScreenArea(DefaultScreenArea);
  GetHeadlessWindowSystem().DropQueuedEvents();
}

}  // namespace OS::Headless
