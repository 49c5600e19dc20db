/*
 * Gives Lua scripts the running game and the announced network sessions as two classes, Game and
 * QelBroadcast. Each binding receives an object's address and the Lua state, turns the address
 * into a typed reference, reads arguments from stack index 1 up, calls the engine and returns how
 * many values it left on the stack. A binding that lacks the arguments it needs returns 0, so the
 * engine is not touched and the script sees no result. The two classes meet in the network calls:
 * GetOnlineSession copies an announcement for the script, and JoinNetworkGame takes such an object
 * back. The method arrays feed the registrars at the end, which have to stay below them.
 */
#include <algorithm>
#include <iterator>
#include <lua.hpp>
#include <string>
#include <vector>

#include "Collision_CollisionActor.h"
#include "Core_Bounds.h"
#include "Lua_FrameworkShared.h"
#include "Vantrel_Game.h"
#include "Vantrel_Level.h"
#include "Vantrel_QelBroadcast.h"
#include "Vantrel_QelNet.h"

// The script tables of the game and of the session announcements it lists.
namespace {

using namespace FrameworkLua;
using Vantrel::Game;

Game& TheGame(void* address) { return Lua::Self<Game>(address); }

// A list of names as a table {1 = first, ...}.
int PushNames(lua_State* L, const std::vector<Core::String>& names) {
  // The size only reserves array slots, so an empty list still gives the script a table, just one
  // without entries.
  lua_createtable(L, static_cast<int>(names.size()), 0);
  for (std::size_t i = 0; i < names.size(); ++i) {
    lua_pushstring(L, names[i].c_str());
    // lua_rawseti pops the string it stores, which leaves the table on top again for the next
    // turn. The index shifts by one, so names[0] lands at key 1 and names[1] at key 2, as Lua's
    // length operator and ipairs expect.
    lua_rawseti(L, -2, static_cast<int>(i) + 1);
  }
  return 1;
}

// The game has no script of its own: its "ObjectFunction" finds nothing.
int ObjectFunction(void* address, lua_State* L) { return CallObjectFunction(TheGame(address).GetScript(), L); }

int SetTitle(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheGame(address).SetTitle(ToName(L, 1, "SetTitle"));
  return 0;
}
// The getter is a template argument, so every use becomes a separate plain function with the
// signature a method table row needs. GetTitle and GetIcon share this body.
template <Core::String (Game::*Get)()>
int GetText(void* address, lua_State* L) {
  return PushString(L, (TheGame(address).*Get)());
}
// For getters that belong to the class and not to an instance: the address goes unread because no
// game is needed.
template <Core::String (*Get)()>
int GetStaticText(void*, lua_State* L) {
  return PushString(L, Get());
}

int SetIcon(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  const Core::String path = ResourcePath(ToPath(L, 1, "SetIcon"));
  // An empty result from ResourcePath leaves the present icon in place, and the script gets no
  // value that tells it so.
  if (!path.empty()) TheGame(address).SetIcon(path);
  return 0;
}

int GetCurrentLevel(void* address, lua_State* L) { return PushObject(L, TheGame(address).GetCurrentLevel()); }
int GetCurrentLevelIndex(void* address, lua_State* L) { return PushNumber(L, TheGame(address).GetCurrentLevelIndex()); }
int GetLevelsCount(void* address, lua_State* L) { return PushNumber(L, TheGame(address).GetLevelsCount()); }

// A number or a name; NaN and the infinities name no level.
int GoToLevel(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  // The test looks at the actual type and does not convert, so GoToLevel(3) goes by index while
  // GoToLevel("3") looks for a level named 3.
  if (lua_type(L, 1) == LUA_TNUMBER) {
    std::int64_t index = 0;
    // A number that ToIndex turns down is dropped and the current level stays. An accepted one is
    // handed on as a double, which selects the numeric overload of GoToLevel over the one taking a
    // name.
    if (ToIndex(L, 1, index)) TheGame(address).GoToLevel(static_cast<double>(index));
  } else {
    TheGame(address).GoToLevel(ToString(L, 1));
  }
  return 0;
}
// Shared by the requests that take nothing and answer nothing. Arguments a script passes anyway
// are ignored.
template <void (Game::*Request)()>
int Call(void* address, lua_State*) {
  (TheGame(address).*Request)();
  return 0;
}

int GetCollisionEngine(void* address, lua_State* L) {
  auto* engine = TheGame(address).GetCollisionEngine();
  // VovoToLua is called on the engine itself, so a missing engine must be caught first; PushObject
  // takes the null in its place.
  if (!engine) return PushObject(L, nullptr);
  return engine->VovoToLua(L);
}
int GetPhysicsEngine(void* address, lua_State* L) { return PushObject(L, TheGame(address).GetPhysicsEngine()); }
int GetNetworkEngine(void* address, lua_State* L) { return PushObject(L, TheGame(address).GetNetworkEngine()); }

int SetMasterVolume(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheGame(address).SetMasterVolume(ToFloat(L, 1));
  return 0;
}
int GetMasterVolume(void* address, lua_State* L) { return PushNumber(L, TheGame(address).GetMasterVolume()); }
int GetResolutionWidth(void* address, lua_State* L) { return PushNumber(L, TheGame(address).GetResolutionWidth()); }
int GetResolutionHeight(void* address, lua_State* L) { return PushNumber(L, TheGame(address).GetResolutionHeight()); }

// The game owns its assets and deletes them: an actor it holds already (every
// actor a level builds is one of them, and a script reaches no other) is not
// taken a second time.
int AddCollisionAssets(void* address, lua_State* L) {
  // Numbers, strings, tables and nil are ignored without an error. Only a userdata gets as far as
  // the class check below.
  if (!HasArguments(L, 1) || lua_type(L, 1) != LUA_TUSERDATA) return 0;
  auto& actor = Lua::CheckObject<Collision2D::CollisionActor>(L, 1, "CollisionActor");
  const auto assets = TheGame(address).GetCollisionAssets();
  // The search compares addresses, not contents, so two different actors with equal shapes are
  // both taken. Without it the same pointer could stand in the list twice, and an owner that
  // deletes its entries would delete it twice.
  if (std::find(assets.begin(), assets.end(), &actor) == assets.end()) TheGame(address).AddCollisionAssets(&actor);
  return 0;
}
int GetCollisionAssets(void* address, lua_State* L) {
  const auto assets = TheGame(address).GetCollisionAssets();
  lua_createtable(L, static_cast<int>(assets.size()), 0);
  int key = 1;
  for (Collision2D::CollisionActor* actor : assets) {
    // The actor has to leave exactly one value on the stack: lua_rawseti takes the top one and
    // expects the table right below it, at -2.
    actor->VovoToLua(L);
    lua_rawseti(L, -2, key++);
  }
  return 1;
}

int NetworkStart(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheGame(address).NetworkStart(ToName(L, 1, "NetworkStart"));
  return 0;
}
int NetworkShutdown(void* address, lua_State* L) { return PushBool(L, TheGame(address).NetworkShutdown()); }
// (session name, player name, password, most players).
int HostNetworkGame(void* address, lua_State* L) {
  // With fewer than four arguments nothing is hosted and no value comes back, which a script reads
  // as nil and not as false.
  if (!HasArguments(L, 4)) return 0;
  const Core::String session = ToName(L, 1, "HostNetworkGame");
  const Core::String player = ToName(L, 2, "HostNetworkGame");
  const Core::String password = ToName(L, 3, "HostNetworkGame");
  const std::int32_t players = ToInt(L, 4);
  // Tested before the game is asked to host, so a count over the limit never reaches it; a count
  // equal to the limit passes. No return follows the refusal, so this code counts on it not coming
  // back.
  if (players > Core::MostScriptPlayers) {
    ScriptArgs::RefuseBeyondBound(L, "HostNetworkGame", "a game", players, "players", "larger than", Core::MostScriptPlayers);
  }
  return PushBool(L, TheGame(address).HostNetworkGame(session, player, password, players));
}
int JoinNetworkGame(void* address, lua_State* L) {
  if (!HasArguments(L, 3)) return 0;
  const Core::String player = ToName(L, 1, "JoinNetworkGame");
  // The second argument is an announcement object, such as the copy GetOnlineSession hands out,
  // and not an index into the list. It is only read here, through a const reference.
  const auto& session = CheckEngineObject<Vantrel::QelBroadcast>(L, 2, "QelBroadcast");
  return PushBool(L, TheGame(address).JoinNetworkGame(player, session, ToName(L, 3, "JoinNetworkGame")));
}
int IsNetworkGame(void* address, lua_State* L) { return PushBool(L, TheGame(address).IsNetworkGame()); }
int IsServer(void* address, lua_State* L) { return PushBool(L, TheGame(address).IsServer()); }
int GetOnlineSessionsCount(void* address, lua_State* L) {
  return PushNumber(L, static_cast<double>(TheGame(address).GetOnlineSessionsCount()));
}
// The script's own copy: the list is rebuilt every step.
int GetOnlineSession(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  std::int64_t index = 0;
  // The range is checked on the 64-bit value because the cast below would wrap: -1 would become
  // 4294967295 and 4294967296 would become 0, which would pick the first session by mistake.
  if (!ToIndex(L, 1, index) || index < 0 || index > UINT32_MAX) return 0;
  const Vantrel::QelBroadcast* session = TheGame(address).GetOnlineSession(static_cast<std::uint32_t>(index));
  if (!session) return 0;
  // The copy keeps the values it had at this call. A script that wants the current number of
  // players has to ask for the session again.
  return PushObject(L, ENGINE_NEW Vantrel::QelBroadcast(*session));
}

// A saved game's or a replay's file name, for the request `Start` under
// the script name `Method`.
template <void (Game::*Start)(const Core::String&), const char* Method>
int ReplayName(void* address, lua_State* L) {
  if (HasArguments(L, 1)) (TheGame(address).*Start)(ToPath(L, 1, Method));
  return 0;
}
// The names are arrays with static storage because a string literal cannot be a template argument,
// while the address of such an array can.
constexpr char SaveMethod[] = "Save";
constexpr char LoadMethod[] = "Load";
constexpr char RecordingMethod[] = "ReplayRecordingStart";
constexpr char ReplayMethod[] = "ReplayStart";

// The locked frame rate makes each pass wait out a frame's time, so a
// script's rate has a floor.
int SetDesiredFrameRate(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  const double rate = luaL_checknumber(L, 1);
  // Written as a negated >= so that NaN is refused too: a comparison with NaN is false, and a
  // plain "rate < floor" would let it through.
  if (!(rate >= Core::SlowestScriptFrameRate)) {
    ScriptArgs::RefuseBeyondBound(L, "SetDesiredFrameRate", "a rate", rate, "frames a second", "lower than",
                                  Core::SlowestScriptFrameRate);
  }
  TheGame(address).SetDesiredFrameRate(rate);
  return 0;
}
int LockFrameRate(void* address, lua_State* L) {
  // Lua's truth rule applies: only false and nil count as off, so LockFrameRate(0) locks the rate.
  if (HasArguments(L, 1)) TheGame(address).LockFrameRate(lua_toboolean(L, 1) != 0);
  return 0;
}
int IsFrameRateLocked(void* address, lua_State* L) { return PushBool(L, TheGame(address).IsFrameRateLocked()); }
int GetDesiredFrameRate(void* address, lua_State* L) { return PushNumber(L, TheGame(address).GetDesiredFrameRate()); }
int GetCurrentFrameRate(void* address, lua_State* L) { return PushNumber(L, TheGame(address).GetCurrentFrameRate()); }
int GetKeyboard(void* address, lua_State* L) { return PushObject(L, TheGame(address).GetKeyboard().Get()); }
int GetMouse(void* address, lua_State* L) { return PushObject(L, TheGame(address).GetMouse().Get()); }
int SetVSync(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheGame(address).SetVSync(lua_toboolean(L, 1) != 0);
  return 0;
}
int IsVSync(void* address, lua_State* L) { return PushBool(L, TheGame(address).IsVSync()); }
int ToggleFullScreen(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  const bool on = lua_toboolean(L, 1) != 0;
  // The script passes the state it wants, so asking for full screen twice switches once and the
  // second call does nothing. AutoToggleFullScreen is the one that flips whatever state there is.
  if (on != TheGame(address).IsFullScreen()) TheGame(address).SetFullScreen(on);
  return 0;
}
int IsFullScreen(void* address, lua_State* L) { return PushBool(L, TheGame(address).IsFullScreen()); }
int AutoToggleFullScreen(void* address, lua_State*) {
  TheGame(address).ToggleFullScreen();
  return 0;
}
// The request goes to the application and not to a game object, so both parameters stay unnamed.
int Exit(void*, lua_State*) {
  Engine::Application::Exit();
  return 0;
}
int GetReplayFiles(void* address, lua_State* L) { return PushNames(L, TheGame(address).GetReplayNames()); }
int GetSavedGames(void* address, lua_State* L) { return PushNames(L, TheGame(address).GetSavedGameNames()); }
int SetOneWayCollision(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheGame(address).SetOneWayCollision(lua_toboolean(L, 1) != 0);
  return 0;
}
int AddManaged(void* address, lua_State* L) { return AddManagedObject(TheGame(address), L); }

// Each row pairs the name a script calls with a function above. Rows that differ only in the Game
// member they reach use a template instance, so a new request without arguments needs a Call row
// and no new function.
const Lua::Method GameMethods[] = {
    {"ObjectFunction", &ObjectFunction},
    {"SetTitle", &SetTitle},
    {"GetTitle", &GetText<&Game::GetTitle>},
    {"SetIcon", &SetIcon},
    {"GetIcon", &GetText<&Game::GetIcon>},
    {"GetDirectory", &GetStaticText<&Game::GetDirectory>},
    {"GetExecutableName", &GetStaticText<&Game::GetExecutableName>},
    {"GetExecutableNameNoExtension", &GetStaticText<&Game::GetExecutableNameNoExtension>},
    {"GetCurrentLevel", &GetCurrentLevel},
    {"GetCurrentLevelIndex", &GetCurrentLevelIndex},
    {"GetLevelsCount", &GetLevelsCount},
    {"GoToLevel", &GoToLevel},
    {"GoToNextLevel", &Call<&Game::GoToNextLevel>},
    {"GoToPreviousLevel", &Call<&Game::GoToPreviousLevel>},
    {"GoToLastLevel", &Call<&Game::GoToLastLevel>},
    {"GoToFirstLevel", &Call<&Game::GoToFirstLevel>},
    {"GoToStartingLevel", &Call<&Game::GoToStartingLevel>},
    {"RestartLevel", &Call<&Game::RestartLevel>},
    {"Save", &ReplayName<&Game::RequestSave, SaveMethod>},
    {"Load", &ReplayName<&Game::RequestLoad, LoadMethod>},
    {"GetCollisionEngine", &GetCollisionEngine},
    {"GetPhysicsEngine", &GetPhysicsEngine},
    {"GetSoundEngine", &Nothing},
    {"GetNetworkEngine", &GetNetworkEngine},
    {"GetSceneGraph", &Nothing},
    {"SetMasterVolume", &SetMasterVolume},
    {"GetMasterVolume", &GetMasterVolume},
    {"GetResolutionWidth", &GetResolutionWidth},
    {"GetResolutionHeight", &GetResolutionHeight},
    {"AddCollisionAssets", &AddCollisionAssets},
    {"GetCollisionAssets", &GetCollisionAssets},
    {"NetworkStart", &NetworkStart},
    {"NetworkShutdown", &NetworkShutdown},
    {"HostNetworkGame", &HostNetworkGame},
    {"JoinNetworkGame", &JoinNetworkGame},
    {"IsNetworkGame", &IsNetworkGame},
    {"IsServer", &IsServer},
    {"GetOnlineSessionsCount", &GetOnlineSessionsCount},
    {"GetOnlineSession", &GetOnlineSession},
    {"ReplayRecordingStart", &ReplayName<&Game::ReplayRecordingStart, RecordingMethod>},
    {"ReplayRecordingStop", &Call<&Game::ReplayRecordingStop>},
    {"ReplayStart", &ReplayName<&Game::ReplayStart, ReplayMethod>},
    {"ReplayStop", &Call<&Game::ReplayStop>},
    {"SetDesiredFrameRate", &SetDesiredFrameRate},
    {"LockFrameRate", &LockFrameRate},
    {"IsFrameRateLocked", &IsFrameRateLocked},
    {"GetDesiredFrameRate", &GetDesiredFrameRate},
    {"GetCurrentFrameRate", &GetCurrentFrameRate},
    {"GetKeyboard", &GetKeyboard},
    {"GetMouse", &GetMouse},
    {"SetVSync", &SetVSync},
    {"IsVSync", &IsVSync},
    {"ToggleFullScreen", &ToggleFullScreen},
    {"IsFullScreen", &IsFullScreen},
    {"AutoToggleFullScreen", &AutoToggleFullScreen},
    {"Exit", &Exit},
    {"GetReplayFiles", &GetReplayFiles},
    {"GetSavedGames", &GetSavedGames},
    {"SetOneWayCollision", &SetOneWayCollision},
    {"AddManagedObject", &AddManaged},
};

// QelBroadcast: the copies "GetOnlineSession" hands out.

const Vantrel::QelBroadcast& Session(void* address) { return Lua::Self<Vantrel::QelBroadcast>(address); }
// This getter and the ones below read the announcement behind the address through a const
// reference, so a script can look at a session but not change it.
int GetNetworkID(void* address, lua_State* L) { return PushString(L, Session(address).GetNetworkID()); }
int GetHostName(void* address, lua_State* L) { return PushString(L, Session(address).GetHostName()); }
int GetSessionMaxPlayers(void* address, lua_State* L) { return PushNumber(L, Session(address).GetSessionMaxPlayers()); }
int GetSessionPlayersNumber(void* address, lua_State* L) {
  return PushNumber(L, Session(address).GetSessionPlayersNumber());
}
int IsPasswordProtected(void* address, lua_State* L) { return PushBool(L, Session(address).IsPasswordProtected()); }

const Lua::Method BroadcastMethods[] = {
    {"GetNetworkID", &GetNetworkID},
    {"GetHostName", &GetHostName},
    {"GetSessionMaxPlayers", &GetSessionMaxPlayers},
    {"GetSessionPlayersNumber", &GetSessionPlayersNumber},
    {"IsPasswordProtected", &IsPasswordProtected},
};

// The registrar is handed the array's address and length. std::size takes the length from the
// array itself, so adding a row needs no second edit.
const Lua::ClassRegistrar gameClass({"Game", Lua::Holds::Object, GameMethods, std::size(GameMethods), nullptr, 0});
// Its objects are copies that only the script holds.
const Lua::ClassRegistrar broadcastClass({"QelBroadcast", Lua::Holds::CountedObject, BroadcastMethods,
                                          std::size(BroadcastMethods), nullptr, 0});

}  // namespace
