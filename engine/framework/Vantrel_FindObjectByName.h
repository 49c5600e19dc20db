#pragma once

#include "Core_String.h"
#include "Vantrel_Level.h"
#include "Vantrel_RunningGame.h"

namespace Vantrel {

// How game code finds the objects it works on, whenever it needs them: the
// current level's layers in order, each name's objects in the order they
// came under that name, the first that is a T (or derives from it). An
// object of that name but of another class is passed over. Null without a
// game, without a current level, or without a match.
template <typename T>
T* FindObjectByName(const Core::String& name) {
  const RunningGame* game = GetRunningGame();
  const Level* level = game ? game->GetCurrentLevel() : nullptr;
  return level ? level->FindObjectByName<T>(name) : nullptr;
}

}  // namespace Vantrel
