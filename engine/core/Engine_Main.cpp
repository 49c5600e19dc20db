/*
 * Runs the game from start to exit code. Scoped objects hold the core, the merge scratch and the
 * application, and the loop between them drives one pass for each successful message pump.
 */
#include "Engine_Main.h"

#include "Core_Bounds.h"
#include "Core_Core.h"
#include "Math_Frustum.h"
#include "OS_Events.h"
#include "PAL_Window.h"

namespace Engine {
namespace {

class MergeScratchScope {
 public:
  MergeScratchScope() { Math::Frustum::CreateMergeScratch(); }
  ~MergeScratchScope() { Math::Frustum::DestroyMergeScratch(); }
  // A copy would destroy the one scratch twice.
  MergeScratchScope(const MergeScratchScope&) = delete;
  MergeScratchScope& operator=(const MergeScratchScope&) = delete;
};

}  // namespace

int RunMainRoutine(const char* commandLine, ApplicationFactory factory) {
  // Declared in start order, so every way out releases the application first,
  // then the scratch, then the core.
  Core::CoreScope core;
  MergeScratchScope scratch;
  Core::SmartPtr<Application> application = factory(commandLine);
  OS::WatchMainLoop(Core::EndingPassCpuBound);
  // The quit is noticed only here, between passes, so a started pass gets all three hooks.
  while (PAL::PumpMessages()) {
    application->BeginFrame();
    application->Update();
    application->EndFrame();
  }
  OS::BeginExit(Core::ExitCpuBound);
  // The application shuts down while the core and the scratch still exist; its reference goes at
  // the return.
  application->Shutdown();
  return 0;
}

}  // namespace Engine

int EngineMain(const char* commandLine) {
  const int status = Engine::RunMainRoutine(commandLine, &CreateGameApplication);
  // By now RunMainRoutine has released everything it started.
  OS::EndProcessIfDisplayLost(status);
  return status;
}
