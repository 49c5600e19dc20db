// The stand-in game (its scene with the GUI demo form over it) as a program
// of its own, run by the engine's main routine as the game is: what
// bench/frame-pacing and bench/gl-calls measure the renderer's frames with.
// With ZEPT_STATE_TRACKING=0 in the environment the renderer sends every
// state and binds every texture as it is set, and with ZEPT_BATCHING=0 the
// render queue draws every screen object alone, for comparisons in one build.
#include <cstdlib>
#include <cstring>
#include <string>

#include "Engine_Main.h"
#include "Internal_OGLRenderer.h"
#include "Internal_RenderQueue.h"
#include "StandInGame.h"

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  const char* tracking = std::getenv("ZEPT_STATE_TRACKING");
  if (tracking && std::strcmp(tracking, "0") == 0) Renderer::OGLRenderer::SetStateTracking(false);
  const char* batching = std::getenv("ZEPT_BATCHING");
  if (batching && std::strcmp(batching, "0") == 0) Engine::RenderQueue::SetBatching(false);
  return Engine::RunMainRoutine(commandLine.c_str(), &Scenes::CreateStandInApplication);
}
