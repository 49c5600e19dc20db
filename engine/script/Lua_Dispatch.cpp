#include "Lua_Dispatch.h"

#include "Core_Object.h"
#include "Core_ScriptPush.h"
#include "Lua_MadeObjects.h"

#include <cstdint>
#include <cstring>
#include <lua.hpp>
#include <unordered_map>
#include <vector>

namespace Lua {
namespace {

// A function-local list: registrars of other files run in any order.
std::vector<ScriptClass>& Classes() {
  static std::vector<ScriptClass> classes;
  return classes;
}

// The metatable's own field naming its class, which the copy of values
// between stacks reads to tell engine objects from other userdata.
constexpr const char* ClassField = "__class";
// True in the metatable of a class whose userdata hold counted references.
constexpr const char* CountedField = "__counted";

const ScriptClass& UpvalueClass(lua_State* L) {
  return *static_cast<const ScriptClass*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// The userdata's slot when it carries the class's own metatable, else null.
void** SlotOf(lua_State* L, int index, const char* className) {
  void* block = lua_touserdata(L, index);
  if (!block || lua_islightuserdata(L, index) || !lua_getmetatable(L, index)) return nullptr;
  lua_getfield(L, LUA_REGISTRYINDEX, className);
  const bool own = lua_rawequal(L, -1, -2) != 0;
  lua_pop(L, 2);
  return own ? static_cast<void**>(block) : nullptr;
}

// The object a method is called on, or indexed: position 1.
void* CheckSelf(lua_State* L, const char* className) {
  void** slot = SlotOf(L, 1, className);
  if (!slot) {
    luaL_error(L, "bad self (%s expected, got %s)", className, luaL_typename(L, 1));
  } else if (!*slot) {
    luaL_error(L, "bad self (the %s is gone)", className);
  }
  return *slot;
}

// A method's closure: upvalue 1 the class, 2 the wrapper.
int CallMethod(lua_State* L) {
  const ScriptClass& scriptClass = UpvalueClass(L);
  void* address = CheckSelf(L, scriptClass.name);
  const auto wrapper = reinterpret_cast<MethodWrapper>(
      reinterpret_cast<std::uintptr_t>(lua_touserdata(L, lua_upvalueindex(2))));
  lua_remove(L, 1);
  return wrapper(address, L);
}

const Property* FindProperty(const ScriptClass& scriptClass, lua_State* L, int keyIndex) {
  if (lua_type(L, keyIndex) != LUA_TSTRING) return nullptr;
  const char* key = lua_tostring(L, keyIndex);
  for (std::size_t i = 0; i < scriptClass.propertyCount; ++i) {
    if (std::strcmp(scriptClass.properties[i].name, key) == 0) return &scriptClass.properties[i];
  }
  return nullptr;
}

// __index: upvalue 1 the class, 2 its method closures. A property's getter
// answers first; a name that is neither a property nor a method is nil.
int Index(lua_State* L) {
  const ScriptClass& scriptClass = UpvalueClass(L);
  void* address = CheckSelf(L, scriptClass.name);
  if (const Property* property = FindProperty(scriptClass, L, 2)) {
    return property->getter(L, property->member(address));
  }
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(2));
  return 1;
}

// __newindex: only the listed properties can be assigned.
int NewIndex(lua_State* L) {
  const ScriptClass& scriptClass = UpvalueClass(L);
  void* address = CheckSelf(L, scriptClass.name);
  const Property* property = FindProperty(scriptClass, L, 2);
  if (!property) {
    return luaL_error(L, "%s has no property '%s'", scriptClass.name, luaL_optstring(L, 2, "?"));
  }
  return property->setter(L, property->member(address));
}

// Two pushes of one object are two userdata: they are equal when they name
// the same object. Emptied ones name none.
int Equal(lua_State* L) {
  void** a = static_cast<void**>(lua_touserdata(L, 1));
  void** b = static_cast<void**>(lua_touserdata(L, 2));
  lua_pushboolean(L, a && b && *a && *a == *b);
  return 1;
}

// Every userdata the engine pushed, by the address it holds, and within
// that by its slot, with whether it holds a counted reference. An entry
// lives from the push until the userdata is collected or the object goes,
// whichever comes first; the object's going empties the slots. One object
// may have many userdata (a script that asks for its layer every step gets
// a new one each time): finding, adding and dropping one of them costs the
// same however many there are.
using ObjectSlots = std::unordered_map<void**, bool>;
// Never destroyed: objects held by other statics go at exit, after this
// file's statics would have, and still ask it for their userdata.
std::unordered_map<const void*, ObjectSlots>& Pushed() {
  static auto* pushed = new std::unordered_map<const void*, ObjectSlots>();
  return *pushed;
}

// Whether the slot's userdata holds a counted reference, in its entry; null
// when it has none.
bool* FindPushed(void** slot) {
  const auto object = Pushed().find(*slot);
  if (object == Pushed().end()) return nullptr;
  const auto entry = object->second.find(slot);
  return entry == object->second.end() ? nullptr : &entry->second;
}

void ErasePushed(void** slot) {
  const auto object = Pushed().find(*slot);
  if (object == Pushed().end()) return;
  object->second.erase(slot);
  if (object->second.empty()) Pushed().erase(object);
}

void ForgetAddress(const void* address) {
  ForgetMadeObject(address);
  const auto object = Pushed().find(address);
  if (object == Pushed().end()) return;
  for (const auto& [slot, counted] : object->second) *slot = nullptr;
  Pushed().erase(object);
}

// __gc of every class's userdata: a pushed one leaves the register, and gives
// back the reference it held, if any. Its slot is emptied first, so that an
// object going with that reference finds no userdata of this one to empty.
int CollectSlot(lua_State* L) {
  auto** slot = static_cast<void**>(lua_touserdata(L, 1));
  if (!slot || !*slot) return 0;
  const bool* entry = FindPushed(slot);
  if (!entry) return 0;
  const bool counted = *entry;
  ErasePushed(slot);
  void* address = *slot;
  *slot = nullptr;
  if (counted) static_cast<Core::Object*>(address)->Release();
  return 0;
}

void InstallClass(lua_State* L, const ScriptClass& scriptClass) {
  luaL_newmetatable(L, scriptClass.name);
  lua_pushstring(L, scriptClass.name);
  lua_setfield(L, -2, ClassField);
  // Scripts cannot read or replace the metatable through getmetatable.
  lua_pushboolean(L, 0);
  lua_setfield(L, -2, "__metatable");
  lua_pushcfunction(L, &Equal);
  lua_setfield(L, -2, "__eq");
  lua_pushcfunction(L, &CollectSlot);
  lua_setfield(L, -2, "__gc");
  lua_pushboolean(L, scriptClass.holds == Holds::CountedObject);
  lua_setfield(L, -2, CountedField);

  auto* classAddress = const_cast<ScriptClass*>(&scriptClass);
  lua_createtable(L, 0, static_cast<int>(scriptClass.methodCount));
  for (std::size_t i = 0; i < scriptClass.methodCount; ++i) {
    const Method& method = scriptClass.methods[i];
    lua_pushlightuserdata(L, classAddress);
    lua_pushlightuserdata(L, reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(method.wrapper)));
    lua_pushcclosure(L, &CallMethod, 2);
    lua_setfield(L, -2, method.name);
  }
  lua_pushlightuserdata(L, classAddress);
  lua_insert(L, -2);
  lua_pushcclosure(L, &Index, 2);
  lua_setfield(L, -2, "__index");

