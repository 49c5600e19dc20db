// The stand-in game (its scene with the GUI demo form over it) as a program
// of its own, run by the engine's main routine as the game is: what
// bench/frame-pacing and bench/gl-calls measure the renderer's frames with.
#include <string>

#include "Engine_Main.h"
#include "StandInGame.h"

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  return Engine::RunMainRoutine(commandLine.c_str(), &Scenes::CreateStandInApplication);
}
