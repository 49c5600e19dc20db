#pragma once

namespace Renderer {

// The diagnostic report files beside the executable (the renderer's
// information and error reports, the display modes) are written only while
// this is on. Nothing in the game turns it on.
void SetDebugReports(bool on);
bool AreDebugReportsOn();

}  // namespace Renderer
