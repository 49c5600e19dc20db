#include "MyGame_StandInApplication.h"

#include "Engine_Main.h"
#include "Math_Color.h"
#include "PAL_FileSystem.h"

namespace MyGame {
namespace {

const Math::Color BackgroundColour(0.08f, 0.09f, 0.12f, 1.0f);

}  // namespace

StandInApplication::StandInApplication(const Settings& settings) : Engine::RenderingApplication(settings) {
  SetDesiredFrameRate(FrameRate);
  LockFrameRate(true);
  GetWindow().SetTitle("Z.E.P.T.");
  GetWindow().SetIcon((PAL::GetExecutableDirectory() + "\\Resources\\GameIcon\\GameIcon.ico").c_str());
}

void StandInApplication::Update() {
  GetMouse()->Update();
  GetKeyboard()->Update();
  GetRenderer()->ClearBuffers(BackgroundColour, 1.0f, 0);
}

Core::SmartPtr<Engine::Application> CreateApplication(const char*) {
  return Core::SmartPtr<Engine::Application>(
      ENGINE_NEW StandInApplication(StandInApplication::Settings{800, 600, 85, 0, false, true}));
}

}  // namespace MyGame
