#include "MyGame_StandInApplication.h"

#include <cmath>

#include "Engine_Main.h"
#include "Internal_OGLRenderer.h"
#include "Math_Color.h"
#include "PAL_FileSystem.h"
#include "PAL_ThreadManager.h"

namespace MyGame {
namespace {

const Math::Color BackgroundColour(0.08f, 0.09f, 0.12f, 1.0f);

}  // namespace

StandInApplication::StandInApplication(const Settings& settings) : window(settings.width, settings.height) {
  window.SetResizable(false);
  window.SetMaximizeBox(false);
  window.SetVisible(true);
  window.SetCloseCallback(&StandInApplication::OnWindowClose);
  window.SetTitle("Z.E.P.T.");
  window.SetIcon((PAL::GetExecutableDirectory() + "\\Resources\\GameIcon\\GameIcon.ico").c_str());
  mouse = Input::Mouse::CreateLocal();
  mouse->SetWindow(window.GetHandle());
  keyboard = Input::Keyboard::CreateLocal();
  Renderer::DisplaySettings display(settings.width, settings.height);
  display.refreshRate = settings.refreshRate;
  display.multisample = settings.multisampleCount;
  display.fullScreen = settings.fullScreen != 0;
  display.vsync = settings.vsync != 0;
  display.window = &window;
  renderer = Renderer::OGLRenderer::Create(display).Get();
}

void StandInApplication::Update() {
  mouse->Update();
  keyboard->Update();
  renderer->ClearBuffers(BackgroundColour, 1.0f, 0);
}

void StandInApplication::EndFrame() {
  renderer->Present();
  const double remainingMs = FrameTimeMs - frameTimer.GetElapsedMs();
  if (remainingMs >= 1.0) PAL::ThreadManager::Sleep(static_cast<int>(std::floor(remainingMs)), nullptr);
  frameTimer.Reset();
}

void StandInApplication::OnWindowClose(PAL::Window*, bool*) { Engine::Application::Exit(); }

Core::SmartPtr<Engine::Application> CreateApplication(const char*) {
  return Core::SmartPtr<Engine::Application>(
      ENGINE_NEW StandInApplication(StandInApplication::Settings{800, 600, 85, 0, false, true}));
}

}  // namespace MyGame
