/*
 * Builds four method tables, for texts, cameras, sounds and sprites, and registers each as a
 * script class. A script call reaches a small adapter with the object's address and the Lua stack;
 * the adapter turns the address back into the object, reads its arguments from index 1, calls the
 * C++ member and returns what a Push helper gives, or 0 when it has no result. Templates cover the
 * plain flag, number and action members, and the rest are written out. Setters called without
 * their argument change nothing. The registrars at the end point into the tables, so definition
 * order matters.
 */
#include <lua.hpp>
#include <vector>

#include "Lua_FrameworkShared.h"
#include "Vantrel_Camera.h"
#include "Vantrel_Sound.h"
#include "Vantrel_Sprite.h"
#include "Vantrel_Text.h"
#include "Vantrel_Viewport.h"

// The script tables of the game object's subclasses that add a few methods
// of their own: cameras, texts and sounds. Each holds the game object's
// names less the network owner change and the collision data tables.
namespace {

using namespace FrameworkLua;
using Vantrel::Camera;
using Vantrel::GameObject;
using Vantrel::Sound;
using Vantrel::Text;

// The names to leave out of the text, camera and sound tables. It has to stand above them: objects
// in one source file are initialised in order of definition, so a table built earlier would read a
// vector not yet constructed.
const std::vector<const char*> WithoutCollisionData = {"ChangeNetworkOwner", "GetCollidedCircleData",
                                                       "GetCollidedLineSegmentData", "GetCollidedTileMapData",
                                                       "GetCollidedSpriteData"};

// Bound in all four tables. Self is asked for the GameObject and not the subclass, so one pair of
// adapters serves texts, cameras, sounds and sprites alike.
int SaveData(void* address, lua_State* L) { return SaveNetworkData(Lua::Self<GameObject>(address), L); }
int LoadData(void* address, lua_State* L) { return LoadNetworkData(Lua::Self<GameObject>(address), L); }

// The copy reaches the script as its own class.
template <typename T>
int Clone(void* address, lua_State* L) {
  // The object is passed on as T, not as a plain GameObject. Sounds do not come this way:
  // CloneSound also calls a script hook.
  return PushClone(L, Lua::Self<T>(address));
}

// Turns a bool setter into a plain function the method table can point to. The setter is a
// template argument, so each one gets its own instantiation. It must be declared in T itself: the
// language does not convert a base class's member pointer for a template argument.
template <typename T, void (T::*Set)(bool)>
int SetFlag(void* address, lua_State* L) {
  // Lua truth applies: nil and false alone count as false, so passing the number 0 sets the flag
  // to true.
  if (HasArguments(L, 1)) (Lua::Self<T>(address).*Set)(lua_toboolean(L, 1) != 0);
  return 0;
}
template <typename T, bool (T::*Get)() const>
int GetFlag(void* address, lua_State* L) {
  return PushBool(L, (Lua::Self<T>(address).*Get)());
}
template <typename T, void (T::*Set)(float)>
int SetNumber(void* address, lua_State* L) {
  // A Lua number is a double by default and the member takes a float, so 0.1 arrives as about
  // 0.100000001.
  if (HasArguments(L, 1)) (Lua::Self<T>(address).*Set)(ToFloat(L, 1));
  return 0;
}
template <typename T, float (T::*Get)() const>
int GetNumber(void* address, lua_State* L) {
  return PushNumber(L, (Lua::Self<T>(address).*Get)());
}
// For members with neither argument nor result, such as Rewind. The Lua state is unnamed because
// the stack is not read: extra arguments from a script are ignored.
template <typename T, void (T::*Action)()>
int Do(void* address, lua_State*) {
  (Lua::Self<T>(address).*Action)();
  return 0;
}

// --- Text ----------------------------------------------------------------------------

// A copy a script made counts its string and layout: a longer string is
// refused where it would pass the object limit.
int SetText(void* address, lua_State* L) {
  // Checked first, so a call with nothing to set keeps the old string instead of clearing it.
  if (!HasArguments(L, 1)) return 0;
  Text& text = Lua::Self<Text>(address);
  // Converted once and kept, so that the size check and the assignment speak of the same string.
  const Core::String value = ToText(L, 1, "SetText");
  // Must come before the assignment, so that a refusal leaves the old string in place. It receives
  // the bytes held now and the bytes held afterwards: going from size 10 to size 4 passes
  // HeldBytes(10) and HeldBytes(4).
  CheckRoomToGrow(L, "SetText", text, Text::HeldBytes(text.GetText().size()), Text::HeldBytes(value.size()));
  text.SetText(value);
  return 0;
}
int GetText(void* address, lua_State* L) { return PushString(L, Lua::Self<Text>(address).GetText()); }

// The registrar textClass is given a pointer to these elements, so the vector must not change once
// it is built; the same holds for the other three tables.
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
  // Play() means Play(false): only an argument that counts as true asks for a restart. PlaySprite
  // reads a missing argument the other way.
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
  // Without an argument looping stays as it is; it is not switched off.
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
  // PushMadeCopy is given a way to make the copy, not a finished one. The lambda refers to the
  // source without holding it, so it must not outlive that sound.
  return PushMadeCopy(L, "Clone", source, [&source] {
    // The copy goes into a SmartPtr before the hook runs, so it has an owner while script code
    // executes.
    Core::SmartPtr<Core::Object> clone(source.Clone());
    // A sound without a script is cloned all the same, just without the hook.
    if (LuaScript* script = source.GetScript()) script->CallHook("OnClone", &source);
    return clone;
  });
}

