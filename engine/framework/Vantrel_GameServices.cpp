#include <cstring>
#include <string>

#include "PAL_FileSystem.h"
#include "Vantrel_Game.h"
#include "Vantrel_NetMessages.h"

namespace Vantrel {
namespace {

// The values every network start passes: poll budget and idle time in ms,
// send rate and game port (beside the broadcast port).
constexpr std::int32_t NetPollBudgetMs = 5;
constexpr std::int32_t NetPollIdleMs = 3;
constexpr std::int32_t NetSendRate = 60;
constexpr std::int32_t NetGamePort = 0;
// A hosted session is announced to the local network four times a second.
constexpr std::int32_t HostBroadcastScope = 1;
constexpr float HostAnnounceSeconds = 0.25f;
constexpr float MaximumMasterVolume = 10.0f;

}  // namespace

// The executable's folder is the process's for its life: asked once, not at
// every path a request or a file makes.
Core::String RunningGame::GetDirectory() {
  static const std::string directory = PAL::GetExecutableDirectory();
  return Core::String(directory);
}

Core::String Game::GetExecutableName() { return Core::String(PAL::GetExecutableName()); }

Core::String Game::GetExecutableNameNoExtension() { return RemoveExeExtension(GetExecutableName()); }

Core::String Game::RemoveExeExtension(const Core::String& fileName) {
  Core::String name = fileName;
  if (name.EndsWith(".exe")) name.resize(name.size() - 4);
  return name;
}

bool Game::SetMasterVolume(float volume) {
  if (volume > MaximumMasterVolume) volume = MaximumMasterVolume;
  if (volume < 0.0f) volume = 0.0f;
  return soundEngine->SetListenerGain(volume);
}

float Game::GetMasterVolume() const { return soundEngine->GetListenerGain(); }

void Game::SetTitle(const Core::String& title) { GetWindow().SetTitle(title.c_str()); }

Core::String Game::GetTitle() { return Core::String(GetWindow().GetTitle()); }

void Game::SetIcon(const Core::String& iconFile) { GetWindow().SetIcon(iconFile.c_str()); }

Core::String Game::GetIcon() { return Core::String(GetWindow().GetIcon()); }

bool Game::AddManagedObject(Core::Object* object, const Core::String& objectName) {
  return managedObjects.Add(object, objectName);
}

const QelBroadcast* Game::GetOnlineSession(std::uint32_t index) const {
  return index < sessionList.size() ? &sessionList[index] : nullptr;
}

void Game::RefreshSessionList() {
  sessionList.clear();
  for (const QelBroadcast& announcement : network->GetAnnouncements()) {
    if (announcement.GetNetworkID() == network->GetNetworkID()) sessionList.push_back(announcement);
  }
}

bool Game::NetworkStart(const Core::String& networkId) {
  network->Shutdown();
  if (!network->Start(false, &Game::OnNetworkMessage, Core::String(), Core::String(), NetPollBudgetMs, NetPollIdleMs,
                      NetSendRate, networkBroadcastPort, NetGamePort)) {
    return false;
  }
  network->SetNetworkID(networkId);
  return true;
}

bool Game::NetworkShutdown() { return network->Shutdown(); }

// Hosting replaces the listening session that NetworkStart opened; without
// one there is nothing to turn into a host.
bool Game::HostNetworkGame(const Core::String& sessionName, const Core::String& playerName,
                           const Core::String& password, std::int32_t maximumPlayers) {
  if (!network->Shutdown()) return false;
  if (!network->Start(true, &Game::OnNetworkMessage, sessionName, password, NetPollBudgetMs, NetPollIdleMs,
                      NetSendRate, networkBroadcastPort, NetGamePort)) {
    return false;
  }
  return network->HostGame(playerName, maximumPlayers, HostBroadcastScope, HostAnnounceSeconds);
}

bool Game::JoinNetworkGame(const Core::String& playerName, const QelBroadcast& session,
                           const Core::String& password) {
  return network->JoinGame(playerName, session.GetAddress(), password);
}

bool Game::OnNetworkMessage(NetMessage* message) {
  Game* game = GetInstance();
  if (!game || !message) return false;
  auto* player = dynamic_cast<NetPlayerMessage*>(message);
  auto* text = dynamic_cast<NetTextMessage*>(message);
  auto* data = dynamic_cast<NetDataMessage*>(message);
  switch (message->GetKind()) {
    case NET_HOSTED:
      game->OnHostedGame();
      break;
    case NET_JOINED:
      game->OnJoinedGame();
      break;
    case NET_JOIN_REQUEST:
      return game->OnPlayerJoinRequest(player ? player->GetPlayer() : nullptr);
    case NET_JOIN_RESULT: {
      // The host answers with the new player's id on success; the game only
      // hears "accepted" (0) or the reason for a refusal.
      std::int32_t result = 0;
      if (data && data->GetData()) std::memcpy(&result, data->GetData(), sizeof(result));
      game->OnJoinResult(result > 0 ? 0 : result);
      break;
    }
    case NET_PLAYER_JOINED:
      game->OnPlayerJoined(player ? player->GetPlayer() : nullptr);
      break;
    case NET_PLAYER_LEFT:
      game->OnPlayerLeft(player ? player->GetPlayer() : nullptr);
      break;
    case NET_TEXT:
      if (text) game->OnTextMessage(text->GetSender(), text->GetText());
      break;
    case NET_DATA:
      if (data) game->OnDataMessage(data->GetSender(), data->GetDataID(), data->GetSize(), data->GetData());
      break;
    case NET_SESSION_ENDED: {
      QelNet* network = game->GetNetworkEngine();
      const bool client = !network->IsServer();
      if (client) network->DestroyNetObjects();
      game->OnSessionEnded();
      if (client) network->ListenForBroadcasts();
      break;
    }
    default:
      break;
  }
  return true;
}

}  // namespace Vantrel
