#pragma once

#include <cstddef>
#include <cstdint>

#include "Core_Object.h"
#include "Core_String.h"

// What the engine objects made at a script's or a peer's asking are counted
// for against the object limit (Lua_MadeObjects.h): a script's copies, the
// objects a load makes again that scripts had made, and the objects a host
// has a client mirror. The framework's own files see no Lua; the script
// tables charge the walks below to the script that asked.
namespace Vantrel {

// The bytes one such object is counted for: its own and what it holds
// beyond them, a game object's collision object and body, a text's string
// and layout, a particle system's pool.
std::size_t MadeObjectBytes(const Core::Object& object);

// Whether `source`'s copy fits beside the objects made, the bytes it will be
// counted for in `bytes`: the source's and those of every object copied with
// it (its managed objects, a particle system's emitter, theirs in turn). The
// walk stops once the copy is known not to fit (a copy of half a million
// managed objects is refused after the first few thousand); `met` counts the
// objects it visited.
bool CopyFits(const Core::Object& source, std::size_t& bytes, std::int64_t& met);

// Whether `object`, whose held bytes grow from `from` to `to`, stays within
// the limit: always, unless it is among the objects made.
bool HasRoomToGrow(const Core::Object& object, std::size_t from, std::size_t to);

// Enters `made`, and every object copied with it, in the register.
void NoteMadeObjects(const Core::Object& made);

// The refusal's words at the limit: "the engine objects scripts and peers
// made would pass their limit of N bytes".
Core::String ObjectLimitRefusal();

}  // namespace Vantrel