// Play has its own adapter because it takes a flag, while Stop and Rewind fit Do.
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

// --- Sprite --------------------------------------------------------------------------

using Vantrel::Sprite;

// Used by the adapters that are fixed to Sprite; the flag members still go through SetFlag and
// GetFlag with Sprite as T.
Sprite& TheSprite(void* address) { return Lua::Self<Sprite>(address); }

// A force flag, false when absent.
bool Force(lua_State* L, int index) { return HasArguments(L, index) && lua_toboolean(L, index) != 0; }

int PlaySprite(void* address, lua_State* L) {
  // An absent argument means true: Play() and Play(true) start the sprite, and Play(false) does
  // what StopSprite does.
  TheSprite(address).SetPlaying(!HasArguments(L, 1) || lua_toboolean(L, 1) != 0);
  return 0;
}
int StopSprite(void* address, lua_State*) {
  TheSprite(address).SetPlaying(false);
  return 0;
}
// Serves the first and the last frame, where the lone optional argument is the force flag:
// GoToFirstFrame() passes false.
template <void (Sprite::*Go)(bool)>
int GoToFrame(void* address, lua_State* L) {
  (TheSprite(address).*Go)(Force(L, 1));
  return 0;
}
// Argument 1 is the index and argument 2 the force flag: SetCurrentFrameIndex(2) passes 2 and
// false, SetCurrentFrameIndex(2, true) passes 2 and true.
template <void (Sprite::*Set)(std::int32_t, bool)>
int SetIndexForced(void* address, lua_State* L) {
  if (HasArguments(L, 1)) (TheSprite(address).*Set)(ToInt(L, 1), Force(L, 2));
  return 0;
}
int SetCurrentAnimationName(void* address, lua_State* L) {
  // The argument order of SetIndexForced, with a name in place of the index.
  if (HasArguments(L, 1)) TheSprite(address).SetCurrentAnimationName(ToString(L, 1), Force(L, 2));
  return 0;
}
int GetCurrentAnimationName(void* address, lua_State* L) {
  return PushString(L, TheSprite(address).GetCurrentAnimationName());
}
// For integer getters that take no argument; GetOfAnimation is the variant that needs an animation
// index.
template <std::int32_t (Sprite::*Get)() const>
int GetInt(void* address, lua_State* L) {
  return PushNumber(L, (TheSprite(address).*Get)());
}
int GetCurrentFrameDelay(void* address, lua_State* L) { return PushNumber(L, TheSprite(address).GetCurrentFrameDelay()); }

