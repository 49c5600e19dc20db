#include "Vantrel_QelNet.h"

namespace Vantrel {

int QelNet::VovoToLua(lua_State* L) { return PushToLua(L, "QelNet"); }

void QelNet::Update(float) {}

bool QelNet::Start(bool, NetMessageCallback, const Core::String&, const Core::String&, std::int32_t, std::int32_t,
                   std::int32_t, std::int32_t, std::int32_t) {
  return false;
}

bool QelNet::HostGame(const Core::String&, std::int32_t, std::int32_t, float) { return false; }

bool QelNet::JoinGame(const Core::String&, const Core::String&, const Core::String&) { return false; }

bool QelNet::Shutdown() { return false; }

bool QelNet::IsNetworkGame() const {
  if (!localPlayer) return false;
  return isHost ? hosting != 0 : joined != 0;
}

QelPlayer* QelNet::FindPlayerByID(std::int32_t playerId) const {
  return localPlayer && localPlayer->GetID() == playerId ? localPlayer.Get() : nullptr;
}

void QelNet::SendMessage(std::int32_t, const void*, std::int32_t, QelGroup*, bool) {}

void QelNet::ResetRemoteKeyboards(float) {}

void QelNet::ListenForBroadcasts() {}

bool QelNet::AddNetObject(GameObject*, std::int32_t, QelPlayer*) { return false; }

bool QelNet::RemoveNetObject(GameObject*) { return false; }

GameObject* QelNet::FindBaseNetObject(const Core::String&) const { return nullptr; }

}  // namespace Vantrel
