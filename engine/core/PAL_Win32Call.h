#pragma once

#include <string>

// Checked platform calls. Immediately before a call whose failure must end the
// process, the caller names it:
//
//   SetWin32CallContext("DestroyWindow", "PAL::Window::Destory", __LINE__, "PAL_Window");
//   CheckWin32Call(!windows.DestroyWindow(hwnd));
//
// The context takes the line of its own call; the report names the next line,
// where the checked call sits.
namespace PAL {

// Clears the thread's last platform error, so that only the checked call can set it.
void SetWin32CallContext(const char* apiName, const char* enclosingFunction, int line, const char* sourceFile);

// On a failure that left an error behind: reports the context with the error's
// number and text in an "Error" box, then ends the process with the error
// number. A failure that set no error is let through.
void CheckWin32Call(bool failed);

std::string FormatWin32Report(const std::string& apiName, int error, const std::string& errorText,
                              const std::string& enclosingFunction, const std::string& sourceFile, int line);

}  // namespace PAL