// An animation index in range, or false: the sheet's own queries do not look.
bool ToAnimation(lua_State* L, int index, const Sprite& sprite, std::int32_t& out) {
  // Held in 64 bits until the range is known: 4294967296 cut to 32 bits first would become 0 and
  // pass as the first animation.
  std::int64_t value = 0;
  // Indexes count from 0, not from 1 as Lua lists do: with 3 animations 0 to 2 pass, while -1 and
  // 3 fail. A sprite without animations accepts none.
  if (!ToIndex(L, index, value) || value < 0 || value >= sprite.GetAnimationsCount()) return false;
  // Written on success only, so a caller must look at the result before it uses out.
  out = static_cast<std::int32_t>(value);
  return true;
}
template <std::int32_t (Sprite::*Get)(std::int32_t) const>
int GetOfAnimation(void* address, lua_State* L) {
  // No argument gives no result at all, unlike an index out of range, which gives 0.
  if (!HasArguments(L, 1)) return 0;
  std::int32_t animation = 0;
  const Sprite& sprite = TheSprite(address);
  // The getter runs only once ToAnimation has accepted the index. With 3 animations,
  // GetFramesCount(5) pushes 0 and the sprite's own GetFramesCount is not called.
  return PushNumber(L, ToAnimation(L, 1, sprite, animation) ? (sprite.*Get)(animation) : 0);
}
int GetFrameDelay(void* address, lua_State* L) {
  if (!HasArguments(L, 2)) return 0;
  const Sprite& sprite = TheSprite(address);
  std::int32_t animation = 0;
  std::int64_t frame = 0;
  // The order of the tests matters: GetFramesCount may be asked only after ToAnimation has filled
  // in a valid animation. An animation of 4 frames accepts frames 0 to 3.
  const bool inRange = ToAnimation(L, 1, sprite, animation) && ToIndex(L, 2, frame) && frame >= 0 &&
                       frame < sprite.GetFramesCount(animation);
  // The cast loses nothing, since the frame is already known to lie below a 32-bit count.
  return PushNumber(L, inRange ? sprite.GetFrameDelay(animation, static_cast<std::int32_t>(frame)) : 0.0f);
}
int SetAnimationSpeed(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheSprite(address).SetAnimationSpeed(ToFloat(L, 1));
  return 0;
}
int GetAnimationSpeed(void* address, lua_State* L) { return PushNumber(L, TheSprite(address).GetAnimationSpeed()); }
int PauseSprite(void* address, lua_State*) {
  TheSprite(address).Pause();
  return 0;
}
int SetCollisionActorIndex(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheSprite(address).SetCollisionActorIndex(ToInt(L, 1));
  return 0;
}
// A table first; the colour is read from the last argument.
template <void (Sprite::*Set)(const Math::Color&)>
int SetSpriteColor(void* address, lua_State* L) {
  // A call whose first argument is not a table is ignored without an error.
  if (!lua_istable(L, 1)) return 0;
  const int last = lua_gettop(L);
  // Raises a Lua error before the sprite is touched. With one table, last is 1 and passes; with a
  // table followed by the number 5, last is 2 and the call fails.
  luaL_checktype(L, last, LUA_TTABLE);
  (TheSprite(address).*Set)(Lua::ToColor(L, last));
  return 0;
}
template <const Math::Color& (Sprite::*Get)() const>
int GetSpriteColor(void* address, lua_State* L) {
  return PushColor(L, (TheSprite(address).*Get)());
}
int IsInViewport(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  const Vantrel::Viewport* viewport = ToViewport(L, 1);
  // A null viewport pushes false without asking the sprite.
  return PushBool(L, viewport && TheSprite(address).IsInViewport(viewport));
}

