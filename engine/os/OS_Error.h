#pragma once

#include <string>

// The calling thread's last platform error, set by the OS layer when a call
// fails. errno failures keep their number; SDL reports only text, so its
// failures carry SdlErrorCode.
namespace OS {

constexpr int SdlErrorCode = 1;

void ClearLastError();
void SetLastError(int code, const std::string& text = std::string());
int GetLastErrorCode();
// The text recorded with the last error, or the system's text for `code` when
// none was recorded or `code` is not the last error.
std::string GetErrorText(int code);

// Ends the process at once with `code` (truncated to 0-255 by the system): no
// destructor or exit handler runs. Standard output and error are flushed first.
[[noreturn]] void ExitProcess(int code);

}  // namespace OS
