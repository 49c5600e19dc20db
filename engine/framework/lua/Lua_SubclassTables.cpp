#include <lua.hpp>
#include <vector>

#include "Lua_FrameworkShared.h"
#include "Vantrel_Camera.h"
#include "Vantrel_Sound.h"
#include "Vantrel_Text.h"

// The script tables of the game object's subclasses that add a few methods
// of their own: cameras, texts and sounds. Each holds the game object's
// names less the network owner change and the collision data tables.
namespace {

using namespace FrameworkLua;
using Vantrel::Camera;
using Vantrel::GameObject;
using Vantrel::Sound;
using Vantrel::Text;

const std::vector<const char*> WithoutCollisionData = {"ChangeNetworkOwner", "GetCollidedCircleData",
                                                       "GetCollidedLineSegmentData", "GetCollidedTileMapData",
                                                       "GetCollidedSpriteData"};

int SaveData(void* address, lua_State* L) { return SaveNetworkData(Lua::Self<GameObject>(address), L); }
int LoadData(void* address, lua_State* L) { return LoadNetworkData(Lua::Self<GameObject>(address), L); }

// The copy reaches the script as its own class.
template <typename T>
int Clone(void* address, lua_State* L) {
  return PushObject(L, Lua::Self<T>(address).Clone());
}

template <typename T, void (T::*Set)(bool)>
int SetFlag(void* address, lua_State* L) {
  if (HasArguments(L, 1)) (Lua::Self<T>(address).*Set)(lua_toboolean(L, 1) != 0);
  return 0;
}
template <typename T, bool (T::*Get)() const>
int GetFlag(void* address, lua_State* L) {
  return PushBool(L, (Lua::Self<T>(address).*Get)());
}
template <typename T, void (T::*Set)(float)>
int SetNumber(void* address, lua_State* L) {
  if (HasArguments(L, 1)) (Lua::Self<T>(address).*Set)(ToFloat(L, 1));
  return 0;
}
template <typename T, float (T::*Get)() const>
int GetNumber(void* address, lua_State* L) {
  return PushNumber(L, (Lua::Self<T>(address).*Get)());
}
template <typename T, void (T::*Action)()>
int Do(void* address, lua_State*) {
  (Lua::Self<T>(address).*Action)();
  return 0;
}

// --- Text ----------------------------------------------------------------------------

int SetText(void* address, lua_State* L) {
  if (HasArguments(L, 1)) Lua::Self<Text>(address).SetText(ToString(L, 1));
  return 0;
}
int GetText(void* address, lua_State* L) { return PushString(L, Lua::Self<Text>(address).GetText()); }

const std::vector<Lua::Method> TextMethods =
    GameObjectMethodsFor(WithoutCollisionData, {
                                                   {"SaveNetworkData", &SaveData},
                                                   {"LoadNetworkData", &LoadData},
                                                   {"SetText", &SetText},
                                                   {"GetText", &GetText},
                                                   {"SetHUDObject", &SetFlag<Text, &Text::SetHUDObject>},
                                                   {"IsHUDObject", &GetFlag<Text, &Text::IsHUDObject>},
                                                   {"Clone", &Clone<Text>},
                                               });

// --- Camera --------------------------------------------------------------------------

const std::vector<Lua::Method> CameraMethods =
    GameObjectMethodsFor(WithoutCollisionData, {
                                                   {"SaveNetworkData", &SaveData},
                                                   {"LoadNetworkData", &LoadData},
                                                   {"SetFOV", &SetNumber<Camera, &Camera::SetFOV>},
                                                   {"GetFOV", &GetNumber<Camera, &Camera::GetFOV>},
                                                   {"UpdateFromKeyboard", &Do<Camera, &Camera::UpdateFromKeyboard>},
                                                   {"MakeActiveListener", &Do<Camera, &Camera::MakeActiveListener>},
                                                   {"IsActiveListener", &GetFlag<Camera, &Camera::IsActiveListener>},
                                                   {"Clone", &Clone<Camera>},
                                               });

// --- Sound ---------------------------------------------------------------------------

Sound& TheSound(void* address) { return Lua::Self<Sound>(address); }

int GetFileName(void* address, lua_State* L) { return PushString(L, TheSound(address).GetFileName()); }
// An optional restart flag, false when absent.
int Play(void* address, lua_State* L) {
  TheSound(address).Play(HasArguments(L, 1) && lua_toboolean(L, 1) != 0);
  return 0;
}
int Pause(void* address, lua_State*) {
  TheSound(address).Pause();
  return 0;
}
int IsPlaying(void* address, lua_State* L) { return PushBool(L, TheSound(address).IsPlaying()); }
int GetLooping(void* address, lua_State* L) { return PushBool(L, TheSound(address).GetLooping()); }
int SetLooping(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheSound(address).SetLooping(lua_toboolean(L, 1) != 0);
  return 0;
}
int SetIntensity(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheSound(address).SetIntensity(ToFloat(L, 1));
  return 0;
}
int GetIntensity(void* address, lua_State* L) { return PushNumber(L, TheSound(address).GetIntensity()); }
// The copy is silent and has no script; the source's script hears of it,
// given the source.
int CloneSound(void* address, lua_State* L) {
  Sound& source = TheSound(address);
  Sound* clone = source.Clone();
  if (LuaScript* script = source.GetScript()) script->CallHook("OnClone", &source);
  return PushObject(L, clone);
}

const std::vector<Lua::Method> SoundMethods =
    GameObjectMethodsFor(WithoutCollisionData, {
                                                   {"SaveNetworkData", &SaveData},
                                                   {"LoadNetworkData", &LoadData},
                                                   {"GetFileName", &GetFileName},
                                                   {"Play", &Play},
                                                   {"Stop", &Do<Sound, &Sound::Stop>},
                                                   {"Pause", &Pause},
                                                   {"Rewind", &Do<Sound, &Sound::Rewind>},
                                                   {"IsPlaying", &IsPlaying},
                                                   {"SetVolume", &SetNumber<Sound, &Sound::SetVolume>},
                                                   {"GetVolume", &GetNumber<Sound, &Sound::GetVolume>},
                                                   {"SetPitch", &SetNumber<Sound, &Sound::SetPitch>},
                                                   {"GetPitch", &GetNumber<Sound, &Sound::GetPitch>},
                                                   {"SetIntensity", &SetIntensity},
                                                   {"GetIntensity", &GetIntensity},
                                                   {"SetLooping", &SetLooping},
                                                   {"GetLooping", &GetLooping},
                                                   {"Clone", &CloneSound},
                                               });

using Lua::ClassRegistrar;
using Lua::Holds;

const ClassRegistrar textClass({"Text", Holds::Object, TextMethods.data(), TextMethods.size(), nullptr, 0});
const ClassRegistrar cameraClass({"Camera", Holds::Object, CameraMethods.data(), CameraMethods.size(), nullptr, 0});
const ClassRegistrar soundClass({"Sound", Holds::Object, SoundMethods.data(), SoundMethods.size(), nullptr, 0});

}  // namespace
