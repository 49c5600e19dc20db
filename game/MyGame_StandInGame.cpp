#include "MyGame_StandInGame.h"

#include "Engine_Main.h"
#include "MyGame_Resources.h"

namespace MyGame {

Vantrel::Level* StandInLevelFactory::CreateLevel(std::uint32_t index) {
  if (index != 0) return nullptr;
  auto* level = ENGINE_NEW Vantrel::Level();
  level->SetName(LevelName);
  level->SetClearColor(ClearColor());
  level->SetClearBackBuffer(true);
  return level;
}

bool StandInLevelFactory::GetLevelIndex(const Core::String& name, int* index) {
  if (name != LevelName) return false;
  *index = 0;
  return true;
}

StandInGame::StandInGame(const Settings& settings)
    : Vantrel::Game(ENGINE_NEW StandInLevelFactory(), settings, 0) {
  SetDesiredFrameRate(FrameRate);
  LockFrameRate(true);
  SetTitle(Title);
  SetIcon(GetDirectory() + Resources::GameIcon);
}

Core::SmartPtr<Engine::Application> CreateApplication(const char*) {
  return Core::SmartPtr<Engine::Application>(
      ENGINE_NEW StandInGame(StandInGame::Settings{800, 600, 85, 0, false, true}));
}

}  // namespace MyGame
