/*
 * Keeps the last error in thread-local storage, so threads never overwrite each other's, and ends
 * the process on request.
 */
#include "OS_Error.h"

#include <cstdio>
#include <system_error>
#include <unistd.h>

namespace OS {
namespace {

struct LastError {
  int code = 0;
  std::string text;
};

thread_local LastError lastError;

}  // namespace

void ClearLastError() {
  lastError.code = 0;
  lastError.text.clear();
}

void SetLastError(int code, const std::string& text) {
  lastError.code = code;
  lastError.text = text;
}

int GetLastErrorCode() { return lastError.code; }

std::string GetErrorText(int code) {
  if (code == lastError.code && !lastError.text.empty()) return lastError.text;
  return std::generic_category().message(code);
}

void ExitProcess(int code) {
  // _exit skips the stdio flush a normal exit does, so buffered output would be lost without this.
  std::fflush(nullptr);
  _exit(code);
}

}  // namespace OS
