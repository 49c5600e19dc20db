#include <lua.hpp>
#include <string>
#include <vector>

#include "Gui_Button.h"
#include "Gui_Control.h"
#include "Gui_Form.h"
#include "Gui_Graphics.h"
#include "Gui_RadioButton.h"
#include "Lua_GuiShared.h"

// The script tables of the controls: "Control" with the methods every
// control shares, and "Form", "Button" and "RadioButton", each its own
// methods first and then the shared ones (less those it gives itself). A
// shared method works on the control part of the object, calling the
// control's virtual operations, so a widget's own look follows.
namespace {

using namespace GuiLua;
using GUI::Control;

Control& TheControl(void* address) { return Lua::Self<Control>(address); }

// --- names a script hands the GUI -----------------------------------------------------

// Fonts and skins are named by a folder below the resources' own: a name
// that could reach another folder is refused. Names come from saved games
// and peers as well as from the game's scripts.
bool IsPlainName(const Core::String& name) {
  const std::string text = name.ToStdString();
  return text.find_first_of(std::string("\\/:\0", 4)) == std::string::npos && text != "..";
}

// A form's picture is a whole path, which must lie in the resources folder.
bool IsResourcePath(const Core::String& path) {
  const std::string root = GUI::GetFormsDirectory().ToStdString();
  const std::string resources = root.substr(0, root.rfind('\\') + 1);
  const std::string text = path.ToStdString();
  return text.compare(0, resources.size(), resources) == 0 && text.find("..") == std::string::npos &&
         text.find_first_of(std::string("/:\0", 3), resources.size()) == std::string::npos;
}

// --- geometry -------------------------------------------------------------------------

// One point table, or two numbers.
int SetPosition(void* address, lua_State* L) {
  const int count = lua_gettop(L);
  if (count == 1) TheControl(address).SetPosition(Lua::ToPoint2D(L, 1));
  if (count >= 2) TheControl(address).SetPosition(ToFloat(L, 1), ToFloat(L, 2));
  return 0;
}
int SetPositionX(void* address, lua_State* L) {
  Control& control = TheControl(address);
  if (HasArguments(L, 1)) control.SetPosition(ToFloat(L, 1), control.GetPosition().y);
  return 0;
}
int SetPositionY(void* address, lua_State* L) {
  Control& control = TheControl(address);
  if (HasArguments(L, 1)) control.SetPosition(control.GetPosition().x, ToFloat(L, 1));
  return 0;
}
int GetPosition(void* address, lua_State* L) {
  Lua::VovoPoint2D(L, TheControl(address).GetPosition());
  return 1;
}
int GetPositionX(void* address, lua_State* L) { return PushNumber(L, TheControl(address).GetPosition().x); }
int GetPositionY(void* address, lua_State* L) { return PushNumber(L, TheControl(address).GetPosition().y); }

template <void (Control::*Set)(float)>
int SetDimension(void* address, lua_State* L) {
  if (HasArguments(L, 1)) (TheControl(address).*Set)(ToFloat(L, 1));
  return 0;
}
template <float (Control::*Get)() const>
int GetNumber(void* address, lua_State* L) {
  return PushNumber(L, (TheControl(address).*Get)());
}
// Anything but a size table is 0 x 0, and the control still resizes.
int SetControlSize(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  const Lua::Size size = Lua::ToSize(L, 1);
  TheControl(address).SetControlSize(size.width, size.height);
  return 0;
}
int GetControlSize(void* address, lua_State* L) {
  const Control& control = TheControl(address);
  Lua::VovoSize(L, control.GetWidth(), control.GetHeight());
  return 1;
}

// A copy the script owns: the control's own rectangle can change every step.
int GetRectangle(void* address, lua_State* L) {
  return Lua::PushCopy(L, TheControl(address).GetRectangle(), "NRectangle");
}
int GetClientRectangle(void* address, lua_State* L) {
  return Lua::PushCopy(L, TheControl(address).GetClientRectangle(), "NRectangle");
}
int UpdatePosition(void* address, lua_State*) {
  TheControl(address).UpdatePosition();
  return 0;
}

// --- appearance and state ---------------------------------------------------------------

int SetSkin(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  const Core::String name = ToPath(L, 1, "SetSkin");
  if (IsPlainName(name)) TheControl(address).SetSkin(name);
  return 0;
}
int GetSkin(void* address, lua_State* L) { return PushString(L, TheControl(address).GetSkin()); }
int SetText(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheControl(address).SetText(ToText(L, 1, "SetText"));
  return 0;
}
int GetText(void* address, lua_State* L) { return PushString(L, TheControl(address).GetText()); }
int SetFont(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  const Core::String name = ToPath(L, 1, "SetFont");
  if (IsPlainName(name)) TheControl(address).SetFont(name);
  return 0;
}
int GetFont(void* address, lua_State* L) { return PushString(L, TheControl(address).GetFontName()); }
int SetName(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheControl(address).SetName(ToName(L, 1, "SetName"));
  return 0;
}
int GetName(void* address, lua_State* L) { return PushString(L, TheControl(address).GetName()); }

template <void (Control::*Set)(bool)>
int SetFlag(void* address, lua_State* L) {
  if (HasArguments(L, 1)) (TheControl(address).*Set)(ToBool(L, 1));
  return 0;
}
template <bool (Control::*Get)() const>
int GetFlag(void* address, lua_State* L) {
  return PushBool(L, (TheControl(address).*Get)());
}

int SetModulationColor(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheControl(address).SetModulationColor(Lua::ToColor(L, 1));
  return 0;
}
int SetTextModulationColor(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheControl(address).SetTextModulationColor(Lua::ToColor(L, 1));
  return 0;
}
template <const Math::Color& (Control::*Get)() const>
int GetColor(void* address, lua_State* L) {
  const Math::Color& color = (TheControl(address).*Get)();
  Lua::VovoColor(L, color.r, color.g, color.b, color.a);
  return 1;
}
int SetOpacity(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheControl(address).SetOpacity(ToFloat(L, 1));
  return 0;
}
// The tab order is not sorted again: the next sort takes the new index.
int SetTabIndex(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheControl(address).SetTabIndex(static_cast<std::int32_t>(Lua::CheckTruncated(L, 1)));
  return 0;
}
int GetTabIndex(void* address, lua_State* L) { return PushNumber(L, TheControl(address).GetTabIndex()); }
int Destroy(void* address, lua_State*) {
  TheControl(address).Destroy();
  return 0;
}

// --- links ------------------------------------------------------------------------------

// The control keeps the object without a reference, as code does: an
// object that goes while the control names it is none from then on. Anything
// but an engine object's userdata (one that has gone included) clears it.
int SetUserData(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  Core::Object* object = nullptr;
  const Lua::ScriptClass* scriptClass = Lua::ClassOf(L, 1);
  if (scriptClass && Lua::HoldsObject(*scriptClass)) object = *static_cast<Core::Object**>(lua_touserdata(L, 1));
  TheControl(address).SetUserData(object);
  return 0;
}
int GetUserData(void* address, lua_State* L) {
  Core::Object* object = TheControl(address).GetUserData();
  if (!object) return 0;
  object->VovoToLua(L);
  return 1;
}
int GetParent(void* address, lua_State* L) {
  Control* parent = TheControl(address).GetParent();
  if (!parent) return 0;
  parent->VovoToLua(L);
  return 1;
}
// The parent takes a reference; a control it refuses (itself, an ancestor)
// is left as it was.
int AddControl(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  if (Control* child = ToControlArgument<Control>(L, 1, "Control")) TheControl(address).AddControl(child);
  return 0;
}
// A child by its position (truncated toward zero) or by its name.
int GetControl(void* address, lua_State* L) {
  const Control& control = TheControl(address);
  Control* found = nullptr;
  int index = 0;
  if (lua_type(L, 1) == LUA_TNUMBER) {
    if (ToIndex(L, 1, index)) found = control.GetControl(index);
  } else if (lua_type(L, 1) == LUA_TSTRING) {
    found = control.FindControl(ToString(L, 1));
  }
  if (!found) return 0;
  found->VovoToLua(L);
  return 1;
}
int GetControlsCount(void* address, lua_State* L) { return PushNumber(L, TheControl(address).GetControlsCount()); }

const Lua::Method ControlMethods[] = {
    {"SetPosition", &SetPosition},
    {"SetPositionX", &SetPositionX},
    {"SetPositionY", &SetPositionY},
    {"GetPosition", &GetPosition},
    {"GetPositionX", &GetPositionX},
    {"GetPositionY", &GetPositionY},
    {"SetWidth", &SetDimension<&Control::SetWidth>},
    {"GetWidth", &GetNumber<&Control::GetWidth>},
    {"SetHeight", &SetDimension<&Control::SetHeight>},
    {"GetHeight", &GetNumber<&Control::GetHeight>},
    {"SetControlSize", &SetControlSize},
    {"GetControlSize", &GetControlSize},
    {"SetSkin", &SetSkin},
    {"GetSkin", &GetSkin},
    {"SetText", &SetText},
    {"GetText", &GetText},
    {"SetVisible", &SetFlag<&Control::SetVisible>},
    {"GetVisible", &GetFlag<&Control::GetVisible>},
    {"SetFont", &SetFont},
    {"GetFont", &GetFont},
    {"SetModulationColor", &SetModulationColor},
    {"GetModulationColor", &GetColor<&Control::GetModulationColor>},
    {"SetTextModulationColor", &SetTextModulationColor},
    {"GetTextModulationColor", &GetColor<&Control::GetTextModulationColor>},
    {"SetOpacity", &SetOpacity},
    {"GetOpacity", &GetNumber<&Control::GetOpacity>},
    {"SetEnabled", &SetFlag<&Control::SetEnabled>},
    {"GetEnabled", &GetFlag<&Control::GetEnabled>},
    {"SetName", &SetName},
    {"GetName", &GetName},
    {"SetTabStop", &SetFlag<&Control::SetTabStop>},
    {"GetTabStop", &GetFlag<&Control::GetTabStop>},
    {"SetTabIndex", &SetTabIndex},
    {"GetTabIndex", &GetTabIndex},
    {"Destroy", &Destroy},
    {"GetRectangle", &GetRectangle},
    {"GetClientRectangle", &GetClientRectangle},
    {"GetFocused", &GetFlag<&Control::GetFocused>},
    {"SetUserData", &SetUserData},
    {"GetUserData", &GetUserData},
    {"AddControl", &AddControl},
    {"GetControl", &GetControl},
    {"GetParent", &GetParent},
    {"GetControlsCount", &GetControlsCount},
    {"UpdatePosition", &UpdatePosition},
};

// A widget's table: its own entries, then the shared ones from
// "SetPositionX" to "GetControlsCount" less those it gives itself.
std::vector<Lua::Method> WidgetMethods(std::vector<Lua::Method> own) {
  const std::size_t sharedCount = own.size();
  for (std::size_t i = 1; i + 1 < std::size(ControlMethods); ++i) {
    bool given = false;
    for (std::size_t j = 0; j < sharedCount; ++j) given = given || std::string(own[j].name) == ControlMethods[i].name;
    if (!given) own.push_back(ControlMethods[i]);
  }
  return own;
}

// --- Form -------------------------------------------------------------------------------

using GUI::Form;
Form& TheForm(void* address) { return Lua::Self<Form>(address); }

int Close(void* address, lua_State*) {
  TheForm(address).Close(nullptr);
  return 0;
}
template <void (Form::*Set)(bool)>
int SetFormFlag(void* address, lua_State* L) {
  if (HasArguments(L, 1)) (TheForm(address).*Set)(ToBool(L, 1));
  return 0;
}
template <bool (Form::*Get)() const>
int GetFormFlag(void* address, lua_State* L) {
  return PushBool(L, (TheForm(address).*Get)());
}
template <void (Form::*Set)(float)>
int SetFormNumber(void* address, lua_State* L) {
  if (HasArguments(L, 1)) (TheForm(address).*Set)(ToFloat(L, 1));
  return 0;
}
template <float (Form::*Get)() const>
int GetFormNumber(void* address, lua_State* L) {
  return PushNumber(L, (TheForm(address).*Get)());
}
// Only a picture inside the resources folder is taken.
int SetPicture(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  const Core::String path = ToPath(L, 1, "SetPicture");
  if (IsResourcePath(path)) TheForm(address).SetPicture(path);
  return 0;
}
int GetPicture(void* address, lua_State* L) { return PushString(L, TheForm(address).GetPicture()); }
int SetInactiveModulationColor(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheForm(address).SetInactiveModulationColor(Lua::ToColor(L, 1));
  return 0;
}
int GetInactiveModulationColor(void* address, lua_State* L) {
  const Math::Color& color = TheForm(address).GetInactiveModulationColor();
  Lua::VovoColor(L, color.r, color.g, color.b, color.a);
  return 1;
}

const std::vector<Lua::Method> FormMethods = WidgetMethods({
    {"Close", &Close},
    {"SetPosition", &SetPosition},
    {"SetOpacity", &SetOpacity},
    {"SetVisible", &SetFlag<&Control::SetVisible>},
    {"SetModal", &SetFormFlag<&Form::SetModal>},
    {"GetModal", &GetFormFlag<&Form::GetModal>},
    {"SetShowOnlyControls", &SetFormFlag<&Form::SetShowOnlyControls>},
    {"GetShowOnlyControls", &GetFormFlag<&Form::GetShowOnlyControls>},
    {"SetPicture", &SetPicture},
    {"GetPicture", &GetPicture},
    {"SetInactiveModulationColor", &SetInactiveModulationColor},
    {"GetInactiveModulationColor", &GetInactiveModulationColor},
    {"SetCloseButtonVisible", &SetFormFlag<&Form::SetCloseButtonVisible>},
    {"GetCloseButtonVisible", &GetFormFlag<&Form::GetCloseButtonVisible>},
    {"SetCaptionHeight", &SetFormNumber<&Form::SetCaptionHeight>},
    {"GetCaptionHeight", &GetFormNumber<&Form::GetCaptionHeight>},
    {"SetBottomBorderHeight", &SetFormNumber<&Form::SetBottomBorderHeight>},
    {"GetBottomBorderHeight", &GetFormNumber<&Form::GetBottomBorderHeight>},
    {"SetLeftBorderWidth", &SetFormNumber<&Form::SetLeftBorderWidth>},
    {"GetLeftBorderWidth", &GetFormNumber<&Form::GetLeftBorderWidth>},
    {"SetRightBorderWidth", &SetFormNumber<&Form::SetRightBorderWidth>},
    {"GetRightBorderWidth", &GetFormNumber<&Form::GetRightBorderWidth>},
});

// --- Button and RadioButton -------------------------------------------------------------

// A radio button reads its position from a point table alone: a number
// first reads as no table, (0, 0).
int SetRadioButtonPosition(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheControl(address).SetPosition(Lua::ToPoint2D(L, 1));
  return 0;
}

using GUI::RadioButton;
int SetChecked(void* address, lua_State* L) {
  if (HasArguments(L, 1)) Lua::Self<RadioButton>(address).SetChecked(ToBool(L, 1));
  return 0;
}
int GetChecked(void* address, lua_State* L) { return PushBool(L, Lua::Self<RadioButton>(address).GetChecked()); }

// The widgets' own setters reach their images through the control's virtual
// operations, which the image controls override.
const std::vector<Lua::Method> ButtonMethods = WidgetMethods({
    {"SetModulationColor", &SetModulationColor},
    {"SetPosition", &SetPosition},
    {"SetOpacity", &SetOpacity},
    {"SetVisible", &SetFlag<&Control::SetVisible>},
    {"SetEnabled", &SetFlag<&Control::SetEnabled>},
    {"UpdatePosition", &UpdatePosition},
});

const std::vector<Lua::Method> RadioButtonMethods = WidgetMethods({
    {"UpdatePosition", &UpdatePosition},
    {"SetModulationColor", &SetModulationColor},
    {"SetPosition", &SetRadioButtonPosition},
    {"SetOpacity", &SetOpacity},
    {"SetVisible", &SetFlag<&Control::SetVisible>},
    {"SetEnabled", &SetFlag<&Control::SetEnabled>},
    {"SetChecked", &SetChecked},
    {"GetChecked", &GetChecked},
});

using Lua::ClassRegistrar;
using Lua::Holds;

const ClassRegistrar controlClass({"Control", Holds::Object, ControlMethods, std::size(ControlMethods), nullptr, 0});
const ClassRegistrar formClass({"Form", Holds::Object, FormMethods.data(), FormMethods.size(), nullptr, 0});
const ClassRegistrar buttonClass({"Button", Holds::Object, ButtonMethods.data(), ButtonMethods.size(), nullptr, 0});
const ClassRegistrar radioButtonClass({"RadioButton", Holds::Object, RadioButtonMethods.data(),
                                       RadioButtonMethods.size(), nullptr, 0});

}  // namespace
