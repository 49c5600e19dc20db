/*
 * Keeps an unowned pointer to the application constructed last and passes exit requests on to the
 * platform layer.
 */
#include "Engine_Application.h"

#include "PAL_Window.h"

namespace Engine {
namespace {

Application* instance = nullptr;

}  // namespace

Application::Application() { instance = this; }

// Pure virtual in the class, yet derived destructors call it, so it needs a body.
Application::~Application() = default;

Application* Application::GetInstance() { return instance; }

void Application::Exit() { PAL::PostQuit(); }

}  // namespace Engine
