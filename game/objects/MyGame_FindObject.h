#pragma once

#include <cstdint>

#include "Core_String.h"
#include "Vantrel_FindObjectByName.h"

// How the game's object classes find the objects they work on: by name in
// the current level, every time they need one. The lookups are counted so a
// benchmark can tell how many a step costs; the game is single-threaded.
namespace GameObjects {

extern std::uint64_t lookupCount;

template <typename T>
T* Find(const char* name) {
  ++lookupCount;
  return Vantrel::FindObjectByName<T>(Core::String(name));
}

// Shows or hides the object, if there is one.
inline void SetVisible(Vantrel::GameObject* object, bool visible) {
  if (object) object->SetVisible(visible);
}

}  // namespace GameObjects
