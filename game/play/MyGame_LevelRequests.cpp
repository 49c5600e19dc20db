/*
 * Asks the game singleton for the first chamber, and does nothing without a game.
 */
#include "MyGame_LevelRequests.h"

#include "Core_String.h"
#include "MyGame_MyGame.h"

namespace LevelRequests {

void StartLevel1() {
  if (MyGame* game = MyGame::GetInstance()) game->GoToLevel(Core::String(LevelNames::Chambers[0]));
}

}  // namespace LevelRequests