  lua_pushlightuserdata(L, classAddress);
  lua_pushcclosure(L, &NewIndex, 1);
  lua_setfield(L, -2, "__newindex");
  lua_pop(L, 1);
}

// Every engine push goes through here: the address in a userdata of its own,
// entered in the register so that the object's going empties it. A counted
// class's userdata takes a reference as well.
int PushAddress(lua_State* L, void* address, const char* scriptName) {
  auto** slot = static_cast<void**>(NewUserdata(L, sizeof(void*), scriptName));
  *slot = address;
  // Only a class's own metatable collects the entry: under any other
  // (a state the engine did not set up) the userdata is left unregistered.
  if (!address || !lua_getmetatable(L, -1)) return 1;
  lua_getfield(L, -1, "__gc");
  const bool collected = lua_tocfunction(L, -1) == &CollectSlot;
  lua_getfield(L, -2, CountedField);
  const bool counted = lua_toboolean(L, -1) != 0;
  lua_pop(L, 3);
  if (!collected) return 1;
  Pushed()[address].emplace(slot, counted);
  if (counted) static_cast<Core::Object*>(address)->AddReference();
  return 1;
}

const bool pusherInstalled = (Core::SetScriptPusher(&PushAddress), Core::SetScriptForgetter(&ForgetAddress), true);

}  // namespace

