/*
 * Lets a test drive and inspect the headless back end. Most calls forward to the single input or
 * window system, while the audio permission and the documents folder are kept here. Reset puts
 * these settings back to their defaults between tests but leaves existing windows alone.
 */
#include "OS_Headless.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "OS_HeadlessInputSystem.h"
#include "OS_HeadlessWindowSystem.h"

namespace OS::Headless {
namespace {

// Read by the sound engine's constructor and Init, on the main thread.
std::atomic<bool> audioDeviceAllowed{false};

// Set, cleared and read on the main thread only.
class DocumentsFolder {
 public:
  ~DocumentsFolder() { RemoveTemporary(); }
  void Set(const std::string& path) {
    chosen = path;
    isSet = true;
  }
  // The old `chosen` text may stay, as it is not read while `isSet` is false.
  void Reset() {
    isSet = false;
    RemoveTemporary();
  }
  // A path that was set wins, even an empty one. Otherwise the temporary folder is made on first
  // use and the same one returned until Reset.
  std::string Get() {
    if (isSet) return chosen;
    if (temporary.empty()) MakeTemporary();
    return temporary;
  }

 private:
  void MakeTemporary() {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    std::string pattern = (error ? std::string("/tmp") : base.string()) + "/zept-documents-XXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs a writable, null-terminated copy
    // of the pattern.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // On failure `temporary` stays empty, so Get returns an empty path and the next Get tries
    // again.
    if (mkdtemp(name.data())) temporary = name.data();
  }
  void RemoveTemporary() {
    if (temporary.empty()) return;
    std::error_code error;
    // The error_code overload does not throw for file system errors, which matters because the
    // destructor calls this too.
    std::filesystem::remove_all(temporary, error);
    temporary.clear();
  }

  std::string chosen;
  std::string temporary;
  bool isSet = false;
};

DocumentsFolder& Documents() {
  static DocumentsFolder folder;
  return folder;
}

}  // namespace

void SetKeyDown(int virtualKey, bool down) { GetHeadlessInputSystem().SetKeyBit(virtualKey, KeyDownBit, down); }

void SetKeyToggled(int virtualKey, bool on) { GetHeadlessInputSystem().SetKeyBit(virtualKey, KeyToggledBit, on); }

// Clears the down bit only; toggled keys stay toggled.
void ReleaseAllKeys() {
  for (int key = 0; key < VirtualKeyCount; ++key) SetKeyDown(key, false);
}

void SetCursorPosition(int x, int y) { GetHeadlessInputSystem().WarpCursor(x, y); }

void SetUsableScreenArea(const ScreenArea& area) { GetHeadlessWindowSystem().SetUsableScreenArea(area); }

std::string GetWindowTitle(WindowHandle window) { return GetHeadlessWindowSystem().GetTitle(window); }

// Leaves `width` and `height` untouched when the window is unknown or has no icon.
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

void SetDocumentsDirectory(const std::string& path) { Documents().Set(path); }

std::string GetDocumentsDirectory() { return Documents().Get(); }

void Reset() {
  AllowAudioDevice(false);
  Documents().Reset();
  GetHeadlessInputSystem().Reset();
  GetHeadlessWindowSystem().SetUsableScreenArea(DefaultScreenArea);
  // Requests left by one test would otherwise reach close handlers in the next pump.
  GetHeadlessWindowSystem().DropQueuedEvents();
}

}  // namespace OS::Headless
