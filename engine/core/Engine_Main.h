#pragma once

#include "Core_Object.h"
#include "Engine_Application.h"

namespace Engine {

using ApplicationFactory = Core::SmartPtr<Application> (*)(const char* commandLine);

// The whole run: starts the core and the frustum merge scratch, makes the
// application, pumps and runs passes until the quit, shuts the application
// down and releases it, then undoes the start in reverse. Nothing is caught:
// an exception leaves through the same releases. Answers 0.
int RunMainRoutine(const char* commandLine, ApplicationFactory factory);

}  // namespace Engine

// The start hook: the game's application factory, defined by the game; it
// ignores the command line.
Core::SmartPtr<Engine::Application> CreateGameApplication(const char* commandLine);

// The process entry hands its command line here, with the game's factory.
int EngineMain(const char* commandLine);
