/*
 * Gives scripts their hold on the jukebox and the particle emitters. Two tables pair script names
 * with free functions; each function recovers the native object from the address it is given,
 * turns the Lua arguments into native values, makes the call and returns how many results it
 * pushed. The tables then go to registrar objects at namespace scope, which are built during
 * static initialisation, and the seven emitter classes share a single table.
 */
#include <iterator>
#include <lua.hpp>

#include "Lua_FrameworkShared.h"
#include "Vantrel_Jukebox.h"
#include "Vantrel_ParticleEmitter.h"
#include "Vantrel_Playlist.h"

// The script tables of the level's jukebox and of the particle emitters.
namespace {

using namespace FrameworkLua;
using Vantrel::JukeBox;
using Vantrel::ParticleEmitter;

// --- JukeBox -------------------------------------------------------------------------

JukeBox& Box(void* address) { return Lua::Self<JukeBox>(address); }

// The track of that number, or -1 (a track of the jukebox's own choice) when
// absent or no number at all.
int PlayMusic(void* address, lua_State* L) {
  std::int64_t index = -1;
  // The reset also covers a failed conversion, whatever that left in index. 4294967296 fits no
  // int32 and becomes -1 here, where the cast below alone would have turned it into track 0.
  if (HasArguments(L, 1) && (!ToIndex(L, 1, index) || index < INT32_MIN || index > INT32_MAX)) index = -1;
  Box(address).PlayTrack(static_cast<std::int32_t>(index));
  return 0;
}
int SetCurrentPlaylist(void* address, lua_State* L) {
  // Without an argument no result is pushed, so the script reads nil rather than false.
  if (!HasArguments(L, 1)) return 0;
  return PushBool(L, Box(address).SelectPlaylist(ToString(L, 1)));
}
// The member function is a template argument, so each instantiation is a plain function with the
// signature the method table needs.
template <void (JukeBox::*Action)()>
int Do(void* address, lua_State*) {
  (Box(address).*Action)();
  return 0;
}
int IsPlaying(void* address, lua_State* L) { return PushBool(L, Box(address).IsPlaying()); }
int SetMusicVolume(void* address, lua_State* L) {
  // A missing second argument is passed on as 0; with no first argument the volume is left as it
  // was.
  if (HasArguments(L, 1)) Box(address).SetVolumeRamp(ToFloat(L, 1), HasArguments(L, 2) ? ToFloat(L, 2) : 0.0f);
  return 0;
}
int GetMusicVolume(void* address, lua_State* L) { return PushNumber(L, Box(address).GetMusicVolume()); }
template <void (JukeBox::*Set)(bool)>
int SetFlag(void* address, lua_State* L) {
  // Lua counts only nil and false as false, so SetRepeat(0) switches repeat on.
  if (HasArguments(L, 1)) (Box(address).*Set)(lua_toboolean(L, 1) != 0);
  return 0;
}
template <bool (JukeBox::*Get)() const>
int GetFlag(void* address, lua_State* L) {
  return PushBool(L, (Box(address).*Get)());
}
int SetFadeTime(void* address, lua_State* L) {
  if (HasArguments(L, 1)) Box(address).SetFadeTime(ToFloat(L, 1));
  return 0;
}
int GetFadeTime(void* address, lua_State* L) { return PushNumber(L, Box(address).GetFadeTime()); }
int GetCurrentTrack(void* address, lua_State* L) { return PushNumber(L, Box(address).GetCurrentTrack()); }
// One track on or back, within the current playlist.
template <int Step>
int StepTrack(void* address, lua_State*) {
  JukeBox& box = Box(address);
  const Vantrel::Playlist* playlist = box.GetCurrentPlaylist();
  const std::int32_t next = box.GetCurrentTrack() + Step;
  // Stepping does not wrap. With three tracks and track 2 current, NextTrack computes 3 and does
  // nothing. At track 0 PreviousTrack computes -1, which must not reach PlayTrack, where it would
  // ask for a track of the jukebox's own choice.
  if (playlist && next >= 0 && next < playlist->GetTrackCount()) box.PlayTrack(next);
  return 0;
}

const Lua::Method JukeBoxMethods[] = {
    {"PlayMusic", &PlayMusic},
    {"SetCurrentPlaylist", &SetCurrentPlaylist},
    {"StopMusic", &Do<&JukeBox::Stop>},
    {"PauseMusic", &Do<&JukeBox::Pause>},
    {"RewindMusic", &Do<&JukeBox::Rewind>},
    {"IsPlaying", &IsPlaying},
    {"SetMusicVolume", &SetMusicVolume},
    {"GetMusicVolume", &GetMusicVolume},
    {"SetRepeat", &SetFlag<&JukeBox::SetRepeat>},
    {"GetRepeat", &GetFlag<&JukeBox::GetRepeat>},
    {"SetShuffle", &SetFlag<&JukeBox::SetShuffle>},
    {"GetShuffle", &GetFlag<&JukeBox::GetShuffle>},
    {"SetFadeTime", &SetFadeTime},
    {"GetFadeTime", &GetFadeTime},
    {"GetCurrentTrack", &GetCurrentTrack},
    {"NextTrack", &StepTrack<1>},
    {"PreviousTrack", &StepTrack<-1>},
};

// --- Emitters ------------------------------------------------------------------------

ParticleEmitter& Emitter(void* address) { return Lua::Self<ParticleEmitter>(address); }

int ObjectFunction(void* address, lua_State* L) { return CallObjectFunction(Emitter(address).GetScript(), L); }
// (time): the start position and direction of a new particle, from the
// emitter's own shape (or its script).
int GetPositionAndDirection(void* address, lua_State* L) {
  // Both start at zero, so the script gets defined values even if the emitter sets neither.
  Math::Point2D position(0.0f, 0.0f);
  Math::Vector2D direction(0.0f, 0.0f);
  // The emitter may answer through its script, which enters Lua again from within this call, so
  // the room is checked before it starts.
  Lua::CheckRoomForNestedEntry(L);
  Emitter(address).GetPositionAndDirection(HasArguments(L, 1) ? ToFloat(L, 1) : 0.0f, position, direction);
  PushPoint(L, position);
  PushVector(L, direction.x, direction.y);
  // The count must match the pushes above: the position first, then the direction.
  return 2;
}
int Clone(void* address, lua_State* L) { return PushClone(L, Emitter(address)); }
int SetScript(void* address, lua_State* L) {
  if (HasArguments(L, 1)) Emitter(address).SetScriptName(ToPath(L, 1, "SetScript"));
  return 0;
}
int RunScript(void* address, lua_State* L) {
  // Running the script nests another Lua entry inside this one, as in GetPositionAndDirection, so
  // this check has to come first.
  Lua::CheckRoomForNestedEntry(L);
  Emitter(address).RunScript();
  return 0;
}
int AddManaged(void* address, lua_State* L) { return AddManagedObject(Emitter(address), L); }

const Lua::Method EmitterMethods[] = {
    {"ObjectFunction", &ObjectFunction}, {"GetPositionAndDirection", &GetPositionAndDirection},
    {"Clone", &Clone},                   {"SetScript", &SetScript},
    {"RunScript", &RunScript},           {"AddManagedObject", &AddManaged},
};

using Lua::ClassRegistrar;
using Lua::Holds;

// std::size takes the count from the table itself, so an added row is registered without a number
// to update.
const ClassRegistrar jukeBoxClass({"JukeBox", Holds::Object, JukeBoxMethods, std::size(JukeBoxMethods), nullptr, 0});
// Every emitter class has the same six names; the shape answers through its
// own position-and-direction operation.
const ClassRegistrar emitterClasses[] = {
    ClassRegistrar({"ParticleEmitter", Holds::Object, EmitterMethods, std::size(EmitterMethods), nullptr, 0}),
    ClassRegistrar({"PointEmitter", Holds::Object, EmitterMethods, std::size(EmitterMethods), nullptr, 0}),
    ClassRegistrar({"LineEmitter", Holds::Object, EmitterMethods, std::size(EmitterMethods), nullptr, 0}),
    ClassRegistrar({"CircleEmitter", Holds::Object, EmitterMethods, std::size(EmitterMethods), nullptr, 0}),
    ClassRegistrar({"DiskEmitter", Holds::Object, EmitterMethods, std::size(EmitterMethods), nullptr, 0}),
    ClassRegistrar({"RectangleEmitter", Holds::Object, EmitterMethods, std::size(EmitterMethods), nullptr, 0}),
    ClassRegistrar({"FilledRectangleEmitter", Holds::Object, EmitterMethods, std::size(EmitterMethods), nullptr, 0}),
};

}  // namespace
