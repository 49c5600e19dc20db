/*
 * Lets scripts query and steer a network session through three tables: the manager, its players
 * and its groups. Each function recovers its native object from the address, checks the arguments
 * and forwards the call; the players and groups that lookups push can be handed back as arguments
 * to other calls. Ids share one path, ToId on the way in and PushUnsigned on the way out. Adding
 * or removing a group's members is refused when the group is the active session's own roll.
 */
#include <cstdint>
#include <iterator>
#include <lua.hpp>

#include "Lua_FrameworkShared.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_QelGroup.h"
#include "Vantrel_QelNet.h"
#include "Vantrel_QelPlayer.h"

// The script tables of the network game: the manager, its players and its
// groups. Each reaches scripts holding a counted reference, so a player, a
// group or the manager a script keeps stays readable after the session (or
// the game) let it go.
namespace {

using namespace FrameworkLua;
using Vantrel::QelGroup;
using Vantrel::QelNet;
using Vantrel::QelPlayer;

// These three helpers fix the type the address is read as, so a function using Net belongs in
// NetMethods alone, and likewise for Player and Group with their tables.
QelNet& Net(void* address) { return Lua::Self<QelNet>(address); }
QelPlayer& Player(void* address) { return Lua::Self<QelPlayer>(address); }
QelGroup& Group(void* address) { return Lua::Self<QelGroup>(address); }

// Ids and counts reach scripts as unsigned 32-bit values.
int PushUnsigned(lua_State* L, std::int64_t value) {
  // The value passes through uint32, so -1 reaches the script as 4294967295.
  return PushNumber(L, static_cast<double>(static_cast<std::uint32_t>(value)));
}

// An id argument truncated toward zero; false for NaN, the infinities and
// numbers no int32 holds, which name nobody (rather than wrapping onto
// someone's id).
bool ToId(lua_State* L, int index, std::int32_t& id) {
  std::int64_t value = 0;
  // The test is made on the 64-bit value, before narrowing: 4294967297 is refused here, where a
  // bare cast would make it id 1. On failure id is left unset, so callers test the result before
  // using it.
  if (!ToIndex(L, index, value) || value < INT32_MIN || value > INT32_MAX) return false;
  id = static_cast<std::int32_t>(value);
  return true;
}

// The pointer is never null, since it is taken from a reference; callers need no test of their
// own.
QelPlayer* CheckPlayer(lua_State* L, int index) { return &CheckEngineObject<QelPlayer>(L, index, "QelPlayer"); }
QelGroup* CheckGroup(lua_State* L, int index) { return &CheckEngineObject<QelGroup>(L, index, "QelGroup"); }
// Full userdata only: lua_isuserdata would also accept light userdata, which has a type of its
// own.
bool IsUserdata(lua_State* L, int index) { return lua_type(L, index) == LUA_TUSERDATA; }

// "id or name" lookups among a group's members: a number looks up an id,
// anything else a name.
QelPlayer* FindMember(const QelGroup& group, lua_State* L, int index) {
  // The type itself is tested, not lua_isnumber, which also accepts numeric strings. So 7 looks up
  // an id, while "7" looks up a player of that name.
  if (lua_type(L, index) == LUA_TNUMBER) {
    std::int32_t id = 0;
    // A number that is no valid id yields null without the group being asked.
    return ToId(L, index, id) ? group.FindPlayer(id) : nullptr;
  }
  return group.FindPlayer(ToString(L, index));
}

// --- QelNet ----------------------------------------------------------------------

int AddBaseNetObject(void* address, lua_State* L) {
  if (!HasArguments(L, 2)) return 0;
  auto& object = CheckEngineObject<Vantrel::GameObject>(L, 1, "GameObject");
  return PushBool(L, Net(address).AddBaseNetObject(&object, ToName(L, 2, "AddBaseNetObject")));
}
int RemoveNetObjectsControlledBy(void* address, lua_State* L) {
  // Nil, numbers and other plain values are ignored quietly, while any userdata goes on to
  // CheckPlayer's class check.
  if (HasArguments(L, 1) && IsUserdata(L, 1)) Net(address).RemoveNetObjectsControlledBy(CheckPlayer(L, 1));
  return 0;
}
// CreateGroup and DestroyGroup share a signature, so one body serves both. A call without a
// userdata argument returns no result at all, not false.
template <bool (QelNet::*Change)(QelGroup*)>
int ChangeGroup(void* address, lua_State* L) {
  if (!HasArguments(L, 1) || !IsUserdata(L, 1)) return 0;
  return PushBool(L, (Net(address).*Change)(CheckGroup(L, 1)));
}

// (reliable, text): to all, no echo; (reliable, text, echo): to all;
// (reliable, text, group, echo): to the group.
int SendTextMessage(void* address, lua_State* L) {
  if (!HasArguments(L, 2)) return 0;
  const bool reliable = lua_toboolean(L, 1) != 0;
  const Core::String text = ToText(L, 2, "SendTextMessage");
  // The form is chosen by the number of arguments, not their types. With three, the third is
  // always read as echo, so a group given there without a fourth argument counts as true and the
  // text goes to all.
  if (HasArguments(L, 4)) {
    QelGroup* group = CheckGroup(L, 3);
    return PushBool(L, Net(address).SendTextMessage(reliable, text, group, lua_toboolean(L, 4) != 0));
  }
  const bool echo = HasArguments(L, 3) && lua_toboolean(L, 3) != 0;
  return PushBool(L, Net(address).SendTextMessage(reliable, text, echo));
}
int SendTextMessageToPlayer(void* address, lua_State* L) {
  if (!HasArguments(L, 3)) return 0;
  const bool reliable = lua_toboolean(L, 1) != 0;
  const Core::String text = ToText(L, 2, "SendTextMessageToPlayer");
  QelPlayer* player = CheckPlayer(L, 3);
  const bool echo = HasArguments(L, 4) && lua_toboolean(L, 4) != 0;
  return PushBool(L, Net(address).SendTextMessageToPlayer(reliable, text, player, echo));
}

int QueryPlayer(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  // The session's roll is itself a group, so the same member lookup serves here and in the group's
  // own QueryPlayer.
  return PushObject(L, FindMember(*Net(address).GetAllPlayers(), L, 1));
}
int QueryGroup(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  // An explicit nil counts as no owner, just like a missing argument; anything else must pass
  // CheckPlayer.
  QelPlayer* owner = HasArguments(L, 2) && !lua_isnil(L, 2) ? CheckPlayer(L, 2) : nullptr;
  const QelNet& net = Net(address);
  if (lua_type(L, 1) == LUA_TNUMBER) {
    std::int32_t id = 0;
    return PushObject(L, ToId(L, 1, id) ? net.FindGroup(id, owner) : nullptr);
  }
  return PushObject(L, net.FindGroupByName(ToString(L, 1), owner));
}
int GetSessionPlayers(void* address, lua_State* L) {
  const QelGroup::PlayerList players = Net(address).GetPlayers();
  // An empty session gives no table, so a script has to test the result before it indexes or
  // iterates.
  if (players.empty()) return PushObject(L, nullptr);
  lua_createtable(L, static_cast<int>(players.size()), 0);
  int key = 1;
  for (const auto& player : players) {
    // The loop relies on this leaving the player on top of the stack: lua_rawseti then pops it
    // into the table just below, at -2. Keys start at 1, as Lua sequences do, so two players land
    // at 1 and 2.
    player->VovoToLua(L);
    lua_rawseti(L, -2, key++);
  }
  return 1;
}
int GetSessionPlayersNumber(void* address, lua_State* L) {
  return PushUnsigned(L, Net(address).GetAllPlayers()->GetSize());
}
int GetLocalPlayer(void* address, lua_State* L) { return PushObject(L, Net(address).GetLocalPlayer()); }
int GetBroadcastTimeOut(void* address, lua_State* L) { return PushNumber(L, Net(address).GetBroadcastTimeOut()); }

const Lua::Method NetMethods[] = {
    {"AddBaseNetObject", &AddBaseNetObject},
    {"RemoveNetObjectsControlledBy", &RemoveNetObjectsControlledBy},
    {"CreateGroup", &ChangeGroup<&QelNet::CreateGroup>},
    {"DestroyGroup", &ChangeGroup<&QelNet::DestroyGroup>},
    {"SendTextMessage", &SendTextMessage},
    {"SendTextMessageToPlayer", &SendTextMessageToPlayer},
    {"SendDataMessage", &Nothing},
    {"SendDataMessageToPlayer", &Nothing},
    {"QueryPlayer", &QueryPlayer},
    {"QueryGroup", &QueryGroup},
    {"GetSessionPlayers", &GetSessionPlayers},
    {"GetSessionPlayersNumber", &GetSessionPlayersNumber},
    {"GetLocalPlayer", &GetLocalPlayer},
    {"GetBroadcastTimeOut", &GetBroadcastTimeOut},
};

// --- QelPlayer ---------------------------------------------------------------------

int PlayerGetName(void* address, lua_State* L) { return PushString(L, Player(address).GetName()); }
int IsLocal(void* address, lua_State* L) { return PushBool(L, Player(address).IsLocal()); }
int IsHost(void* address, lua_State* L) { return PushBool(L, Player(address).IsHost()); }
int PlayerGetID(void* address, lua_State* L) { return PushUnsigned(L, Player(address).GetID()); }
int GetPingTime(void* address, lua_State* L) { return PushNumber(L, Player(address).GetPingTime()); }

const Lua::Method PlayerMethods[] = {
    {"GetName", &PlayerGetName}, {"IsLocal", &IsLocal},         {"IsHost", &IsHost},
    {"GetID", &PlayerGetID},     {"GetPingTime", &GetPingTime},
};

// --- QelGroup ----------------------------------------------------------------------

// "All_Players" is the session's own roll, kept by the manager from the join
// handshake and the players' leaving: a script does not edit it.
bool IsSessionRoll(const QelGroup& group) {
  // The roll is recognised by address, not by name, so another group with the same name can still
  // be edited. With no active manager, no group counts as the roll.
  const QelNet* active = QelNet::GetActive();
  return active && active->GetAllPlayers() == &group;
}

int GroupGetName(void* address, lua_State* L) { return PushString(L, Group(address).GetName()); }
int GroupGetID(void* address, lua_State* L) { return PushUnsigned(L, Group(address).GetID()); }
int GetOwner(void* address, lua_State* L) { return PushObject(L, Group(address).GetOwner()); }
int AddPlayer(void* address, lua_State* L) {
  if (!HasArguments(L, 1) || !IsUserdata(L, 1)) return 0;
  QelPlayer* player = CheckPlayer(L, 1);
  // The roll test comes first and short-circuits: for the roll the script gets false and AddPlayer
  // is never called.
  return PushBool(L, !IsSessionRoll(Group(address)) && Group(address).AddPlayer(player));
}
int RemovePlayer(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  QelGroup& group = Group(address);
  if (lua_type(L, 1) == LUA_TNUMBER) {
    std::int32_t id = 0;
    // The order matters: id is read only once ToId has set it, and the roll is ruled out before
    // anything is removed. Each refusal reads as false.
    return PushBool(L, ToId(L, 1, id) && !IsSessionRoll(group) && group.RemovePlayer(id));
  }
  const Core::String name = ToString(L, 1);
  return PushBool(L, !IsSessionRoll(group) && group.RemovePlayer(name));
}
int GroupQueryPlayer(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  return PushObject(L, FindMember(Group(address), L, 1));
}
int GetSize(void* address, lua_State* L) { return PushUnsigned(L, Group(address).GetSize()); }

const Lua::Method GroupMethods[] = {
    {"GetName", &GroupGetName},   {"GetID", &GroupGetID},           {"GetOwner", &GetOwner},
    {"AddPlayer", &AddPlayer},    {"RemovePlayer", &RemovePlayer},  {"QueryPlayer", &GroupQueryPlayer},
    {"GetSize", &GetSize},
};

// The three classes are registered as CountedObject, unlike the jukebox and emitters, in keeping
// with the references scripts hold here.
const Lua::ClassRegistrar netClass({"QelNet", Lua::Holds::CountedObject, NetMethods, std::size(NetMethods), nullptr, 0});
const Lua::ClassRegistrar playerClass({"QelPlayer", Lua::Holds::CountedObject, PlayerMethods, std::size(PlayerMethods),
                                       nullptr, 0});
const Lua::ClassRegistrar groupClass({"QelGroup", Lua::Holds::CountedObject, GroupMethods, std::size(GroupMethods),
                                      nullptr, 0});

}  // namespace
