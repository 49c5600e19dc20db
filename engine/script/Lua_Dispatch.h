#pragma once

#include <cstddef>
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
// or the address of a plain value class (the geometry shapes).
enum class Holds { Object, Value };

struct ScriptClass {
  const char* name;
  Holds holds;
  const Method* methods;
  std::size_t methodCount;
  const Property* properties;
  std::size_t propertyCount;
};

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

}  // namespace Lua
