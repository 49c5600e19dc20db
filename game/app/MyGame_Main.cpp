#include <string>

#include "Engine_Main.h"

// The process entry. The engine main routine receives the command line as one
// text without the program name, and ignores it.
int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  return EngineMain(commandLine.c_str());
}
