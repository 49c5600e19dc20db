/*
 * Keeps a group's players sorted by id and finds them by id, name or address with a walk from the
 * front. Adding and removing sort again, so a player's id should be settled before it is added.
 */
#include "Vantrel_QelGroup.h"

#include <algorithm>

namespace Vantrel {

namespace {

// One counter for the process: the first group made gets id 1.
std::int32_t lastGroupId = 0;

}  // namespace

QelGroup::QelGroup(const Core::String& groupName, QelPlayer* groupOwner)
    : name(groupName), id(++lastGroupId), owner(groupOwner) {}

int QelGroup::VovoToLua(lua_State* L) { return PushToLua(L, "QelGroup"); }

void QelGroup::Sort() {
  // Ids are unique within the group, so the order is fully determined by them.
  std::stable_sort(players.begin(), players.end(),
                   [](const auto& a, const auto& b) { return a->GetID() < b->GetID(); });
}

bool QelGroup::AddPlayer(QelPlayer* player) {
  // Duplicates are judged by id, not by object: a second player object with a listed id is refused
  // too.
  if (!player || HasPlayer(player->GetID())) return false;
  players.emplace_back(player);
  Sort();
  return true;
}

bool QelGroup::RemovePlayer(std::int32_t playerId) {
  const auto at = std::find_if(players.begin(), players.end(), [&](const auto& p) { return p->GetID() == playerId; });
  if (at == players.end()) return false;
  players.erase(at);
  Sort();
  return true;
}

bool QelGroup::RemovePlayer(const Core::String& playerName) {
  // Names need not be unique; the match with the lowest id goes and the others stay.
  const auto at =
      std::find_if(players.begin(), players.end(), [&](const auto& p) { return p->GetName() == playerName; });
  if (at == players.end()) return false;
  players.erase(at);
  Sort();
  return true;
}

QelPlayer* QelGroup::FindPlayer(std::int32_t playerId) const {
  for (const auto& player : players) {
    if (player->GetID() == playerId) return player.Get();
  }
  return nullptr;
}

QelPlayer* QelGroup::FindPlayer(const Core::String& playerName) const {
  for (const auto& player : players) {
    if (player->GetName() == playerName) return player.Get();
  }
  return nullptr;
}

QelPlayer* QelGroup::FindPlayer(const Network::SocketAddress& address) const {
  for (const auto& player : players) {
    if (player->GetAddress() == address) return player.Get();
  }
  return nullptr;
}

}  // namespace Vantrel
