#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <lua.hpp>
#include <vector>

#include "Core_Object.h"
#include "Core_String.h"
#include "Lua_Arguments.h"
#include "Lua_Dispatch.h"
#include "Lua_MadeObjects.h"
#include "Lua_ScriptEngine.h"
#include "Lua_Values.h"
#include "Math_Color.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"
#include "Vantrel_MadeCopies.h"
#include "Vantrel_ManagedObjects.h"

// What the framework's script tables share: argument readers, result
// pushers and the methods that several classes' tables hold alike.
namespace Vantrel {
class GameObject;
class Viewport;
}  // namespace Vantrel

namespace FrameworkLua {

using ScriptArgs::HasArguments;
using ScriptArgs::PushBool;
using ScriptArgs::PushNumber;
using ScriptArgs::PushString;
using ScriptArgs::ToFloat;
using ScriptArgs::ToIndex;
using ScriptArgs::ToInt;
using ScriptArgs::ToName;
using ScriptArgs::ToPath;
using ScriptArgs::ToString;
using ScriptArgs::ToText;

// The object through its own VovoToLua (its nearest engine class's name), or nil.
inline int PushObject(lua_State* L, Core::Object* object) {
  if (!object) {
    lua_pushnil(L);
    return 1;
  }
  object->VovoToLua(L);
  return 1;
}
// An object made for the script (a copy) that nothing holds yet: its
// userdata holds it, so that a copy the script drops goes with its userdata
// and one the script hands on (to a layer) lives on there. It is held while
// its userdata is made: a push the memory limit refuses raises through
// here, and the object goes with the hold.
inline int PushNewObject(lua_State* L, Core::Object* object) {
  const Core::SmartPtr<Core::Object> held(object);
  PushObject(L, object);
  if (object) Lua::TakeOwnership(L, -1, *object);
  return 1;
}

// A script's new object, and every object copied with it, enter the register
// of objects made (Vantrel_MadeCopies.h).
using Vantrel::NoteMadeObjects;
// For a call that copies `source`: the bytes its copy will be counted for,
// the source's and those of every object copied with it (its managed
// objects, a particle system's emitter, theirs in turn), the walk charged to
// the script's budget. Where they would pass the object limit, the call is
// refused (a script error, in one line the first time the limit is met)
// before anything is made, once the garbage is collected (below).
std::size_t CheckRoomForCopy(lua_State* L, const char* method, const Core::Object& source);
// For a call that makes `bytes` more count among the objects made:
// where they would pass the object limit, the call is refused as a copy is.
// Before either refusal the script heap's garbage is collected once, since
// copies the script dropped count until their userdata are collected.
void CheckRoomForMadeBytes(lua_State* L, const char* method, std::size_t bytes);
// The same for `object`, whose held bytes grow from `from` to `to`, when
// it is one of them.
void CheckRoomToGrow(lua_State* L, const char* method, const Core::Object& object, std::size_t from, std::size_t to);

// What `make` makes for a call that copies `source`, with the room checked
// and held while the copy's scripts run; the caller hands the copy over and
// enters it in the register (NoteMadeObjects). A scripted source's copy runs
// its script inside this call: where that would nest script entries past
// their limit, the call fails before it makes anything.
template <typename Make>
auto MakeCopy(lua_State* L, const char* method, const Core::Object& source, Make make) {
  Lua::CheckRoomForNestedEntry(L);
  const Lua::MadeObjectRoom room(CheckRoomForCopy(L, method, source));
  return make();
}
// A copy made by `make` (a Core::SmartPtr of it) as MakeCopy makes it, then
// handed over as PushNewObject does and entered in the register.
template <typename Make>
int PushMadeCopy(lua_State* L, const char* method, const Core::Object& source, Make make) {
  const Core::SmartPtr<Core::Object> copy = MakeCopy(L, method, source, make);
  PushNewObject(L, copy.Get());
  if (copy) NoteMadeObjects(*copy);
  return 1;
}
// The script's own copy of `source`, as PushMadeCopy hands it over.
template <typename T>
int PushClone(lua_State* L, const T& source) {
  return PushMadeCopy(L, "Clone", source, [&source] { return Core::SmartPtr<Core::Object>(source.Clone()); });
}
inline int PushPoint(lua_State* L, const Math::Point2D& point) {
  Lua::VovoPoint2D(L, point);
  return 1;
}
inline int PushVector(lua_State* L, float x, float y) {
  Lua::VovoVector2D(L, x, y);
  return 1;
}
inline int PushColor(lua_State* L, const Math::Color& color) {
  Lua::VovoColor(L, color.r, color.g, color.b, color.a);
  return 1;
}

// The engine object held by the userdata at `index`, of whatever script
// class, or null for anything else (a value class's userdata included).
Core::Object* ToEngineObject(lua_State* L, int index);
// Whether the value at `index` is an engine object's userdata whose object
// has gone: scripts take it as no value at all.
bool IsGone(lua_State* L, int index);
// The same, checked to be a `T`: Lua's argument error otherwise, naming
// `expected`. A userdata of a class the object is not (a "Sound" where a
// jukebox is wanted) is refused like any other value.
template <typename T>
T& CheckEngineObject(lua_State* L, int index, const char* expected) {
  T* found = dynamic_cast<T*>(ToEngineObject(L, index));
  if (!found) luaL_error(L, "bad argument #%d (%s expected, got %s)", index, expected, luaL_typename(L, index));
  return *found;
}

// A viewport argument: a "Viewport" userdata (Lua's argument error for any
// other), or the number of one of the current level's viewports; null for a
// number that names none.
const Vantrel::Viewport* ToViewport(lua_State* L, int index);

// "ObjectFunction" (name, result count, arguments...) on `script`: the
// function of that name in the script, given the caller's further values,
// its results copied back. Nothing without a started script, and nothing for
// a call of a script into its own thread (it can call the function itself).
int CallObjectFunction(LuaScript* script, lua_State* L);

// "AddManagedObject" (object, name) for an owner with that operation: with
// two arguments and an engine object first, the owner keeps a counted
// reference to it under the name. An object the ownership tree refuses
// (the game, the owner itself, one managed already, one that owns the
// owner, one that would make a chain of owners too long, one that holds the
// owner through a container), or a name longer than Core::MaxNameLength, is
// a script error that says why, reported in one line, and nothing changes.
// CheckOwnerLink charges the check's walk over the links to the script's
// budget, one instruction an object met, and raises the refusal.
void CheckOwnerLink(lua_State* L, const char* method, const Vantrel::OwnerLinkCheck& check);
template <typename Owner>
int AddManagedObject(Owner& owner, lua_State* L) {
  if (!HasArguments(L, 2)) return 0;
  Core::Object* object = ToEngineObject(L, 1);
  if (!object) return 0;
  const Core::String name = ScriptArgs::ToName(L, 2, "AddManagedObject");
  CheckOwnerLink(L, "AddManagedObject", owner.GetManagedObjects().Check(*object));
  owner.AddManagedObject(object, name);
  return 0;
}

// A subclass table of the game object: the game object's names in order,
// less `without`, then the subclass's own entries.
std::vector<Lua::Method> GameObjectMethodsFor(const std::vector<const char*>& without,
                                              const std::vector<Lua::Method>& own);

// A file name a script gives, as the engine's own paths are written: the
// game's folder followed by "Resources\", or that part alone. Empty for a
// name that would leave the resources folder (a ".." step, a drive, another
// root): scripts come from saved games and peers as well.
Core::String ResourcePath(const Core::String& name);

// "SaveNetworkData" (values...) and "LoadNetworkData" () of the game
// objects' subclasses: the script's own values appended to, and read back
// from, the network record the object is writing or reading.
int SaveNetworkData(Vantrel::GameObject& object, lua_State* L);
int LoadNetworkData(Vantrel::GameObject& object, lua_State* L);

// An empty wrapper for names that answer nothing.
inline int Nothing(void*, lua_State*) { return 0; }

}  // namespace FrameworkLua
