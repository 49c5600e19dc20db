#include <lua.hpp>

#include "Gui_Form.h"
#include "Gui_HUD.h"
#include "Gui_NRectangle.h"
#include "Lua_GuiShared.h"

// The script tables of the HUD and of the GUI's rectangles. The HUD is no
// counted object: its userdata holds its address, which the HUD empties as
// it goes. A rectangle reaches a script as a copy the script owns.
namespace {

using namespace GuiLua;
using GUI::HUD;
using GUI::NRectangle;

// --- HUD --------------------------------------------------------------------------------

HUD& TheHud(void* address) { return Lua::Self<HUD>(address); }

int ShowCursor(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheHud(address).ShowCursor(ToBool(L, 1));
  return 0;
}
int IsCursorVisible(void* address, lua_State* L) { return PushBool(L, TheHud(address).IsCursorVisible()); }
int IsLoading(void* address, lua_State* L) { return PushBool(L, TheHud(address).IsLoading()); }

// A form already in the HUD, or one inside another control, is left where
// it is: listed twice it would be updated, drawn and disposed of twice.
int AddForm(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  GUI::Form* form = ToControlArgument<GUI::Form>(L, 1, "Form");
  HUD& hud = TheHud(address);
  if (!form || form->GetParent()) return 0;
  for (const auto& listed : hud.GetForms()) {
    if (listed.Get() == form) return 0;
  }
  hud.AddForm(form);
  return 0;
}
// By position (truncated toward zero) or by name.
int GetForm(void* address, lua_State* L) {
  const HUD& hud = TheHud(address);
  GUI::Control* found = nullptr;
  int index = 0;
  if (lua_type(L, 1) == LUA_TNUMBER) {
    if (ToIndex(L, 1, index)) found = hud.GetForm(index);
  } else if (lua_type(L, 1) == LUA_TSTRING) {
    found = hud.FindForm(ToString(L, 1));
  }
  if (!found) return 0;
  found->VovoToLua(L);
  return 1;
}

const Lua::Method HudMethods[] = {
    {"ShowCursor", &ShowCursor},
    {"IsCursorVisible", &IsCursorVisible},
    {"AddForm", &AddForm},
    {"GetForm", &GetForm},
    {"IsLoading", &IsLoading},
};

// --- NRectangle -------------------------------------------------------------------------

NRectangle& TheRectangle(void* address) { return Lua::Self<NRectangle>(address); }

int Zeroize(void* address, lua_State*) {
  TheRectangle(address) = NRectangle();
  return 0;
}
int SetPosition(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheRectangle(address).SetPosition(Lua::ToPoint2D(L, 1));
  return 0;
}
int GetPosition(void* address, lua_State* L) {
  Lua::VovoPoint2D(L, TheRectangle(address).GetPosition());
  return 1;
}
int SetSize(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  const Lua::Size size = Lua::ToSize(L, 1);
  TheRectangle(address).SetWidth(size.width);
  TheRectangle(address).SetHeight(size.height);
  return 0;
}
int GetSize(void* address, lua_State* L) {
  Lua::VovoSize(L, TheRectangle(address).GetWidth(), TheRectangle(address).GetHeight());
  return 1;
}
template <void (NRectangle::*Set)(float)>
int SetMember(void* address, lua_State* L) {
  if (HasArguments(L, 1)) (TheRectangle(address).*Set)(ToFloat(L, 1));
  return 0;
}
template <float (NRectangle::*Get)() const>
int GetMember(void* address, lua_State* L) {
  return PushNumber(L, (TheRectangle(address).*Get)());
}
int IsInside(void* address, lua_State* L) {
  if (!HasArguments(L, 2)) return 0;
  return PushBool(L, TheRectangle(address).IsInside(ToFloat(L, 1), ToFloat(L, 2)));
}
int IsValid(void* address, lua_State* L) { return PushBool(L, TheRectangle(address).IsValid()); }
int Translate(void* address, lua_State* L) {
  if (!HasArguments(L, 2)) return 0;
  NRectangle& rectangle = TheRectangle(address);
  const float dx = ToFloat(L, 1);
  const float dy = ToFloat(L, 2);
  rectangle.left += dx;
  rectangle.bottom += dy;
  return 0;
}
// Of the two rectangles given, valid or not, as a new rectangle of the
// script's own.
int Intersect(void*, lua_State* L) {
  if (!HasArguments(L, 2)) return 0;
  const NRectangle& a = Lua::CheckObject<NRectangle>(L, 1, "NRectangle");
  const NRectangle& b = Lua::CheckObject<NRectangle>(L, 2, "NRectangle");
  NRectangle overlap;
  GUI::Intersect(overlap, a, b);
  return Lua::PushCopy(L, overlap, "NRectangle");
}

const Lua::Method RectangleMethods[] = {
    {"LuaZeroize", &Zeroize},
    {"SetPosition", &SetPosition},
    {"GetPosition", &GetPosition},
    {"SetSize", &SetSize},
    {"GetSize", &GetSize},
    {"SetLeft", &SetMember<&NRectangle::SetLeft>},
    {"GetLeft", &GetMember<&NRectangle::GetLeft>},
    {"SetBottom", &SetMember<&NRectangle::SetBottom>},
    {"GetBottom", &GetMember<&NRectangle::GetBottom>},
    {"SetWidth", &SetMember<&NRectangle::SetWidth>},
    {"GetWidth", &GetMember<&NRectangle::GetWidth>},
    {"SetHeight", &SetMember<&NRectangle::SetHeight>},
    {"GetHeight", &GetMember<&NRectangle::GetHeight>},
    {"GetRight", &GetMember<&NRectangle::GetRight>},
    {"GetTop", &GetMember<&NRectangle::GetTop>},
    {"IsInside", &IsInside},
    {"IsValid", &IsValid},
    {"Translate", &Translate},
    {"Intersect", &Intersect},
};

using Lua::ClassRegistrar;
using Lua::Holds;

// Both hold plain values' addresses: neither is an engine object a script
// could hand on as one.
const ClassRegistrar hudClass({"HUD", Holds::Value, HudMethods, std::size(HudMethods), nullptr, 0});
const ClassRegistrar rectangleClass({"NRectangle", Holds::Value, RectangleMethods, std::size(RectangleMethods),
                                     nullptr, 0});

}  // namespace
