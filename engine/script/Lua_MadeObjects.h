#pragma once

#include <cstddef>

#include "Core_Object.h"

// The engine objects that scripts made (copies, through the script tables),
// or that a network host had a client make (its objects' copies), and that
// are still alive, each counted for the bytes its maker said it takes. The
// script heap's limit does not see them: a copy added to a layer is held by
// the layer, not by its userdata, and one userdata of a few dozen bytes
// holds an object of kilobytes. Together they get the state's object limit
// (Lua::Limits::objectMemoryLimit); a call that would make more is refused
// before it makes anything.
//
// The register learns that an object went from the script engine's
// forgetter, which every Core::Object calls as it is destroyed: a count that
// nothing but the objects' own lives lowers, wherever they are held (a
// layer, an owner's managed objects, a script's tables).
namespace Lua {

// Bytes counted for the objects alive, with those held for copies under way.
std::size_t GetMadeObjectBytes();
// Objects alive in the register.
std::size_t GetMadeObjectCount();
// Whether `bytes` more stay within the limit.
bool HasRoomForMadeObjects(std::size_t bytes);

// Enters `object`, counted for `bytes`, until it goes. An object entered
// already keeps its first count.
void NoteMadeObject(const Core::Object& object, std::size_t bytes);

// Whether `object` is in the register; by its address alone, so that a
// record may ask of an object that has gone.
bool IsMadeObject(const Core::Object& object);
bool IsMadeObject(const void* address);

// For an object whose held bytes change from `from` to `to` (a text given a
// new string): an object in the register is counted for the difference.
void ResizeMadeObject(const Core::Object& object, std::size_t from, std::size_t to);

// Counts `bytes` more for `object`, which a script added to it (collision
// shapes added to a layer), entering it when it is not in the register:
// they go with it.
void AddToMadeObject(const Core::Object& object, std::size_t bytes);

// Called as any object goes (the forgetter): its count leaves the register.
void ForgetMadeObject(const void* address);

// Takes the one line a refusal at the limit says: true for the first refusal
// since the register last had an object go, false for every one after it.
// The limit is met once by a flood of copies, however many of its calls are
// refused after, and says so in one line.
bool TakeFirstRefusalAtLimit();

// Takes the one collection of the script heap's garbage that a call meeting
// the limit runs first: true for the first such call since the register last
// had an object go, false after. Objects that only a dropped userdata holds
// count until their userdata is collected; a flood at the limit pays for one
// collection, not one a call.
bool TakeFirstCollectionAtLimit();

// Room held for a copy under way: the copy runs its scripts as it is made,
// and their own copies must find the room this one will take already taken.
// Given back when the copy is whole and entered object by object.
class MadeObjectRoom {
 public:
  explicit MadeObjectRoom(std::size_t bytes);
  ~MadeObjectRoom();
  MadeObjectRoom(const MadeObjectRoom&) = delete;
  MadeObjectRoom& operator=(const MadeObjectRoom&) = delete;

 private:
  const std::size_t bytes;
};

}  // namespace Lua
