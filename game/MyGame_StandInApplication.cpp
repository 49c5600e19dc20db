/*
 * Runs a demo scene with a HUD over it at a locked frame rate. The constructor makes both from a
 * working renderer, and each frame reads input, works out a time step, updates both and then draws
 * the HUD last.
 */
#include "MyGame_StandInApplication.h"

#include "Engine_Main.h"
#include "MyGame_Resources.h"
#include "PAL_FileSystem.h"

namespace MyGame {
namespace {

// A frame longer than this (a dragged window, a debugger stop) moves the demo
// by this much only.
constexpr float LongestStep = 0.1f;

}  // namespace

StandInApplication::StandInApplication(const Settings& settings) : Engine::RenderingApplication(settings) {
  SetDesiredFrameRate(FrameRate);
  LockFrameRate(true);
  GetWindow().SetTitle("Z.E.P.T.");
  GetWindow().SetIcon((PAL::GetExecutableDirectory() + Resources::GameIcon).c_str());
  demo = std::make_unique<DemoScene>(GetRenderer().Get());
  hud = std::make_unique<GUI::HUD>();
}

StandInApplication::~StandInApplication() {
  // Reverse order of making; the base class is destroyed only after this body.
  hud.reset();
  demo.reset();
}

void StandInApplication::Update() {
  GetMouse()->Update();
  GetKeyboard()->Update();
  const double now = Core::GetTimeMs();
  // The negative starting value makes the first step 0; after that, 20 ms between frames gives
  // 0.02.
  const float dt = lastFrameMs < 0.0 ? 0.0f : static_cast<float>((now - lastFrameMs) / 1000.0);
  lastFrameMs = now;
  // After a 2 second stall the step is 0.1; lastFrameMs has already moved on, so the remaining 1.9
  // seconds are dropped, not caught up.
  const float step = dt < LongestStep ? dt : LongestStep;
  hud->Update(step);
  demo->Update(step);
  demo->Render();
  hud->Render();
}

Core::SmartPtr<Engine::Application> CreateApplication(const char*) {
  return Core::SmartPtr<Engine::Application>(
      ENGINE_NEW StandInApplication(StandInApplication::Settings{800, 600, 85, 0, false, true}));
}

}  // namespace MyGame
