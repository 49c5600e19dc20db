/*
 * Creates the game from a new level factory, its settings and its start level; the free function
 * ignores its argument.
 */
#include "Engine_Main.h"
#include "MyGame_MyGame.h"
#include "MyGame_MyLevelFactory.h"

Core::SmartPtr<Engine::Application> MyGame::CreateApplication() {
  return Core::SmartPtr<Engine::Application>(ENGINE_NEW MyGame(ENGINE_NEW MyLevelFactory(), GameSettings, StartLevel));
}

Core::SmartPtr<Engine::Application> CreateGameApplication(const char*) { return MyGame::CreateApplication(); }
