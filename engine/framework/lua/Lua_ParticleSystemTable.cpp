#include <algorithm>
#include <cmath>
#include <cstdint>
#include <lua.hpp>
#include <vector>

#include "Core_Bounds.h"
#include "Lua_Budget.h"
#include "Lua_FrameworkShared.h"
#include "Vantrel_ParticleEmitter.h"
#include "Vantrel_ParticleSystem.h"

// The script table of the particle systems: the game object's names less the
// network owner change and the collision data tables, then the node's
// settings and the simulation's ranges. A setter missing an argument, or
// given one of the wrong kind, does nothing; a range reads back as two values.
namespace {

using namespace FrameworkLua;
using Vantrel::ParticleSystem;

ParticleSystem& System(void* address) { return Lua::Self<ParticleSystem>(address); }
ParticleSystem::Settings& Settings(void* address) { return System(address).GetSettings(); }

bool AreNumbers(lua_State* L, int count) {
  for (int i = 1; i <= count; ++i) {
    if (lua_type(L, i) != LUA_TNUMBER) return false;
  }
  return true;
}
bool AreTables(lua_State* L, int count) {
  for (int i = 1; i <= count; ++i) {
    if (!lua_istable(L, i)) return false;
  }
  return true;
}

// A range of numbers: two numbers in, two out.
template <void (ParticleSystem::*Set)(float, float)>
int SetRange(void* address, lua_State* L) {
  if (AreNumbers(L, 2)) (System(address).*Set)(ToFloat(L, 1), ToFloat(L, 2));
  return 0;
}
template <float (ParticleSystem::Settings::*Range)[2]>
int GetRange(void* address, lua_State* L) {
  const float(&range)[2] = Settings(address).*Range;
  PushNumber(L, range[0]);
  return 1 + PushNumber(L, range[1]);
}

// A range of colours or of scales: two tables in, two out.
template <void (ParticleSystem::*Set)(const Math::Color&, const Math::Color&)>
int SetColors(void* address, lua_State* L) {
  if (AreTables(L, 2)) (System(address).*Set)(Lua::ToColor(L, 1), Lua::ToColor(L, 2));
  return 0;
}
template <Math::Color (ParticleSystem::Settings::*Range)[2]>
int GetColors(void* address, lua_State* L) {
  const Math::Color(&range)[2] = Settings(address).*Range;
  PushColor(L, range[0]);
  return 1 + PushColor(L, range[1]);
}
template <void (ParticleSystem::*Set)(const Math::Vector2D&, const Math::Vector2D&)>
int SetScales(void* address, lua_State* L) {
  if (AreTables(L, 2)) (System(address).*Set)(Lua::ToVector2D(L, 1), Lua::ToVector2D(L, 2));
  return 0;
}
template <Math::Vector2D (ParticleSystem::Settings::*Range)[2]>
int GetScales(void* address, lua_State* L) {
  const Math::Vector2D(&range)[2] = Settings(address).*Range;
  PushVector(L, range[0].x, range[0].y);
  return 1 + PushVector(L, range[1].x, range[1].y);
}

// The node's settings are the base class's; the simulation's flags its own.
template <typename Owner, void (Owner::*Set)(bool)>
int SetFlag(void* address, lua_State* L) {
  if (HasArguments(L, 1)) (System(address).*Set)(lua_toboolean(L, 1) != 0);
  return 0;
}
template <typename Owner, bool (Owner::*Get)() const>
int GetFlag(void* address, lua_State* L) {
  return PushBool(L, (System(address).*Get)());
}

// The blend factors are read as integers, and must be given.
template <void (Vantrel::ParticleSystemBase::*Set)(int)>
int SetBlendFactor(void* address, lua_State* L) {
  (System(address).*Set)(ToInt(L, 1));
  return 0;
}
template <int (Vantrel::ParticleSystemBase::*Get)() const>
int GetBlendFactor(void* address, lua_State* L) {
  return PushNumber(L, (System(address).*Get)());
}

int SetGravity(void* address, lua_State* L) {
  if (lua_istable(L, 1)) System(address).SetGravity(Lua::ToVector2D(L, 1));
  return 0;
}
int GetGravity(void* address, lua_State* L) {
  const Math::Vector2D& gravity = System(address).GetGravity();
  return PushVector(L, gravity.x, gravity.y);
}

int SetParticleDirection(void* address, lua_State* L) {
  if (AreNumbers(L, 1)) System(address).SetParticleDirection(ToInt(L, 1));
  return 0;
}
int GetParticleDirection(void* address, lua_State* L) {
  return PushNumber(L, System(address).GetParticleDirection());
}

// An emitter, or nothing: any other class is an argument error, and an
// emitter that has gone is as none given. An emitter that owns the system
// (through the objects its script manages), or whose chain of owners would
// grow too long, is a script error, as AddManagedObject's refusals are.
int SetEmitter(void* address, lua_State* L) {
  if (lua_type(L, 1) != LUA_TUSERDATA || IsGone(L, 1)) return 0;
  auto& emitter = CheckEngineObject<Vantrel::ParticleEmitter>(L, 1, "ParticleEmitter");
  CheckOwnerLink(L, "SetEmitter", Vantrel::CheckEmitterLink(System(address), emitter));
  System(address).SetEmitter(&emitter);
  return 0;
}
int GetEmitter(void* address, lua_State* L) {
  Vantrel::ParticleEmitter* emitter = System(address).GetEmitter();
  return emitter ? PushObject(L, emitter) : 0;
}

// A warm-up runs one particle update per hundredth of a second, all within
// the call, up to the longest a script may ask for, and each update, a walk
// of the whole pool, is charged to the entry before it runs, an instruction a
// particle (about what one costs), so that the entry's budgets stop a warm-up
// of a large pool between two updates. NaN counts nothing.
int WarmUp(void* address, lua_State* L) {
  if (!AreNumbers(L, 1)) return 0;
  const double seconds = luaL_checknumber(L, 1);
  if (std::isnan(seconds)) return 0;
  if (seconds > Core::LongestScriptWarmUp) {
    ScriptArgs::RefuseBeyondBound(L, "WarmUp", "a warm-up", seconds, "seconds", "longer than", Core::LongestScriptWarmUp);
  }
  ParticleSystem& system = System(address);
  const std::int64_t updates = ParticleSystem::CountWarmUpUpdates(static_cast<float>(seconds));
  for (std::int64_t i = 0; i < updates; ++i) {
    Lua::ChargeWork(L, 1 + static_cast<std::int64_t>(system.GetParticles().size()));
    system.Update(ParticleSystem::WarmUpStep);
  }
  return 0;
}
int Reset(void* address, lua_State*) {
  System(address).Reset();
  return 0;
}

int IsInViewport(void* address, lua_State* L) {
  const Vantrel::Viewport* viewport = HasArguments(L, 1) ? ToViewport(L, 1) : nullptr;
  return PushBool(L, viewport && System(address).IsInViewport(viewport));
}

int Clone(void* address, lua_State* L) { return PushClone(L, System(address)); }
int SaveData(void* address, lua_State* L) { return SaveNetworkData(System(address), L); }
int LoadData(void* address, lua_State* L) { return LoadNetworkData(System(address), L); }

using PS = ParticleSystem;
using Base = Vantrel::ParticleSystemBase;
using Set = ParticleSystem::Settings;

const std::vector<Lua::Method> ParticleSystemMethods = GameObjectMethodsFor(
    {"ChangeNetworkOwner", "GetCollidedCircleData", "GetCollidedLineSegmentData", "GetCollidedTileMapData",
     "GetCollidedSpriteData"},
    {
        {"SaveNetworkData", &SaveData},
        {"LoadNetworkData", &LoadData},
        {"SetSrcBlendFactor", &SetBlendFactor<&Base::SetSrcBlendFactor>},
        {"GetSrcBlendFactor", &GetBlendFactor<&Base::GetSrcBlendFactor>},
        {"SetDstBlendFactor", &SetBlendFactor<&Base::SetDstBlendFactor>},
        {"GetDstBlendFactor", &GetBlendFactor<&Base::GetDstBlendFactor>},
        {"IsInViewport", &IsInViewport},
        {"SetHUDObject", &SetFlag<Base, &Base::SetHUDObject>},
        {"IsHUDObject", &GetFlag<Base, &Base::IsHUDObject>},
        {"SetUseLocalCoordinates", &SetFlag<Base, &Base::SetUseLocalCoordinates>},
        {"GetUseLocalCoordinates", &GetFlag<Base, &Base::GetUseLocalCoordinates>},
        {"SetEmitter", &SetEmitter},
        {"GetEmitter", &GetEmitter},
        {"SetGravity", &SetGravity},
        {"GetGravity", &GetGravity},
        {"SetEmissionRate", &SetRange<&PS::SetEmissionRate>},
        {"GetEmissionRate", &GetRange<&Set::emissionRate>},
        {"SetRecycleParticles", &SetFlag<PS, &PS::SetRecycleParticles>},
        {"GetRecycleParticles", &GetFlag<PS, &PS::GetRecycleParticles>},
        {"SetDestroyIfNotRecycling", &SetFlag<PS, &PS::SetDestroyIfNotRecycling>},
        {"GetDestroyIfNotRecycling", &GetFlag<PS, &PS::GetDestroyIfNotRecycling>},
        {"SetParticleStartingColor", &SetColors<&PS::SetParticleStartingColor>},
        {"GetParticleStartingColor", &GetColors<&Set::startingColor>},
        {"SetParticleEndingColor", &SetColors<&PS::SetParticleEndingColor>},
        {"GetParticleEndingColor", &GetColors<&Set::endingColor>},
        {"SetParticleLifeTime", &SetRange<&PS::SetParticleLifeTime>},
        {"GetParticleLifeTime", &GetRange<&Set::lifetime>},
        {"SetParticleRotationSpeed", &SetRange<&PS::SetParticleRotationSpeed>},
        {"GetParticleRotationSpeed", &GetRange<&Set::rotationSpeed>},
        {"SetParticleSpeed", &SetRange<&PS::SetParticleSpeed>},
        {"GetParticleSpeed", &GetRange<&Set::speed>},
        {"SetParticleStartingScale", &SetScales<&PS::SetParticleStartingScale>},
        {"GetParticleStartingScale", &GetScales<&Set::startingScale>},
        {"SetParticleEndingScale", &SetScales<&PS::SetParticleEndingScale>},
        {"GetParticleEndingScale", &GetScales<&Set::endingScale>},
        {"SetParticleDirection", &SetParticleDirection},
        {"GetParticleDirection", &GetParticleDirection},
        {"Reset", &Reset},
        {"Clone", &Clone},
        {"WarmUp", &WarmUp},
    });

const Lua::ClassRegistrar particleSystemClass({"ParticleSystem", Lua::Holds::Object, ParticleSystemMethods.data(),
                                               ParticleSystemMethods.size(), nullptr, 0});

}  // namespace