ClassRegistrar::ClassRegistrar(const ScriptClass& scriptClass) { Classes().push_back(scriptClass); }

const ScriptClass* FindClass(const char* name) {
  if (!name) return nullptr;
  for (const ScriptClass& scriptClass : Classes()) {
    if (std::strcmp(scriptClass.name, name) == 0) return &scriptClass;
  }
  return nullptr;
}

std::size_t GetClassCount() { return Classes().size(); }
const ScriptClass& GetClass(std::size_t index) { return Classes()[index]; }

void InstallClasses(lua_State* L) {
  for (const ScriptClass& scriptClass : Classes()) InstallClass(L, scriptClass);
}

// Lua's own argument errors count a method's object as its first argument;
// the wrappers see theirs from position 1, and so do these messages.
void* CheckAddress(lua_State* L, int index, const char* className) {
  void** slot = SlotOf(L, index, className);
  if (!slot) {
    luaL_error(L, "bad argument #%d (%s expected, got %s)", index, className, luaL_typename(L, index));
  } else if (!*slot) {
    luaL_error(L, "bad argument #%d (the %s is gone)", index, className);
  }
  return *slot;
}

bool IsPushed(const void* address) { return Pushed().count(address) != 0; }

void TakeOwnership(lua_State* L, int index, Core::Object& object) {
  void** slot = static_cast<void**>(lua_touserdata(L, index));
  if (!slot || *slot != static_cast<void*>(&object)) return;
  bool* counted = FindPushed(slot);
  if (!counted || *counted) return;
  *counted = true;
  object.AddReference();
}

// A userdata takes the environment of the function that makes it, and one
// made by the engine's own protected call on a script's thread (its "self",
// a hook's argument) would take the script's globals. A userdata with a
// finaliser keeps what it reaches for one more collection cycle once it is
// garbage, and a destroyed script's globals may hold all the memory the limit
// allows: its "self" would keep them from the next script. Scripts cannot
// read a userdata's environment, so every one gets the registry, which lives
// as long as the state.
void* NewUserdata(lua_State* L, std::size_t size, const char* className) {
  void* block = lua_newuserdata(L, size);
  lua_getfield(L, LUA_REGISTRYINDEX, className);
  lua_setmetatable(L, -2);
  lua_pushvalue(L, LUA_REGISTRYINDEX);
  lua_setfenv(L, -2);
  return block;
}

const ScriptClass* ClassOf(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return nullptr;
  lua_getfield(L, -1, ClassField);
  const ScriptClass* scriptClass = lua_type(L, -1) == LUA_TSTRING ? FindClass(lua_tostring(L, -1)) : nullptr;
  lua_pop(L, 2);
  // The field alone could be forged on a table's metatable; the registry's
  // entry is the class's own.
  return scriptClass && SlotOf(L, index, scriptClass->name) ? scriptClass : nullptr;
}

}  // namespace Lua
