#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

#include "Core_Object.h"

struct lua_State;

// The script classes: for each script class name a table of methods and one
// of properties, registered from static initialisers and installed as one
// metatable per name in the state's registry, under that name. A method call
// on an object's userdata takes the address from the userdata, removes it so
// that the arguments start at position 1, and calls the wrapper on it.
namespace Lua {

// Called with the object's address and the state; answers the values pushed.
using MethodWrapper = int (*)(void* address, lua_State* L);
struct Method {
  const char* name;
  MethodWrapper wrapper;
};

using PropertyAccessor = int (*)(lua_State* L, void* member);
// The member's address inside the object at `address`.
using MemberLocator = void* (*)(void* address);
struct Property {
  const char* name;
  PropertyAccessor setter;
  PropertyAccessor getter;
  MemberLocator member;
};

// What the userdata of a class holds: a Core::Object* (pushed by VovoToLua)
// or the address of a plain value class (the geometry shapes, the HUD). A
// counted object's userdata holds a counted reference, released when the
// userdata is collected: the class of objects made for a script alone (copies
// handed out), which nothing else keeps. Any userdata the engine pushed is
// emptied when its object goes (Core::ForgetInScripts): the script then finds
// it gone.
enum class Holds { Object, Value, CountedObject };

struct ScriptClass {
  const char* name;
  Holds holds;
  const Method* methods;
  std::size_t methodCount;
  const Property* properties;
  std::size_t propertyCount;
};

inline bool HoldsObject(const ScriptClass& scriptClass) { return scriptClass.holds != Holds::Value; }

// One per script class, as a static object next to the class's table.
class ClassRegistrar {
 public:
  explicit ClassRegistrar(const ScriptClass& scriptClass);
};

// The registered class of that name, or null.
const ScriptClass* FindClass(const char* name);
std::size_t GetClassCount();
const ScriptClass& GetClass(std::size_t index);

// Builds every registered class's metatable in L's registry.
void InstallClasses(lua_State* L);

// The address held by the userdata at `index` when it carries the metatable
// of `className`; otherwise Lua's argument error. A userdata whose address
// is null is refused as well.
void* CheckAddress(lua_State* L, int index, const char* className);
// The registered class of the userdata at `index`, or null for anything else.
const ScriptClass* ClassOf(lua_State* L, int index);

// The object of a class at an address as its class's userdata holds it.
template <typename T>
T& Self(void* address) {
  if constexpr (std::is_base_of_v<Core::Object, T>) {
    return *static_cast<T*>(static_cast<Core::Object*>(address));
  } else {
    return *static_cast<T*>(address);
  }
}

// A property's member locator: `&Lua::MemberOf<Tile, std::uint8_t, &Tile::isActivated>`.
template <typename T, typename V, V T::*Member>
void* MemberOf(void* address) {
  return &(Self<T>(address).*Member);
}

template <typename T>
T& CheckObject(lua_State* L, int index, const char* className) {
  return Self<T>(CheckAddress(L, index, className));
}

// The userdata at `index`, as the engine pushed `object`, holds a counted
// reference to it from now on, released when the userdata is collected: for
// objects made for a script (copies) that nothing else holds yet, which would
// otherwise live for ever or until whatever the script adds them to lets go.
void TakeOwnership(lua_State* L, int index, Core::Object& object);

// Whether some userdata the engine pushed still holds `address`: an object
// handed to a script and kept there is known until it goes.
bool IsPushed(const void* address);

// A new userdata of `size` bytes with the metatable of `className`, left on
// L's stack.
void* NewUserdata(lua_State* L, std::size_t size, const char* className);

// Hands a script its own copy of a value (a shape, a rectangle): a userdata
// laid out as every value class's userdata is, the value's address first,
// whose address names a copy inside the same userdata. The copy lives as long
// as the script keeps it, however soon the source goes. Lua frees userdata
// without destructors, so the value may own nothing. Answers 1.
template <typename T>
int PushCopy(lua_State* L, const T& value, const char* className) {
  struct Owned {
    T* address;
    T copy;
  };
  // Lua never moves a userdata's memory: the address stays valid for its life.
  auto* owned = new (NewUserdata(L, sizeof(Owned), className)) Owned{nullptr, value};
  owned->address = &owned->copy;
  return 1;
}

}  // namespace Lua
