#pragma once

#include <cstddef>

#include "Core_String.h"

// The longest strings the engine keeps for a script or a peer. Each is many
// times what any game's own string of its kind needs, and small beside what
// one kept string costs at its bound: a text is laid out again at every draw,
// into about 120 bytes of mesh a byte, and a name is kept twice, by its
// object and by its layer's index of names. A script that gives a longer one
// is refused in one line; a peer's is cut to its bound, said once a session.
namespace Core {

// A name: an object's, a layer's, a level's, a viewport's, an animation's, a
// control's, a managed object's, a player's, a group's, a session's, the
// window's title. The game's longest are about 30 bytes.
constexpr std::size_t MaxNameLength = 256;

// A text shown or sent: a text object's string, a control's caption, a text
// message. Four pages of 50 lines of 80 characters; the game's longest, an
// intro page, is 130 bytes. Laid out, one is 2 MB of mesh and a few tenths
// of a millisecond of every drawn pass.
constexpr std::size_t MaxTextLength = 16384;

// A file's name or path as a script or a peer gives it: the system's own
// bound on a path.
constexpr std::size_t MaxPathLength = 4096;

// Cuts `text` to its first `length` bytes; true when it was longer.
inline bool CutToLength(String& text, std::size_t length) {
  if (text.size() <= length) return false;
  text.resize(length);
  return true;
}

}  // namespace Core