// Leaves out the network owner change alone, so sprites keep the collision data names the other
// tables drop. Play and Pause are bound to PlaySprite and PauseSprite because the sound adapters
// already use the short names in this namespace.
const std::vector<Lua::Method> SpriteMethods = GameObjectMethodsFor(
    {"ChangeNetworkOwner"},
    {
        {"SaveNetworkData", &SaveData},
        {"LoadNetworkData", &LoadData},
        {"SetFlipHorizontal", &SetFlag<Sprite, &Sprite::SetFlipHorizontal>},
        {"GetFlipHorizontal", &GetFlag<Sprite, &Sprite::GetFlipHorizontal>},
        {"SetFlipVertical", &SetFlag<Sprite, &Sprite::SetFlipVertical>},
        {"GetFlipVertical", &GetFlag<Sprite, &Sprite::GetFlipVertical>},
        {"GetCurrentFrameDelay", &GetCurrentFrameDelay},
        {"GetFrameDelay", &GetFrameDelay},
        {"GetFramesCount", &GetOfAnimation<&Sprite::GetFramesCount>},
        {"GetFrameWidth", &GetOfAnimation<&Sprite::GetFrameWidth>},
        {"GetFrameHeight", &GetOfAnimation<&Sprite::GetFrameHeight>},
        {"SetCurrentFrameIndex", &SetIndexForced<&Sprite::SetCurrentFrameIndex>},
        {"GetCurrentFrameIndex", &GetInt<&Sprite::GetCurrentFrameIndex>},
        {"IsEndOfAnimation", &GetFlag<Sprite, &Sprite::IsEndOfAnimation>},
        {"SetLoop", &SetFlag<Sprite, &Sprite::SetLoop>},
        {"GetLoop", &GetFlag<Sprite, &Sprite::GetLoop>},
        {"GoToFirstFrame", &GoToFrame<&Sprite::GoToFirstFrame>},
        {"GoToLastFrame", &GoToFrame<&Sprite::GoToLastFrame>},
        {"SetAnimationSpeed", &SetAnimationSpeed},
        {"GetAnimationSpeed", &GetAnimationSpeed},
        {"Play", &PlaySprite},
        {"Stop", &StopSprite},
        {"IsPlaying", &GetFlag<Sprite, &Sprite::IsPlaying>},
        {"Pause", &PauseSprite},
        {"IsPaused", &GetFlag<Sprite, &Sprite::IsPaused>},
        {"GetAnimationsCount", &GetInt<&Sprite::GetAnimationsCount>},
        {"SetCurrentAnimationIndex", &SetIndexForced<&Sprite::SetCurrentAnimationIndex>},
        {"GetCurrentAnimationIndex", &GetInt<&Sprite::GetCurrentAnimationIndex>},
        {"SetCurrentAnimationName", &SetCurrentAnimationName},
        {"GetCurrentAnimationName", &GetCurrentAnimationName},
        {"IsInViewport", &IsInViewport},
        {"SetHUDObject", &SetFlag<Sprite, &Sprite::SetHUDObject>},
        {"IsHUDObject", &GetFlag<Sprite, &Sprite::IsHUDObject>},
        {"SetCollisionActorIndex", &SetCollisionActorIndex},
        {"SetVisibleCollisionData", &SetFlag<Sprite, &Sprite::SetVisibleCollisionData>},
        {"GetVisibleCollisionData", &GetFlag<Sprite, &Sprite::GetVisibleCollisionData>},
        {"SetCollisionDataColor", &SetSpriteColor<&Sprite::SetCollisionDataColor>},
        {"GetCollisionDataColor", &GetSpriteColor<&Sprite::GetCollisionDataColor>},
        {"SetVisibleBoundingRectangle", &SetFlag<Sprite, &Sprite::SetVisibleBoundingRectangle>},
        {"GetVisibleBoundingRectangle", &GetFlag<Sprite, &Sprite::GetVisibleBoundingRectangle>},
        {"SetBoundingRectangleColor", &SetSpriteColor<&Sprite::SetBoundingRectangleColor>},
        {"GetBoundingRectangleColor", &GetSpriteColor<&Sprite::GetBoundingRectangleColor>},
        {"Clone", &Clone<Sprite>},
    });

using Lua::ClassRegistrar;
using Lua::Holds;

// The registrars have to come after the tables, because each takes data() and size() while it is
// constructed. The pointers stay good since the vectors are const and live until the program ends.
// A further subclass needs its table above and its registrar here.
const ClassRegistrar textClass({"Text", Holds::Object, TextMethods.data(), TextMethods.size(), nullptr, 0});
const ClassRegistrar cameraClass({"Camera", Holds::Object, CameraMethods.data(), CameraMethods.size(), nullptr, 0});
const ClassRegistrar spriteClass({"Sprite", Holds::Object, SpriteMethods.data(), SpriteMethods.size(), nullptr, 0});
const ClassRegistrar soundClass({"Sound", Holds::Object, SoundMethods.data(), SoundMethods.size(), nullptr, 0});

}  // namespace
