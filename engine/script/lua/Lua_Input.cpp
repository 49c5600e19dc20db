/*
 * Adapts the member functions of the two devices to functions a script can call. Each adapter
 * turns the address it is given into its device, calls one member function, pushes what came back
 * on the Lua stack and returns the number of values pushed. Two tables pair these adapters with
 * script names, and two static registrars are constructed from the tables when the program's
 * statics are initialised.
 */
#include <iterator>
#include <lua.hpp>

#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "Lua_Dispatch.h"
#include "Lua_Values.h"

// The script methods of the keyboard and the mouse. A query of a key or
// button takes its code at position 1; without it there is no answer.
namespace {

template <typename Device, bool (Device::*Query)(int)>
int CodeQuery(void* address, lua_State* L) {
  // Returning 0 hands the script no value, which an assignment sees as nil; an argument that
  // cannot be converted to an integer raises a Lua error instead.
  if (lua_gettop(L) < 1) return 0;
  const int code = static_cast<int>(luaL_checkinteger(L, 1));
  lua_pushboolean(L, (Lua::Self<Device>(address).*Query)(code));
  return 1;
}

template <typename Device, bool (Device::*Query)()>
int Flag(void* address, lua_State* L) {
  lua_pushboolean(L, (Lua::Self<Device>(address).*Query)());
  return 1;
}

template <bool (Input::Keyboard::*Query)(int*)>
int FoundKey(void* address, lua_State* L) {
  int code = 0;
  // No key found gives no value, so a script can tell that case from a key whose code is 0.
  if (!(Lua::Self<Input::Keyboard>(address).*Query)(&code)) return 0;
  lua_pushinteger(L, code);
  return 1;
}

int GetKeyAsChar(void* address, lua_State* L) {
  if (lua_gettop(L) < 1) return 0;
  lua_pushinteger(L, Lua::Self<Input::Keyboard>(address).GetKeyAsChar(static_cast<int>(luaL_checkinteger(L, 1))));
  return 1;
}

using Input::Keyboard;
using Input::Mouse;

const Lua::Method KeyboardMethods[] = {
    {"IsPressed", &CodeQuery<Keyboard, &Keyboard::IsPressed>},
    {"IsTriggered", &CodeQuery<Keyboard, &Keyboard::IsTriggered>},
    {"IsDown", &CodeQuery<Keyboard, &Keyboard::IsDown>},
    {"IsUp", &CodeQuery<Keyboard, &Keyboard::IsUp>},
    {"AnyKey", &Flag<Keyboard, &Keyboard::AnyKey>},
    {"GetPressed", &FoundKey<&Keyboard::GetPressed>},
    {"GetTriggered", &FoundKey<&Keyboard::GetTriggered>},
    {"GetKeyAsChar", &GetKeyAsChar},
};

int GetPosition(void* address, lua_State* L) {
  Lua::VovoPoint2D(L, Lua::Self<Mouse>(address).GetPosition());
  return 1;
}

template <int (Mouse::*Coordinate)()>
int GetCoordinate(void* address, lua_State* L) {
  lua_pushnumber(L, (Lua::Self<Mouse>(address).*Coordinate)());
  return 1;
}

const Lua::Method MouseMethods[] = {
    {"GetPosition", &GetPosition},
    {"GetPositionX", &GetCoordinate<&Mouse::GetPositionX>},
    {"GetPositionY", &GetCoordinate<&Mouse::GetPositionY>},
    {"IsInWindow", &Flag<Mouse, &Mouse::IsInWindow>},
    {"IsMoved", &Flag<Mouse, &Mouse::IsMoved>},
    {"IsCursorVisible", &Flag<Mouse, &Mouse::IsCursorVisible>},
    {"IsPressed", &CodeQuery<Mouse, &Mouse::IsPressed>},
    {"IsTriggered", &CodeQuery<Mouse, &Mouse::IsTriggered>},
    {"IsDown", &CodeQuery<Mouse, &Mouse::IsDown>},
    {"IsUp", &CodeQuery<Mouse, &Mouse::IsUp>},
};

// The tables must stay above the registrars, since statics of one file are initialised in order;
// std::size keeps the row count right when a row is added.
const Lua::ClassRegistrar keyboardClass({"KeyboardImp", Lua::Holds::Object, KeyboardMethods,
                                         std::size(KeyboardMethods), nullptr, 0});
const Lua::ClassRegistrar mouseClass({"MouseImp", Lua::Holds::Object, MouseMethods, std::size(MouseMethods),
                                      nullptr, 0});

}  // namespace
