#pragma once

#include <cstdint>
#include <vector>

#include "Core_Object.h"
#include "Core_String.h"
#include "Vantrel_QelPlayer.h"

namespace Vantrel {

// A named set of players, always in ascending id order with no id twice.
// "All_Players", made first by the manager, has id 1.
class QelGroup : public Core::Object {
 public:
  using PlayerList = std::vector<Core::SmartPtr<QelPlayer>>;

  QelGroup(const Core::String& name, QelPlayer* owner);

  int VovoToLua(lua_State* L) override;
  // The number of members.
  int GetClassSize() const override { return static_cast<int>(players.size()); }

  const Core::String& GetName() const { return name; }
  std::int32_t GetID() const { return id; }
  void SetID(std::int32_t groupId) { id = groupId; }
  QelPlayer* GetOwner() const { return owner.Get(); }
  void SetOwner(QelPlayer* player) { owner = player; }
  std::int32_t GetSize() const { return static_cast<std::int32_t>(players.size()); }

  bool AddPlayer(QelPlayer* player);
  bool RemovePlayer(std::int32_t playerId);
  bool RemovePlayer(const Core::String& playerName);
  void Clear() { players.clear(); }
  QelPlayer* FindPlayer(std::int32_t playerId) const;
  QelPlayer* FindPlayer(const Core::String& playerName) const;
  QelPlayer* FindPlayer(const Network::SocketAddress& address) const;
  bool HasPlayer(std::int32_t playerId) const { return FindPlayer(playerId) != nullptr; }
  // A copy: walks that may change the group walk this.
  PlayerList GetPlayers() const { return players; }

 private:
  void Sort();

  Core::String name;
  std::int32_t id = 0;
  Core::SmartPtr<QelPlayer> owner;
  PlayerList players;
};

}  // namespace Vantrel
