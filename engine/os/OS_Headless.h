#pragma once

#include <string>

#include "OS_WindowSystem.h"

// The controls of the headless back end: whatever a user or a display would
// supply, a test sets here. Keys and mouse buttons are virtual-key codes, the
// pointer is in screen pixels, y down.
namespace OS::Headless {

constexpr ScreenArea DefaultScreenArea{0, 0, 1920, 1080};

void SetKeyDown(int virtualKey, bool down);
void SetKeyToggled(int virtualKey, bool on);
void ReleaseAllKeys();
void SetCursorPosition(int x, int y);
void SetUsableScreenArea(const ScreenArea& area);

// What the windows were given, for tests to read back.
std::string GetWindowTitle(WindowHandle window);
// Width and height of the window's icon; false when it has none.
bool GetWindowIconSize(WindowHandle window, int& width, int& height);
// How often the pointer was shown or hidden since the last Reset.
int GetCursorVisibilityCalls();
bool IsCursorVisible();

// Whether the sound engine may open an audio device here (OS_Audio.h): off
// until a test that runs OpenAL Soft's null or wave driver allows it.
void AllowAudioDevice(bool allowed);
bool IsAudioDeviceAllowed();

// The documents folder the game stores its progress in. Until a test sets
// one, a fresh empty folder of its own below the system's temporary folder,
// made on first use and removed by Reset and at exit. An empty path stands
// for a machine where no documents folder can be found.
void SetDocumentsDirectory(const std::string& path);
std::string GetDocumentsDirectory();

// Keys and toggles up, pointer at (0, 0) and shown, the default screen, no
// queued window events, no audio device, the default documents folder (a new
// one on next use). Windows stay.
void Reset();

}  // namespace OS::Headless
