#pragma once

#include <cstdint>

#include "Core_Object.h"
#include "Core_String.h"

namespace Vantrel {

class Level;

// What a game application tells the framework about its levels: how many
// there are, how to build one by index and how names map to indices. The
// factory also keeps whatever it made for the running level and forgets it
// when the game asks, before the next level is built.
class LevelFactory : public Core::Object {
 public:
  // Valid indices are 0 to count - 1.
  virtual std::uint32_t GetLevelsCount() = 0;
  // The complete level of that index, or null for an index the factory does
  // not know; the game takes a counted reference.
  virtual Level* CreateLevel(std::uint32_t index) = 0;
  // A hook for applications; the game does not call it.
  virtual void LevelBuilt(int index);
  // Forgets every object made for the previous level.
  virtual void ResetLevelObjects() = 0;
  // False for a name the factory does not know.
  virtual bool GetLevelIndex(const Core::String& name, int* index) = 0;
};

}  // namespace Vantrel
