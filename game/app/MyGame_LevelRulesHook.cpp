#include <string_view>

#include "MyGame_LevelNames.h"
#include "MyGame_LevelTable.h"
#include "MyGame_MyGame.h"
#include "Vantrel_Level.h"
#include "Vantrel_RunningGame.h"

// The running level is found by the name it was built with, so a level a
// factory made at another index still keeps the rules of its name.
const LevelRules::Rules& MyGame::CurrentLevelRules() {
  static constexpr LevelRules::Rules plain = LevelRules::Plain();
  const Vantrel::RunningGame* game = Vantrel::GetRunningGame();
  const Vantrel::Level* level = game ? game->GetCurrentLevel() : nullptr;
  if (!level) return plain;
  const Core::String& name = level->GetName();
  const int index = LevelNames::Find(std::string_view(name.data(), name.size()));
  return index < 0 ? plain : LevelTable::Row(static_cast<std::uint32_t>(index)).behaviour;
}
