/*
 * Runs placeholder levels through the framework's own game loop. The constructor hands the base
 * class a new MyLevelFactory, whose CreateLevel calls back into Build here for every valid index.
 * Each pass clears depth before the base update does the rest.
 */
#include "MyGame_StandInGame.h"

#include "Engine_Main.h"
#include "MyGame_DemoForm.h"
#include "MyGame_MyLevelFactory.h"
#include "MyGame_Resources.h"
#include "Vantrel_Level.h"

namespace MyGame {

Vantrel::Level* StandInLevel::Build(const Core::String& name) {
  // Handed out as a raw pointer; nothing here keeps or deletes it.
  auto* level = ENGINE_NEW Vantrel::Level();
  level->SetName(name);
  level->SetClearColor(ClearColor());
  level->SetClearBackBuffer(true);
  return level;
}

StandInGame::StandInGame(const Settings& settings) : Vantrel::Game(ENGINE_NEW MyLevelFactory(), settings, 0) {
  SetDesiredFrameRate(FrameRate);
  LockFrameRate(true);
  SetTitle(Title);
  SetIcon(GetDirectory() + Resources::GameIcon);
}

void StandInGame::OnInitialize() { AddDemoForm(GetHUD()); }

void StandInGame::Update() {
  GetRenderer()->ClearDepthBuffer(1.0f);
  Vantrel::Game::Update();
}

Core::SmartPtr<Engine::Application> CreateApplication(const char*) {
  return Core::SmartPtr<Engine::Application>(
      ENGINE_NEW StandInGame(StandInGame::Settings{800, 600, 85, 0, false, true}));
}

}  // namespace MyGame
