#pragma once

#include "OS_WindowSystem.h"

// Full-screen windows whose logical picture is scaled into the screen. While
// one is full screen, pointer positions and its client size are reported in
// its logical client area, so the engine's input reads as if the window were
// still its logical size. One full-screen window at a time is supported.
namespace OS {

void SetScaledWindow(WindowHandle window, int logicalWidth, int logicalHeight);
void ClearScaledWindow(WindowHandle window);

// The logical client size of a scaled window; false for any other window.
bool GetLogicalClientSize(WindowHandle window, int& width, int& height);
// Screen pixels (y down) to the reported position, and back.
void ScreenToLogical(int& x, int& y);
void LogicalToScreen(int& x, int& y);

}  // namespace OS
