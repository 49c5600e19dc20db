#include <string>

#include "Core_SanitizerBuild.h"
#include "Engine_Main.h"

#if defined(ZEPT_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

// The process entry. The engine main routine receives the command line as one
// text without the program name, and ignores it.
int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  const int status = EngineMain(commandLine.c_str());
#if defined(ZEPT_ADDRESS_SANITIZER)
  // Leaks are looked for once the game has ended, not at exit: the exit
  // handlers close the display and Mesa unloads its driver, whose globals
  // still point at what it keeps. Checked after that, those blocks would
  // read as leaked.
  __lsan_do_leak_check();
#endif
  return status;
}
