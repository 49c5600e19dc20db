#pragma once

// The platform behind the OS layer is chosen at run time: the game runs on SDL,
// unit tests and simulations on the headless back end, which has no display and
// whose input is set by the caller. Choose before the first window is made;
// windows belong to the back end that made them.
namespace OS {

class DisplaySystem;
class GLSystem;
class InputSystem;
class MessageBoxSystem;
class WindowSystem;

enum class BackendKind { Sdl, Headless };

void SelectBackend(BackendKind kind);
BackendKind GetBackendKind();

// The selected back end's parts. The rest of the layer reaches a back end only
// through these, so no code outside the back ends asks which one it is on.
WindowSystem& GetWindowSystem();
InputSystem& GetInputSystem();
DisplaySystem& GetDisplaySystem();
GLSystem& GetGLSystem();
MessageBoxSystem& GetMessageBoxSystem();

}  // namespace OS
