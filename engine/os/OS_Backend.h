#pragma once

// The platform behind the OS layer is chosen at run time: the game runs on SDL,
// unit tests and simulations on the headless back end, which has no display and
// whose input is set by the caller. Choose before the first window is made;
// windows belong to the back end that made them.
namespace OS {

class InputSystem;
class WindowSystem;

enum class BackendKind { Sdl, Headless };

void SelectBackend(BackendKind kind);
BackendKind GetBackendKind();

WindowSystem& GetWindowSystem();
InputSystem& GetInputSystem();

}  // namespace OS
