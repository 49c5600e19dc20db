/*
 * Routes the OS layer's requests to one of two platform back ends through tables of function
 * pointers. SelectBackend points `selected` at a constant table, and the getters call through it
 * each time, so a new selection affects later calls but not references already handed out. The
 * pointer has no lock, so selection must come before other threads use the getters.
 */
#include "OS_Backend.h"

#include "OS_Audio.h"
#include "OS_FileSystem.h"
#include "OS_Headless.h"

#include "OS_HeadlessDisplaySystem.h"
#include "OS_HeadlessGLSystem.h"
#include "OS_HeadlessInputSystem.h"
#include "OS_HeadlessMessageBox.h"
#include "OS_HeadlessWindowSystem.h"
#include "OS_SdlDisplaySystem.h"
#include "OS_SdlGLSystem.h"
#include "OS_SdlInputSystem.h"
#include "OS_SdlMessageBox.h"
#include "OS_SdlWindowSystem.h"

namespace OS {
namespace {

// Each slot has a different type, so initialisers in the wrong order do not compile. A slot left
// out at the end of a table would be null and fail when called.
struct Backend {
  BackendKind kind;
  WindowSystem& (*windows)();
  InputSystem& (*input)();
  DisplaySystem& (*display)();
  GLSystem& (*gl)();
  MessageBoxSystem& (*messageBoxes)();
  bool (*audioDevice)();
  std::string (*documents)();
};

WindowSystem& SdlWindows() { return GetSdlWindowSystem(); }
InputSystem& SdlInput() { return GetSdlInputSystem(); }
DisplaySystem& SdlDisplay() { return GetSdlDisplaySystem(); }
GLSystem& SdlGL() { return GetSdlGLSystem(); }
MessageBoxSystem& SdlMessageBoxes() { return GetSdlMessageBoxSystem(); }
// Answers without looking for a device.
bool SdlAudioDevice() { return true; }

WindowSystem& HeadlessWindows() { return GetHeadlessWindowSystem(); }
InputSystem& HeadlessInput() { return GetHeadlessInputSystem(); }
DisplaySystem& HeadlessDisplay() { return GetHeadlessDisplaySystem(); }
GLSystem& HeadlessGL() { return GetHeadlessGLSystem(); }
MessageBoxSystem& HeadlessMessageBoxes() { return GetHeadlessMessageBoxSystem(); }
bool HeadlessAudioDevice() { return Headless::IsAudioDeviceAllowed(); }
// Never the user's own folder: a test run must not touch a player's progress.
std::string HeadlessDocuments() { return Headless::GetDocumentsDirectory(); }

constexpr Backend SdlBackend{BackendKind::Sdl, &SdlWindows,      &SdlInput,       &SdlDisplay,
                             &SdlGL,           &SdlMessageBoxes, &SdlAudioDevice, &FindUserDocumentsDirectory};
constexpr Backend HeadlessBackend{BackendKind::Headless, &HeadlessWindows,      &HeadlessInput,
                                  &HeadlessDisplay,      &HeadlessGL,           &HeadlessMessageBoxes,
                                  &HeadlessAudioDevice,  &HeadlessDocuments};

// Set at compile time, so the getters have a table even before SelectBackend is called.
const Backend* selected = &SdlBackend;

}  // namespace

// Any kind but Headless selects SDL.
void SelectBackend(BackendKind kind) { selected = kind == BackendKind::Headless ? &HeadlessBackend : &SdlBackend; }

BackendKind GetBackendKind() { return selected->kind; }

WindowSystem& GetWindowSystem() { return selected->windows(); }
InputSystem& GetInputSystem() { return selected->input(); }
DisplaySystem& GetDisplaySystem() { return selected->display(); }
GLSystem& GetGLSystem() { return selected->gl(); }
MessageBoxSystem& GetMessageBoxSystem() { return selected->messageBoxes(); }
bool AudioDeviceAvailable() { return selected->audioDevice(); }
std::string GetDocumentsDirectory() { return selected->documents(); }

}  // namespace OS
